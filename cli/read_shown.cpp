#include "cli/read_shown.h"

#include <span>
#include <string_view>

#include "catalog/caption_load.h"
#include "catalog/caption_tables.h"
#include "catalog/switch_panel.h"
#include "protocol/bank_codec.h"

namespace cli {

namespace {

std::string ItemText(std::span<const std::string_view> items, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return {};
  return std::string(items[static_cast<std::size_t>(index)]);
}

void ApplyPanelUpdate(SwitchPanel& panel, const catalog::PanelUpdate& update) {
  for (std::size_t index = 0; index < panel.labels.size(); ++index) {
    if (update.labels[index]) panel.labels[index] = *update.labels[index];
  }
  if (update.printDensity) panel.printDensity = *update.printDensity;
}

}  // namespace

SwitchPanel PanelAfterRead(catalog::ModelKind kind, const BankValues& banks) {
  SwitchPanel panel;
  panel.labels.fill("NULL");  // the labels' text before any handler ran
  const catalog::SwitchCaptionTable noCaptions;
  for (int bank = 1; bank <= catalog::kBankCount; ++bank) {
    const auto& value = banks[static_cast<std::size_t>(bank - 1)];
    if (!value) continue;
    for (int sw = 1; sw <= catalog::kSwitchesPerBank; ++sw) {
      int& shown = panel.switches[static_cast<std::size_t>(catalog::SwitchIndex(bank, sw))];
      const int wanted = protocol::SwitchOfBank(*value, sw);
      if (shown == wanted) continue;
      shown = wanted;
      ApplyPanelUpdate(panel, catalog::SwitchClicked(kind, noCaptions, panel.switches, bank, sw));
    }
  }
  const catalog::CaptionLoad load = catalog::LoadSwitchCaptions(kind, panel.switches);
  ApplyPanelUpdate(panel, load.panel);
  if (load.thaiPass) panel.thaiPass = *load.thaiPass;
  return panel;
}

LanguageLists ListsAfterRead(LanguageLists before, const operations::LanguageValues& read) {
  LanguageLists lists = before;
  if (read.codePage) {
    lists.codePage = catalog::ShowCodePage(lists.codePage, *read.codePage);
    const catalog::CodePageSelection selection = catalog::SelectCodePageChange(lists.codePage);
    lists.codePageName = selection.nameIndex;
    lists.characterSet = selection.charSetIndex;
  }
  if (read.characterSet) lists.characterSet = catalog::ShowInternationalCharSet(*read.characterSet);
  if (read.new8x16Font) lists.new8x16Font = catalog::ShowNew8x16Font(lists.new8x16Font, *read.new8x16Font);
  return lists;
}

std::string CodePageItem(int index) {
  const auto pages = catalog::CodePages();
  return index < 0 || static_cast<std::size_t>(index) >= pages.size()
             ? std::string()
             : std::string(pages[static_cast<std::size_t>(index)].item);
}

std::string CodePageNameItem(int index) {
  const auto pages = catalog::CodePages();
  return index < 0 || static_cast<std::size_t>(index) >= pages.size()
             ? std::string()
             : std::string(pages[static_cast<std::size_t>(index)].name);
}

std::string CharacterSetItem(int index) { return ItemText(catalog::CharacterSetItems(), index); }

std::string New8x16FontItem(int index) { return ItemText(catalog::New8x16FontItems(), index); }

LanguageTexts LanguageTextsOf(const LanguageLists& lists, const operations::LanguageValues& read) {
  LanguageTexts boxes;
  if (read.codePage) boxes.codePage = CodePageItem(lists.codePage);
  if (read.characterSet) boxes.characterSet = CharacterSetItem(lists.characterSet);
  if (read.new8x16Font) boxes.new8x16Font = New8x16FontItem(lists.new8x16Font);
  return boxes;
}

}  // namespace cli
