#include "cli/report.h"

#include "catalog/caption_display.h"
#include "protocol/bank_codec.h"

namespace cli {

namespace {

using operations::Field;

constexpr ReportBox kInformationBoxes[] = {
    {Field::KRInfoModelName, "Model Name", "modelName"},
    {Field::KRInfoFrwv, "Firmware Revision", "firmwareRevision"},
    {Field::KRInfoHoursPowered, "Hours Powered", "hoursPowered"},
    {Field::KRInfoLinePrinted, "Line Printed", "linePrinted"},
    {Field::KRInfoSerialNumber, "Serial Number", "serialNumber"},
    {Field::KRInfoInstallationDate, "Installation Date", "installationDate"},
    {Field::KRInfoCutPaperCount, "Cut Paper Count", "cutPaperCount"},
    {Field::KRInfoFailedPaperCut, "Failed Paper Cut", "failedPaperCut"},
};

constexpr ReportBox kLanguageBoxes[] = {
    {Field::LanInfoLanModel, "Language Model", "languageModel"},
    {Field::LanInfoFontRom, "Font ROM", "fontRom"},
    {Field::LanInfoCodePage, "Code Page", "codePage"},
    {Field::LanInfoInternationalCharSet, "International Character Set", "internationalCharacterSet"},
    {Field::LanInfoNew8x16Font, "New 8x16 Font", "new8x16Font"},
};

}  // namespace

std::span<const ReportBox> InformationBoxes() { return kInformationBoxes; }
std::span<const ReportBox> LanguageBoxes() { return kLanguageBoxes; }

std::string ShownField(const Screen& screen, operations::Field field) {
  const std::string& stored = screen.Field(field);
  if (field == Field::LanInfoPrintDensity || field == Field::LanInfoThai1n3Pass) {
    return catalog::CaptionDisplayText(stored);
  }
  return catalog::Latin1Text(stored);
}

const char* StateName(int state) {
  if (state == catalog::kStateOn) return "ON";
  if (state == catalog::kStateOff) return "OFF";
  return nullptr;
}

std::optional<int> ShownBankValue(const Screen& screen, int bank) {
  const protocol::BankSwitches states = screen.BankStates(bank);
  for (int state : states) {
    if (state == protocol::kSwitchNone) return std::nullopt;
  }
  return protocol::EncodeBank(states);
}

}  // namespace cli
