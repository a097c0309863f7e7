#include "cli/report.h"

#include <utility>

#include "catalog/caption_display.h"

namespace cli {

namespace {

using operations::PrinterValue;

constexpr ReportBox kInformationBoxes[] = {
    {PrinterValue::ModelName, "Model Name", "modelName"},
    {PrinterValue::FirmwareRevision, "Firmware Revision", "firmwareRevision"},
    {PrinterValue::HoursPowered, "Hours Powered", "hoursPowered"},
    {PrinterValue::LinesPrinted, "Line Printed", "linePrinted"},
    {PrinterValue::SerialNumber, "Serial Number", "serialNumber"},
    {PrinterValue::InstallationDate, "Installation Date", "installationDate"},
    {PrinterValue::CutPaperCount, "Cut Paper Count", "cutPaperCount"},
    {PrinterValue::FailedPaperCut, "Failed Paper Cut", "failedPaperCut"},
};

constexpr ReportBox kLanguageBoxes[] = {
    {PrinterValue::LanguageModel, "Language Model", "languageModel"},
    {PrinterValue::FontRom, "Font ROM", "fontRom"},
    {LanguageBox::CodePage, "Code Page", "codePage"},
    {LanguageBox::CharacterSet, "International Character Set", "internationalCharacterSet"},
    {LanguageBox::New8x16Font, "New 8x16 Font", "new8x16Font"},
};

const std::string& LanguageText(const LanguageTexts& boxes, LanguageBox box) {
  switch (box) {
    case LanguageBox::CodePage: return boxes.codePage;
    case LanguageBox::CharacterSet: return boxes.characterSet;
    case LanguageBox::New8x16Font: break;
  }
  return boxes.new8x16Font;
}

}  // namespace

ReadReport MakeReadReport(std::string port, operations::PrinterReading reading, const LanguageLists& lists) {
  ReadReport report;
  report.port = std::move(port);
  report.panel = PanelAfterRead(reading.modelKind, reading.banksShown);
  report.language = LanguageTextsOf(lists, reading.language);
  report.reading = std::move(reading);
  return report;
}

std::span<const ReportBox> InformationBoxes() { return kInformationBoxes; }
std::span<const ReportBox> LanguageBoxes() { return kLanguageBoxes; }

std::string ShownText(const ReadReport& report, const ReportBox& box) {
  if (const auto* value = std::get_if<PrinterValue>(&box.shows)) {
    return catalog::Latin1Text(report.reading.Value(*value));
  }
  return catalog::Latin1Text(LanguageText(report.language, std::get<LanguageBox>(box.shows)));
}

const char* StateName(int state) {
  if (state == catalog::kStateOn) return "ON";
  if (state == catalog::kStateOff) return "OFF";
  return nullptr;
}

std::optional<int> ShownBankValue(const ReadReport& report, int bank) {
  return report.reading.banksShown[static_cast<std::size_t>(bank - 1)];
}

}  // namespace cli
