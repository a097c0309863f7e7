// The read's result as one JSON document.
#include <string>

#include "cli/report.h"
#include "json_doc/caption_json.h"

namespace cli {

namespace {

using json_doc::CaptionJson;
using json_doc::Json;

Json Boxes(const ReadReport& report, std::span<const ReportBox> boxes) {
  Json json = Json::object();
  for (const ReportBox& box : boxes) json[box.key] = ShownText(report, box);
  return json;
}

}  // namespace

void PrintReportJson(std::ostream& out, const ReadReport& report) {
  const SwitchPanel& panel = report.panel;
  const catalog::ModelInfo* model = catalog::FindModel(report.reading.modelKind);
  Json json;
  json["port"] = report.port;
  json["model"]["kind"] = int(report.reading.modelKind);
  json["model"]["enumerator"] = model ? Json(model->enumerator) : Json();
  json["information"] = Boxes(report, InformationBoxes());
  json["language"] = Boxes(report, LanguageBoxes());
  json["printDensity"] = CaptionJson(panel.printDensity);
  json["thai1n3Pass"] = CaptionJson(panel.thaiPass);

  Json& banks = json["banks"] = Json::array();
  for (int bank = 1; bank <= catalog::kBankCount; ++bank) {
    const std::optional<int> value = ShownBankValue(report, bank);
    banks.push_back(value ? Json(*value) : Json());
  }
  Json& replied = json["bankReplied"] = Json::array();
  for (const auto& bank : report.reading.banks) replied.push_back(bank.has_value());
  Json& switches = json["switches"] = Json::array();
  for (int index = 0; index < catalog::kSwitchCount; ++index) {
    const auto i = static_cast<std::size_t>(index);
    const char* state = StateName(panel.switches[i]);
    switches.push_back({{"switch", catalog::SwitchName(index)},
                        {"state", state ? Json(state) : Json()},
                        {"label", CaptionJson(panel.labels[i])}});
  }
  out << json_doc::LayOut(json, {"information", "language", "switches"}, true);
}

void PrintInformationJson(std::ostream& out, const ReadReport& report) {
  Json json;
  json["information"] = Boxes(report, InformationBoxes());
  out << json_doc::LayOut(json, {"information"}, true);
}

}  // namespace cli
