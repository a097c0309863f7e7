#include "cli/settings_shown.h"

#include "catalog/caption_display.h"
#include "catalog/language_settings.h"
#include "cli/report.h"
#include "protocol/bank_codec.h"
#include "settings/known_banks.h"

namespace cli {

settings::PrinterSettings SettingsShown(Session& session) {
  const Screen& screen = session.Shown();
  const operations::OperationState& state = session.State();
  settings::PrinterSettings shown;
  shown.model = ShownField(screen, operations::Field::KRInfoModelName);
  shown.modelKind = state.ModelKind;
  for (int bank = 1; bank <= catalog::kBankCount; ++bank) {
    const settings::BankSeen seen{bank, state.BankGot[static_cast<std::size_t>(bank - 1)], state.HasBank6, false};
    if (settings::BankKnown(settings::BankRecorder::CommandLine, seen)) shown.banks[static_cast<std::size_t>(bank - 1)] = ShownBankValue(screen, bank);
  }
  if (screen.codePageIndex != catalog::kNoEntry) shown.language.codePage = catalog::CodePageNumberToWrite(screen.codePageIndex);
  if (screen.charSetIndex != catalog::kNoEntry) shown.language.characterSet = catalog::CharacterSetNumber(screen.charSetIndex);
  if (screen.fontIndex != catalog::kNoEntry) shown.language.new8x16Font = screen.fontIndex == 0;
  for (const ReportBox& box : InformationBoxes().subspan(1)) {
    shown.information.emplace_back(box.label, ShownField(screen, box.field));
  }
  for (const ReportBox& box : LanguageBoxes()) shown.information.emplace_back(box.label, ShownField(screen, box.field));
  shown.savedAt = settings::NowRfc3339Utc();
  return shown;
}

void ApplyPlan(Session& session, const settings::WritePlan& plan) {
  Screen& screen = session.Edit();
  const catalog::ModelKind kind = session.State().ModelKind;
  for (int bank : plan.changedBanks) {
    const auto& value = plan.banks[static_cast<std::size_t>(bank - 1)];
    if (value) screen.SetSwitchStates(bank, protocol::SwitchesOfBank(*value), kind);
  }
  if (plan.language.codePage) {
    screen.codePageIndex = catalog::CodePageEntry(*plan.language.codePage);
    screen.codePageNameIndex = screen.codePageIndex;
  }
  if (plan.language.characterSet) screen.charSetIndex = catalog::ShowInternationalCharSet(*plan.language.characterSet);
  if (plan.language.new8x16Font) screen.fontIndex = *plan.language.new8x16Font ? 0 : 1;
}

std::string UnknownLanguageToSend(const Screen& screen) {
  std::string names;
  if (screen.codePageIndex == catalog::kNoEntry) names = "Code Page";
  if (screen.fontIndex == catalog::kNoEntry) names += std::string(names.empty() ? "" : " and ") + "New 8x16 Font";
  return names;
}

std::array<std::string, catalog::kSwitchCount> LabelsFor(catalog::ModelKind kind,
                                                          const std::array<std::optional<int>, 6>& banks) {
  Screen screen;
  for (int bank = 1; bank <= catalog::kBankCount; ++bank) {
    const auto& value = banks[static_cast<std::size_t>(bank - 1)];
    if (value) screen.SetSwitchStates(bank, protocol::SwitchesOfBank(*value), kind);
  }
  screen.LoadSwitchCaptions(kind);
  std::array<std::string, catalog::kSwitchCount> labels;
  for (std::size_t i = 0; i < labels.size(); ++i) labels[i] = catalog::CaptionDisplayText(screen.labels[i]);
  return labels;
}

}  // namespace cli
