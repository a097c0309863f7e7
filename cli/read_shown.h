#pragma once

// What the window shows after a read, worked out from the printer's reading
// with the catalog functions the window applies: the switches with their
// labels, the print density and Thai pass boxes, the language lists.

#include <array>
#include <optional>
#include <string>

#include "catalog/language_settings.h"
#include "catalog/model_catalog.h"
#include "catalog/switch_ids.h"
#include "operations/printer_reading.h"

namespace cli {

// Bank 1..6 at [bank - 1]: its value, or nothing while its switches have no
// selection.
using BankValues = std::array<std::optional<int>, catalog::kBankCount>;

// The switch panel after a read that set `banks` on `kind`: each selection
// runs the switch's handler, then the kind's captions are loaded.
struct SwitchPanel {
  catalog::SwitchStates switches = catalog::NoSelections();
  std::array<std::string, catalog::kSwitchCount> labels{};  // 8-bit, as stored
  std::string printDensity;                                // the "Print Density" box
  std::string thaiPass;                                    // the "Thai 1Pass/3Pass" box
};
SwitchPanel PanelAfterRead(catalog::ModelKind kind, const BankValues& banks);

// The selected entry of each language list (catalog::kNoEntry for none).
struct LanguageLists {
  int codePage = catalog::kNoEntry;
  int codePageName = catalog::kNoEntry;
  int characterSet = catalog::kNoEntry;
  int new8x16Font = catalog::kNoEntry;
};
// The lists after a read reported `read`, from what they selected `before`:
// a code page selects its name and resets the character set, which the
// character set value then selects.
LanguageLists ListsAfterRead(LanguageLists before, const operations::LanguageValues& read);

// The item texts of the lists' entries; empty for no entry.
std::string CodePageItem(int index);
std::string CodePageNameItem(int index);
std::string CharacterSetItem(int index);
std::string New8x16FontItem(int index);

// The three language boxes of a read: the list's text for a value the
// printer answered, empty for one it did not.
struct LanguageTexts {
  std::string codePage;
  std::string characterSet;
  std::string new8x16Font;
};
LanguageTexts LanguageTextsOf(const LanguageLists& lists, const operations::LanguageValues& read);

}  // namespace cli
