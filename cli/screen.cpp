#include "cli/screen.h"

#include <algorithm>

#include "catalog/caption_load.h"

namespace cli {

namespace {

// The text of a list's selected item; the lists show nothing with no selection.
template <class Items>
std::string ItemText(const Items& items, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return {};
  return std::string(items[static_cast<std::size_t>(index)]);
}

}  // namespace

std::array<std::string, catalog::kSwitchCount> Screen::InitialLabels() {
  std::array<std::string, catalog::kSwitchCount> labels;
  labels.fill("NULL");
  return labels;
}

void Screen::SetProgressPosition(int position) { progressPosition = std::clamp(position, 0, 100); }

void Screen::StepProgress() { SetProgressPosition(progressPosition + progressStep); }

void Screen::SetSwitchStates(int bank, const protocol::BankSwitches& states, catalog::ModelKind kind) {
  for (int sw = 1; sw <= catalog::kSwitchesPerBank; ++sw) {
    int& shown = switches[static_cast<std::size_t>(catalog::SwitchIndex(bank, sw))];
    const int wanted = states[static_cast<std::size_t>(sw - 1)];
    if (shown == wanted) continue;
    shown = wanted;
    ApplyPanelUpdate(catalog::SwitchClicked(kind, captions, switches, bank, sw));
  }
}

void Screen::LoadSwitchCaptions(catalog::ModelKind kind) {
  catalog::CaptionLoad load = catalog::LoadSwitchCaptions(kind, switches);
  captions = std::move(load.captions);
  ApplyPanelUpdate(load.panel);
  if (load.thaiPass) Field(operations::Field::LanInfoThai1n3Pass) = *load.thaiPass;
}

void Screen::ApplyPanelUpdate(const catalog::PanelUpdate& update) {
  for (std::size_t index = 0; index < labels.size(); ++index) {
    if (update.labels[index]) labels[index] = *update.labels[index];
  }
  if (update.printDensity) Field(operations::Field::LanInfoPrintDensity) = *update.printDensity;
}

void Screen::ShowCodePage(long number) {
  codePageIndex = catalog::ShowCodePage(codePageIndex, number);
  const catalog::CodePageSelection selection = catalog::SelectCodePageChange(codePageIndex);
  codePageNameIndex = selection.nameIndex;
  charSetIndex = selection.charSetIndex;
  std::vector<std::string_view> items;
  for (const catalog::CodePage& page : catalog::CodePages()) items.push_back(page.item);
  Field(operations::Field::LanInfoCodePage) = ItemText(items, codePageIndex);
  Field(operations::Field::AdCodePage) = Field(operations::Field::LanInfoCodePage);
}

void Screen::ShowInternationalCharSet(long number) {
  charSetIndex = catalog::ShowInternationalCharSet(number);
  Field(operations::Field::LanInfoInternationalCharSet) = CharSetText();
  Field(operations::Field::AdInternationalCharSet) = Field(operations::Field::LanInfoInternationalCharSet);
}

void Screen::ShowNew8x16Font(std::string_view reply) {
  fontIndex = catalog::ShowNew8x16Font(fontIndex, reply);
  Field(operations::Field::LanInfoNew8x16Font) = ItemText(catalog::New8x16FontItems(), fontIndex);
  Field(operations::Field::AdNew8x16Font) = Field(operations::Field::LanInfoNew8x16Font);
}

protocol::BankSwitches Screen::BankStates(int bank) const {
  protocol::BankSwitches states{};
  for (int sw = 1; sw <= catalog::kSwitchesPerBank; ++sw) {
    states[static_cast<std::size_t>(sw - 1)] = switches[static_cast<std::size_t>(catalog::SwitchIndex(bank, sw))];
  }
  return states;
}

std::string Screen::CodePageNameText() const {
  std::vector<std::string_view> names;
  for (const catalog::CodePage& page : catalog::CodePages()) names.push_back(page.name);
  return ItemText(names, codePageNameIndex);
}

std::string Screen::CharSetText() const { return ItemText(catalog::CharacterSetItems(), charSetIndex); }

}  // namespace cli
