// The read's result as one JSON document.
#include <string>

#include "cli/report.h"
#include "catalog/caption_json.h"

namespace cli {

namespace {

using catalog::CaptionJson;
using catalog::JsonString;

void Boxes(std::ostream& out, const Screen& screen, std::span<const ReportBox> boxes) {
  out << '{';
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    out << (i == 0 ? "\n" : ",\n") << "    \"" << boxes[i].key
        << "\": " << JsonString(ShownField(screen, boxes[i].field), false);
  }
  out << "\n  }";
}

}  // namespace

void PrintReportJson(std::ostream& out, const ReadReport& report) {
  const Screen& screen = report.screen;
  const catalog::ModelInfo* model = catalog::FindModel(report.kind);
  out << "{\n  \"port\": " << JsonString(report.port, false) << ",\n  \"model\": {\"kind\": " << int(report.kind)
      << ", \"enumerator\": " << (model ? JsonString(model->enumerator, false) : "null") << "},\n";
  out << "  \"information\": ";
  Boxes(out, screen, InformationBoxes());
  out << ",\n  \"language\": ";
  Boxes(out, screen, LanguageBoxes());
  out << ",\n  \"printDensity\": " << CaptionJson(screen.Field(operations::Field::LanInfoPrintDensity));
  out << ",\n  \"thai1n3Pass\": " << CaptionJson(screen.Field(operations::Field::LanInfoThai1n3Pass));

  out << ",\n  \"banks\": [";
  for (int bank = 1; bank <= catalog::kBankCount; ++bank) {
    const std::optional<int> value = ShownBankValue(screen, bank);
    out << (bank == 1 ? "" : ", ") << (value ? std::to_string(*value) : "null");
  }
  out << "],\n  \"bankReplied\": [";
  for (std::size_t bank = 0; bank < report.bankReplied.size(); ++bank) {
    out << (bank == 0 ? "" : ", ") << (report.bankReplied[bank] ? "true" : "false");
  }
  out << "],\n  \"switches\": [";
  for (int index = 0; index < catalog::kSwitchCount; ++index) {
    const auto i = static_cast<std::size_t>(index);
    const char* state = StateName(screen.switches[i]);
    out << (index == 0 ? "\n" : ",\n") << "    {\"switch\": \"" << catalog::SwitchName(index)
        << "\", \"state\": " << (state ? JsonString(state, false) : "null")
        << ", \"label\": " << CaptionJson(screen.labels[i]) << '}';
  }
  out << "\n  ]\n}\n";
}

}  // namespace cli
