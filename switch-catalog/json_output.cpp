/*
 * Writes the model list or one Explanation as JSON. Helper functions build the parts as Json
 * values, and the two Print functions join them and pass the whole to LayOut for the text. Bank
 * values, states, labels and box texts appear only when the Explanation has banks, so their keys
 * tell a reader whether a read was given.
 */
#include "switch-catalog/output.h"
#include "catalog/switch_ids.h"
#include "json_doc/caption_json.h"

namespace switch_catalog {
namespace {

using json_doc::CaptionJson;
using json_doc::Json;

Json ModelObject(const catalog::ModelInfo& model) {
  Json json;
  json["kind"] = int(model.kind);
  json["enumerator"] = model.enumerator;
  // A model without a list item gets null, not an empty string, so the key is present for every
  // model.
  json["listItem"] = model.listItem.empty() ? Json() : Json(model.listItem);
  json["reportedNames"] = ReportedNames(model.kind);
  json["hasBank6"] = catalog::HasBank6(model.kind);
  return json;
}

Json Switches(const Explanation& e) {
  Json json = Json::array();
  for (const SwitchLine& line : e.switches) {
    // The entry is already in the array; the reference lets the two read-only fields be added in
    // place and is not used after the next entry is appended.
    Json& entry = json.emplace_back(Json{{"switch", line.name}, {"on", CaptionJson(line.on)}, {"off", CaptionJson(line.off)}});
    if (e.banks) {
      entry["state"] = StateName(line.state);
      entry["label"] = CaptionJson(line.label);
    }
  }
  return json;
}

Json Combined(const Explanation& e) {
  Json json = Json::array();
  for (const CombinedLine& setting : e.combined) {
    Json values = Json::array();
    for (const CombinedValue& value : setting.values) {
      Json states = Json::array();
      for (const int state : value.states) states.push_back(StateName(state));
      // The states stand in the order of "members". For two switches, value 2 reads "ON", "OFF",
      // because a set bit is OFF.
      values.push_back({{"value", value.value}, {"states", states}, {"label", CaptionJson(value.label)}});
    }
    json.push_back({{"members", setting.members}, {"printDensityBox", setting.fillsPrintDensityBox}, {"values", values}});
  }
  return json;
}

}  // namespace

void PrintModelsJson(std::ostream& out) {
  Json models = Json::array();
  for (const catalog::ModelInfo& model : catalog::KnownModels()) models.push_back(ModelObject(model));
  out << json_doc::LayOut({{"models", models}}, {"models"}, false);
}

void PrintJson(std::ostream& out, const Explanation& e) {
  Json json;
  json["model"] = ModelObject(*e.model);
  if (e.banks) {
    Json& banks = json["banks"] = Json::array();
    // The position gives the bank: the first number is SW1, the sixth SW6.
    for (const auto value : *e.banks) banks.push_back(int(value));
    json["printDensity"] = CaptionJson(e.printDensity);
    json["thaiPass"] = CaptionJson(e.thaiPass);
  }
  json["switches"] = Switches(e);
  json["combinedSettings"] = Combined(e);
  out << json_doc::LayOut(json, {"switches", "combinedSettings", "values"}, true);
}

}  // namespace switch_catalog
