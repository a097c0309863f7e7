// The read's result as one JSON document.
#include <string>

#include "cli/report.h"
#include "json_doc/caption_json.h"

namespace cli {

namespace {

using json_doc::CaptionJson;
using json_doc::Json;

Json Boxes(const Screen& screen, std::span<const ReportBox> boxes) {
  Json json = Json::object();
  for (const ReportBox& box : boxes) json[box.key] = ShownField(screen, box.field);
  return json;
}

}  // namespace

void PrintReportJson(std::ostream& out, const ReadReport& report) {
  const Screen& screen = report.screen;
  const catalog::ModelInfo* model = catalog::FindModel(report.kind);
  Json json;
  json["port"] = report.port;
  json["model"]["kind"] = int(report.kind);
  json["model"]["enumerator"] = model ? Json(model->enumerator) : Json();
  json["information"] = Boxes(screen, InformationBoxes());
  json["language"] = Boxes(screen, LanguageBoxes());
  json["printDensity"] = CaptionJson(screen.Field(operations::Field::LanInfoPrintDensity));
  json["thai1n3Pass"] = CaptionJson(screen.Field(operations::Field::LanInfoThai1n3Pass));

  Json& banks = json["banks"] = Json::array();
  for (int bank = 1; bank <= catalog::kBankCount; ++bank) {
    const std::optional<int> value = ShownBankValue(screen, bank);
    banks.push_back(value ? Json(*value) : Json());
  }
  json["bankReplied"] = report.bankReplied;
  Json& switches = json["switches"] = Json::array();
  for (int index = 0; index < catalog::kSwitchCount; ++index) {
    const auto i = static_cast<std::size_t>(index);
    const char* state = StateName(screen.switches[i]);
    switches.push_back({{"switch", catalog::SwitchName(index)},
                        {"state", state ? Json(state) : Json()},
                        {"label", CaptionJson(screen.labels[i])}});
  }
  out << json_doc::LayOut(json, {"information", "language", "switches"}, true);
}

}  // namespace cli
