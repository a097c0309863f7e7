#include <cstdio>

#include "catalog/caption_display.h"
#include "catalog/switch-catalog/output.h"
#include "catalog/switch_ids.h"

namespace switch_catalog {
namespace {

// A JSON string. With `bytes` every byte stands for the code point of the
// same number (U+0000 to U+00FF), so the stored caption bytes can be read
// back exactly; otherwise the text is UTF-8 and goes out as it is.
void Quoted(std::ostream& out, std::string_view text, bool bytes) {
  out << '"';
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out << '\\' << c;
    } else if (byte < 0x20 || byte == 0x7F || (bytes && byte >= 0x80)) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out << escape;
    } else {
      out << c;
    }
  }
  out << '"';
}

// A caption as its stored bytes and as the text the window shows.
void Caption(std::ostream& out, std::string_view caption) {
  out << "{\"raw\": ";
  Quoted(out, caption, true);
  out << ", \"text\": ";
  Quoted(out, catalog::CaptionDisplayText(caption), false);
  out << '}';
}

const char* StateName(int state) { return state == catalog::kStateOff ? "\"OFF\"" : "\"ON\""; }

void NameList(std::ostream& out, const std::vector<std::string_view>& names) {
  out << '[';
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out << ", ";
    Quoted(out, names[i], false);
  }
  out << ']';
}

void ModelObject(std::ostream& out, const catalog::ModelInfo& model) {
  out << "{\"kind\": " << int(model.kind) << ", \"enumerator\": ";
  Quoted(out, model.enumerator, false);
  out << ", \"listItem\": ";
  if (model.listItem.empty()) {
    out << "null";
  } else {
    Quoted(out, model.listItem, false);
  }
  out << ", \"reportedNames\": ";
  NameList(out, ReportedNames(model.kind));
  out << ", \"hasBank6\": " << (catalog::HasBank6(model.kind) ? "true" : "false") << '}';
}

void Switches(std::ostream& out, const Explanation& e) {
  out << "  \"switches\": [\n";
  for (std::size_t i = 0; i < e.switches.size(); ++i) {
    const SwitchLine& line = e.switches[i];
    out << "    {\"switch\": \"" << line.name << "\", \"on\": ";
    Caption(out, line.on);
    out << ", \"off\": ";
    Caption(out, line.off);
    if (e.banks) {
      out << ", \"state\": " << StateName(line.state) << ", \"label\": ";
      Caption(out, line.label);
    }
    out << '}' << (i + 1 < e.switches.size() ? ",\n" : "\n");
  }
  out << "  ]";
}

void Combined(std::ostream& out, const Explanation& e) {
  out << "  \"combinedSettings\": [";
  for (std::size_t i = 0; i < e.combined.size(); ++i) {
    const CombinedLine& setting = e.combined[i];
    out << (i == 0 ? "\n" : ",\n") << "    {\"members\": [";
    for (std::size_t m = 0; m < setting.members.size(); ++m) out << (m == 0 ? "\"" : ", \"") << setting.members[m] << '"';
    out << "], \"printDensityBox\": " << (setting.fillsPrintDensityBox ? "true" : "false") << ", \"values\": [";
    for (std::size_t v = 0; v < setting.values.size(); ++v) {
      const CombinedValue& value = setting.values[v];
      out << (v == 0 ? "\n" : ",\n") << "      {\"value\": " << value.value << ", \"states\": [";
      for (std::size_t s = 0; s < value.states.size(); ++s) out << (s == 0 ? "" : ", ") << StateName(value.states[s]);
      out << "], \"label\": ";
      Caption(out, value.label);
      out << '}';
    }
    out << "\n    ]}";
  }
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
  ModelObject(out, *e.model);
  if (e.banks) {
    out << ",\n  \"banks\": [";
    for (std::size_t bank = 0; bank < e.banks->size(); ++bank) out << (bank == 0 ? "" : ", ") << int((*e.banks)[bank]);
    out << "],\n  \"printDensity\": ";
    Caption(out, e.printDensity);
    out << ",\n  \"thaiPass\": ";
    Caption(out, e.thaiPass);
  }
  out << ",\n";
  Switches(out, e);
  out << ",\n";
  Combined(out, e);
  out << "\n}\n";
}

}  // namespace switch_catalog
