/*
 * Writes two JSON documents straight to a stream: the list of known models, and the explanation of
 * one model's switches. Both share ModelObject for the model part. PrintJson writes the sections
 * in a fixed order and puts the commas between them, while Switches and Combined write only their
 * own key and array. When the explanation carries bank values, extra keys appear at the top level
 * and in each switch entry.
 */
#include "catalog/caption_json.h"
#include "catalog/switch-catalog/output.h"
#include "catalog/switch_ids.h"

namespace switch_catalog {
namespace {

using catalog::CaptionJson;
using catalog::JsonString;

// The quotes are part of the result, so callers stream it as it is. Only kStateOff gives "OFF";
// any other value gives "ON".
const char* StateName(int state) { return state == catalog::kStateOff ? "\"OFF\"" : "\"ON\""; }

void NameList(std::ostream& out, const std::vector<std::string_view>& names) {
  out << '[';
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The comma goes before every name but the first, so an empty list becomes [].
    if (i > 0) out << ", ";
    out << JsonString(names[i], false);
  }
  out << ']';
}

void ModelObject(std::ostream& out, const catalog::ModelInfo& model) {
  // ModelKind is an 8-bit type that a stream would write as a character; without the cast, kind 10
  // would come out as a line break. An empty list item is written as null, not as an empty string.
  out << "{\"kind\": " << int(model.kind) << ", \"enumerator\": " << JsonString(model.enumerator, false)
      << ", \"listItem\": " << (model.listItem.empty() ? "null" : JsonString(model.listItem, false))
      << ", \"reportedNames\": ";
  NameList(out, ReportedNames(model.kind));
  out << ", \"hasBank6\": " << (catalog::HasBank6(model.kind) ? "true" : "false") << '}';
}

void Switches(std::ostream& out, const Explanation& e) {
  out << "  \"switches\": [\n";
  for (std::size_t i = 0; i < e.switches.size(); ++i) {
    const SwitchLine& line = e.switches[i];
    out << "    {\"switch\": \"" << line.name << "\", \"on\": " << CaptionJson(line.on)
        << ", \"off\": " << CaptionJson(line.off);
    // These keys are left out entirely without bank values, so a reader must not expect them in
    // every entry.
    if (e.banks) out << ", \"state\": " << StateName(line.state) << ", \"label\": " << CaptionJson(line.label);
    // Comparing i + 1 with the size avoids size - 1, which would wrap on an empty unsigned size.
    out << '}' << (i + 1 < e.switches.size() ? ",\n" : "\n");
  }
  out << "  ]";
}

void Combined(std::ostream& out, const Explanation& e) {
  out << "  \"combinedSettings\": [";
  for (std::size_t i = 0; i < e.combined.size(); ++i) {
    const CombinedLine& setting = e.combined[i];
    out << (i == 0 ? "\n" : ",\n") << "    {\"members\": [";
    // Member names are quoted but not escaped here, so they must contain no quote or backslash.
    for (std::size_t m = 0; m < setting.members.size(); ++m) out << (m == 0 ? "\"" : ", \"") << setting.members[m] << '"';
    out << "], \"printDensityBox\": " << (setting.fillsPrintDensityBox ? "true" : "false") << ", \"values\": [";
    for (std::size_t v = 0; v < setting.values.size(); ++v) {
      const CombinedValue& value = setting.values[v];
      out << (v == 0 ? "\n" : ",\n") << "      {\"value\": " << value.value << ", \"states\": [";
      for (std::size_t s = 0; s < value.states.size(); ++s) out << (s == 0 ? "" : ", ") << StateName(value.states[s]);
      out << "], \"label\": " << CaptionJson(value.label) << '}';
    }
    out << "\n    ]}";
  }
  // An empty list closes on the same line as []; otherwise the bracket gets a line of its own.
  out << (e.combined.empty() ? "]" : "\n  ]");
}

}  // namespace

void PrintModelsJson(std::ostream& out) {
  out << "{\"models\": [\n";
  const auto models = catalog::KnownModels();
  for (std::size_t i = 0; i < models.size(); ++i) {
    out << "  ";
    ModelObject(out, models[i]);
    out << (i + 1 < models.size() ? ",\n" : "\n");
  }
  out << "]}\n";
}

void PrintJson(std::ostream& out, const Explanation& e) {
  out << "{\n  \"model\": ";
  // The model pointer is dereferenced unchecked, so it must be set before the call.
  ModelObject(out, *e.model);
  if (e.banks) {
    out << ",\n  \"banks\": [";
    for (std::size_t bank = 0; bank < e.banks->size(); ++bank) out << (bank == 0 ? "" : ", ") << int((*e.banks)[bank]);
    out << "],\n  \"printDensity\": " << CaptionJson(e.printDensity) << ",\n  \"thaiPass\": "
        << CaptionJson(e.thaiPass);
  }
  // The model object always comes first, so this comma is right with or without the bank section.
  out << ",\n";
  Switches(out, e);
  out << ",\n";
  Combined(out, e);
  out << "\n}\n";
}

}  // namespace switch_catalog
