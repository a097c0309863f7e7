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

void Box(std::ostream& out, const ReadReport& report, const ReportBox& box) {
  Row(out, box.label, catalog::TerminalSafe(ShownText(report, box)));
}

// The print density and Thai pass boxes, which the switch captions fill.
void CaptionBox(std::ostream& out, std::string_view label, const std::string& caption) {
  Row(out, label, catalog::TerminalSafe(catalog::CaptionDisplayText(caption)));
}

std::string KindText(catalog::ModelKind kind) {
  const catalog::ModelInfo* model = catalog::FindModel(kind);
  return std::to_string(kind) + (model ? " (" + std::string(model->enumerator) + ")" : " (none)");
}

}  // namespace

void PrintReportText(std::ostream& out, const ReadReport& report) {
  const SwitchPanel& panel = report.panel;
  Row(out, "Port", report.port);
  const auto information = InformationBoxes();
  Box(out, report, information[0]);
  Row(out, "Model Kind", KindText(report.reading.modelKind));
  for (const ReportBox& box : information.subspan(1)) Box(out, report, box);
  for (const ReportBox& box : LanguageBoxes()) Box(out, report, box);
  CaptionBox(out, "Print Density", panel.printDensity);
  CaptionBox(out, "Thai 1Pass/3Pass", panel.thaiPass);

  out << '\n';
  for (int bank = 1; bank <= catalog::kBankCount; ++bank) {
    const std::optional<int> value = ShownBankValue(report, bank);
    std::string text = value ? std::to_string(*value) : "-";
    if (!report.reading.banks[static_cast<std::size_t>(bank - 1)]) text += "  (no usable reply)";
    Row(out, "SW" + std::to_string(bank), text);
  }

  out << '\n';
  for (int index = 0; index < catalog::kSwitchCount; ++index) {
    const auto i = static_cast<std::size_t>(index);
    const char* state = StateName(panel.switches[i]);
    out << std::left << std::setw(7) << catalog::SwitchName(index) << std::setw(5) << (state ? state : "-")
        << catalog::TerminalSafe(catalog::CaptionDisplayText(panel.labels[i])) << '\n';
  }
}

}  // namespace cli
