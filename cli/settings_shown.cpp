#include "cli/settings_shown.h"

#include "catalog/caption_display.h"
#include "catalog/language_settings.h"
#include "cli/report.h"
#include "operations/bank_codec.h"

namespace cli {

namespace {

constexpr int kBank6 = 6;

// The character set number of a list entry: the index, plus 1 from 14 on.
int CharacterSetOfIndex(int index) { return index < 14 ? index : index + 1; }

int CodePageIndex(int number) {
  const auto pages = catalog::CodePages();
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (pages[i].number == number) return static_cast<int>(i);
  }
  return catalog::kNoEntry;
}

operations::BankSwitches SwitchesOf(int value) {
  operations::BankSwitches states{};
  for (int sw = 0; sw < catalog::kSwitchesPerBank; ++sw) {
    states[static_cast<std::size_t>(sw)] = (value >> sw) & 1 ? catalog::kStateOff : catalog::kStateOn;
  }
  return states;
}

}  // namespace

settings::PrinterSettings SettingsShown(Session& session) {
  const Screen& screen = session.Shown();
  const operations::OperationState& state = session.State();
  settings::PrinterSettings shown;
  shown.model = ShownField(screen, operations::Field::KRInfoModelName);
  shown.modelKind = state.ModelKind;
  for (int bank = 1; bank <= catalog::kBankCount; ++bank) {
    const bool read = state.BankGot[static_cast<std::size_t>(bank - 1)] && (bank != kBank6 || state.HasBank6);
    if (read) shown.banks[static_cast<std::size_t>(bank - 1)] = ShownBankValue(screen, bank);
  }
  if (screen.codePageIndex != catalog::kNoEntry) {
    shown.language.codePage = catalog::CodePages()[static_cast<std::size_t>(screen.codePageIndex)].number;
  }
  if (screen.charSetIndex != catalog::kNoEntry) shown.language.characterSet = CharacterSetOfIndex(screen.charSetIndex);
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
    if (value) screen.SetSwitchStates(bank, SwitchesOf(*value), kind);
  }
  if (plan.language.codePage) {
    screen.codePageIndex = CodePageIndex(*plan.language.codePage);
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
    if (value) screen.SetSwitchStates(bank, SwitchesOf(*value), kind);
  }
  screen.LoadSwitchCaptions(kind);
  std::array<std::string, catalog::kSwitchCount> labels;
  for (std::size_t i = 0; i < labels.size(); ++i) labels[i] = catalog::CaptionDisplayText(screen.labels[i]);
  return labels;
}

}  // namespace cli
