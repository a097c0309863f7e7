#include "cli/settings_shown.h"

#include "catalog/caption_display.h"
#include "catalog/language_settings.h"
#include "cli/report.h"
#include "settings/known_banks.h"

namespace cli {

settings::PrinterSettings SettingsShown(Session& session) {
  const operations::PrinterReading& reading = session.Reading();
  const WriteChoice& choice = session.Choice();
  // The boxes alone: the switch panel is not part of a settings file.
  ReadReport report;
  report.reading = reading;
  report.language = LanguageTextsOf(choice.lists, reading.language);
  settings::PrinterSettings shown;
  shown.model = ShownText(report, InformationBoxes()[0]);
  shown.modelKind = reading.modelKind;
  for (int bank = 1; bank <= catalog::kBankCount; ++bank) {
    const auto index = static_cast<std::size_t>(bank - 1);
    const settings::BankSeen seen{bank, reading.banks[index].has_value(), reading.hasBank6, false};
    if (settings::BankKnown(settings::BankRecorder::CommandLine, seen)) shown.banks[index] = reading.banks[index];
  }
  // The language values the printer told in this read, as its lists show
  // them; never what a list kept from before (a value chosen for a write, or
  // the character set a code page selects) when the printer did not tell it.
  const operations::LanguageValues& told = reading.language;
  if (told.codePage) {
    if (const int entry = catalog::CodePageEntry(*told.codePage); entry != catalog::kNoEntry) {
      shown.language.codePage = catalog::CodePageNumberToWrite(entry);
    }
  }
  if (told.characterSet) {
    if (const int entry = catalog::ShowInternationalCharSet(*told.characterSet); entry != catalog::kNoEntry) {
      shown.language.characterSet = catalog::CharacterSetNumber(entry);
    }
  }
  if (told.new8x16Font) {
    if (const int entry = catalog::ShowNew8x16Font(catalog::kNoEntry, *told.new8x16Font); entry != catalog::kNoEntry) {
      shown.language.new8x16Font = entry == 0;
    }
  }
  for (const ReportBox& box : InformationBoxes().subspan(1)) {
    shown.information.emplace_back(box.label, ShownText(report, box));
  }
  for (const ReportBox& box : LanguageBoxes()) shown.information.emplace_back(box.label, ShownText(report, box));
  shown.savedAt = settings::NowRfc3339Utc();
  return shown;
}

void ApplyPlan(Session& session, const settings::WritePlan& plan) {
  WriteChoice& choice = session.Choice();
  for (int bank : plan.changedBanks) {
    const auto& value = plan.banks[static_cast<std::size_t>(bank - 1)];
    if (value) choice.banks[static_cast<std::size_t>(bank - 1)] = value;
  }
  if (plan.language.codePage) {
    choice.lists.codePage = catalog::CodePageEntry(*plan.language.codePage);
    choice.lists.codePageName = choice.lists.codePage;
  }
  if (plan.language.characterSet) {
    choice.lists.characterSet = catalog::ShowInternationalCharSet(*plan.language.characterSet);
  }
  if (plan.language.new8x16Font) choice.lists.new8x16Font = *plan.language.new8x16Font ? 0 : 1;
}

std::string UnknownLanguageToSend(const LanguageLists& lists) {
  std::string names;
  if (lists.codePage == catalog::kNoEntry) names = "Code Page";
  if (lists.new8x16Font == catalog::kNoEntry) names += std::string(names.empty() ? "" : " and ") + "New 8x16 Font";
  return names;
}

std::array<std::string, catalog::kSwitchCount> LabelsFor(catalog::ModelKind kind, const BankValues& banks) {
  const SwitchPanel panel = PanelAfterRead(kind, banks);
  std::array<std::string, catalog::kSwitchCount> labels;
  for (std::size_t i = 0; i < labels.size(); ++i) labels[i] = catalog::CaptionDisplayText(panel.labels[i]);
  return labels;
}

}  // namespace cli
