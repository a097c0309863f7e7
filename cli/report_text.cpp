// The read's result as lines of text: the boxes, the bank values, the switches.
#include <iomanip>
#include <string>

#include "cli/report.h"
#include "cli/terminal_output.h"
#include "catalog/caption_display.h"
#include "catalog/terminal_text.h"

namespace cli {

namespace {

constexpr int kLabelWidth = 29;

void Row(std::ostream& out, std::string_view label, std::string_view value) {
  out << std::left << std::setw(kLabelWidth) << label << value << '\n';
}

void Box(std::ostream& out, const Screen& screen, std::string_view label, operations::Field field) {
  Row(out, label, catalog::TerminalSafe(ShownField(screen, field)));
}

std::string KindText(catalog::ModelKind kind) {
  const catalog::ModelInfo* model = catalog::FindModel(kind);
  return std::to_string(kind) + (model ? " (" + std::string(model->enumerator) + ")" : " (none)");
}

}  // namespace

void PrintReportText(std::ostream& out, const ReadReport& report) {
  const Screen& screen = report.screen;
  Row(out, "Port", report.port);
  const auto information = InformationBoxes();
  Box(out, screen, information[0].label, information[0].field);
  Row(out, "Model Kind", KindText(report.kind));
  for (const ReportBox& box : information.subspan(1)) Box(out, screen, box.label, box.field);
  for (const ReportBox& box : LanguageBoxes()) Box(out, screen, box.label, box.field);
  Box(out, screen, "Print Density", operations::Field::LanInfoPrintDensity);
  Box(out, screen, "Thai 1Pass/3Pass", operations::Field::LanInfoThai1n3Pass);

  out << '\n';
  for (int bank = 1; bank <= catalog::kBankCount; ++bank) {
    const std::optional<int> value = ShownBankValue(screen, bank);
    std::string text = value ? std::to_string(*value) : "-";
    if (!report.bankReplied[static_cast<std::size_t>(bank - 1)]) text += "  (no usable reply)";
    Row(out, "SW" + std::to_string(bank), text);
  }

  out << '\n';
  for (int index = 0; index < catalog::kSwitchCount; ++index) {
    const auto i = static_cast<std::size_t>(index);
    const char* state = StateName(screen.switches[i]);
    out << std::left << std::setw(7) << catalog::SwitchName(index) << std::setw(5) << (state ? state : "-")
        << catalog::TerminalSafe(catalog::CaptionDisplayText(screen.labels[i])) << '\n';
  }
}

}  // namespace cli
