// The read's result as one JSON document.
#include <cstdio>
#include <string>

#include "app/cli_report.h"
#include "catalog/caption_display.h"

namespace cli {

namespace {

// A JSON string. With `bytes`, every byte stands for the code point of the
// same number (U+0000 to U+00FF), so stored 8-bit texts read back exactly;
// otherwise the text is UTF-8 and goes out as it is.
std::string Json(std::string_view text, bool bytes) {
  std::string json = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (byte < 0x20 || byte == 0x7F || (bytes && byte >= 0x80)) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      json += escape;
    } else {
      json += c;
    }
  }
  return json + '"';
}

// A caption-table text: its stored bytes and the text shown.
std::string Caption(std::string_view stored) {
  return "{\"raw\": " + Json(stored, true) + ", \"text\": " + Json(catalog::CaptionDisplayText(stored), false) + "}";
}

void Boxes(std::ostream& out, const Screen& screen, std::span<const ReportBox> boxes) {
  out << '{';
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    out << (i == 0 ? "\n" : ",\n") << "    \"" << boxes[i].key
        << "\": " << Json(ShownField(screen, boxes[i].field), false);
  }
  out << "\n  }";
}

}  // namespace

void PrintReportJson(std::ostream& out, const ReadReport& report) {
  const Screen& screen = report.screen;
  const catalog::ModelInfo* model = catalog::FindModel(report.kind);
  out << "{\n  \"port\": " << Json(report.port, false) << ",\n  \"model\": {\"kind\": " << int(report.kind)
      << ", \"enumerator\": " << (model ? Json(model->enumerator, false) : "null") << "},\n";
  out << "  \"information\": ";
  Boxes(out, screen, InformationBoxes());
  out << ",\n  \"language\": ";
  Boxes(out, screen, LanguageBoxes());
  out << ",\n  \"printDensity\": " << Caption(screen.Field(operations::Field::LanInfoPrintDensity));
  out << ",\n  \"thai1n3Pass\": " << Caption(screen.Field(operations::Field::LanInfoThai1n3Pass));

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
        << "\", \"state\": " << (state ? Json(state, false) : "null") << ", \"label\": " << Caption(screen.labels[i])
        << '}';
  }
  out << "\n  ]\n}\n";
}

}  // namespace cli
