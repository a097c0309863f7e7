#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace catalog {

// The language lists of the "Additional Software Switch" tab, and how printer
// values and list selections map onto each other. Every list position is an
// index into the list's items; kNoEntry means no entry is selected.
inline constexpr int kNoEntry = -1;

// One code page: its number on the wire, its item in the code page list and
// its item in the (disabled) code page name list, which has the same index.
struct CodePage {
  int number;
  std::string_view item;
  std::string_view name;
};

// The 22 code pages in list order.
std::span<const CodePage> CodePages();

// The 18 items of the international character set list. The index is the
// character set number up to 13; from index 14 on it is the number minus 1
// (the printers have no character set 14).
std::span<const std::string_view> CharacterSetItems();

// The character set number of an entry of that list.
int CharacterSetNumber(int index);

// The code page list's entry of a code page number; kNoEntry when the list
// has none.
int CodePageEntry(long number);

// The new 8x16 font list: "ON" (index 0), "OFF" (index 1).
inline constexpr int kFontOnIndex = 0;
inline constexpr int kFontOffIndex = 1;
std::span<const std::string_view> New8x16FontItems();

// The code page list's selection after the printer reported `number`: its
// entry, or `currentIndex` unchanged when the number has none.
int ShowCodePage(int currentIndex, long number);

// The character set list's selection for the number the printer reported:
// its entry, or kNoEntry (empty text) for a number without one, 14 included.
int ShowInternationalCharSet(long number);

// The new-font list's selection after the new-font reply; `reply` is the
// bytes received after the reply marker '_', NULs included (missing bytes
// count as 0). "ON" selects "ON", two NUL bytes (empty text) select "OFF",
// anything else leaves `currentIndex`.
int ShowNew8x16Font(int currentIndex, std::string_view reply);

// What choosing a code page (by the user, or after a read) selects in the two
// other lists: the name of the same index, and the character set that goes
// with it, "8 - Japan" for "1  - Japanese" and "0 - U.S.A." otherwise (also
// with no code page selected).
struct CodePageSelection {
  int nameIndex;
  int charSetIndex;
};
CodePageSelection SelectCodePageChange(int codePageIndex);

// The values a write sends.
// Code page number of the selected code page; 0 with no selection.
int CodePageNumberToWrite(int codePageIndex);
// The text of the code page name list; empty with no selection.
std::string_view CodePageNameToWrite(int nameIndex);
// The character set number of the selected entry. With no entry selected the
// list's edit text decides: an item's exact text, or a character set number
// written alone ("16"), gives that number; any other text gives nothing, and
// the printer's character set is then left as it is.
std::optional<int> CharacterSetToWrite(int charSetIndex, std::string_view editText);
// True only with "ON" selected; "OFF", no selection and typed text are off.
bool New8x16FontToWrite(int fontIndex);

}  // namespace catalog
