/*
 * Translates between the numbers and replies a printer sends and the positions selected in three
 * lists: code page, character set and new font. The Show functions take a printer value to a list
 * position, and the ToWrite functions take the selection back to the value to send.
 * SelectCodePageChange links the lists, deriving a name and a character set from the chosen code
 * page. Nothing here keeps state: callers pass the current selection in and store what comes back.
 */
#include "catalog/language_settings.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace catalog {
namespace {

// Numbers have gaps, so a position is not a number: 17 sits at index 6. Moving a row also means
// changing kJapaneseCodePageIndex.
constexpr auto kCodePages = std::to_array<CodePage>({
    {0, "0  - Standard", "Standard"},
    {1, "1  - Japanese", "Katakana Japanese"},
    {2, "2  - Multilingual(LatinI)", "Multilingual(LatinI)"},
    {3, "3  - Portuguese", "Portuguese"},
    {4, "4  - Canadian-French", "Canadian-French"},
    {5, "5  - Nordic", "Nordic"},
    {17, "17 - Cyrillic", "Cyrillic"},
    {18, "18 - Latin 2", "Latin 2"},
    {19, "19 - Multilingual(Euro)", "Multilingual (Latin+Euro)"},
    {21, "21 - Hebrew", "Hebrew"},
    {22, "22 - Arabic", "Arabic"},
    {24, "24 - Windows Greek", "Windows Greek"},
    {25, "25 - Windows Turkish", "Windows Turkish"},
    {26, "26 - Windows Baltic", "Windows Baltic"},
    {27, "27 - Windows Arabic/Farsi", "Windows Arabic(Farsi)"},
    {28, "28 - Windows Cyrillic", "Windows Cyrillic"},
    {29, "29 - Greek", "Greek"},
    {31, "31 - Thai page 14", "Thai character code page 14"},
    {33, "33 - Hebrew", "Hebrew New code"},
    {34, "34 - Thai page 11", "Thai character code page 11"},
    {36, "36 - Cyrillic", "Cyrillic"},
    {37, "37 - Turkish", "Turkish"},
});

// The spacing inside the items counts, because CharacterSetToWrite compares them with the edit
// text byte for byte.
constexpr auto kCharacterSets = std::to_array<std::string_view>({
    "0 - U.S.A.",     "1 - France",     "2 - Germany",       "3 - U.K.",          "4 - Denmark I",
    "5 - Sweden",     "6 - Italy",      "7 - Spain I",       "8 - Japan",         "9 - Norway",
    "10- Denmark II", "11- Spain II",   "12- Latin America", "13- Korea",         "15- Ex-Yugoslavia",
    "16- Indian",     "17- Philippines", "18- Dubai",
});

// The order must agree with kFontOnIndex and kFontOffIndex.
constexpr auto kNewFont = std::to_array<std::string_view>({"ON", "OFF"});

// The next three constants are positions in the tables above, not printer numbers, although both
// happen to be equal for these rows.
constexpr int kJapaneseCodePageIndex = 1;
constexpr int kJapanCharSetIndex = 8;
constexpr int kUsaCharSetIndex = 0;
constexpr int kMissingCharacterSet = 14;


template <typename List>
bool InList(const List& list, int index) {
  // kNoEntry fails the first test, so after a true result the index can be used directly.
  return index >= 0 && index < static_cast<int>(list.size());
}

// Only spaces are removed; a tab stays and later fails the digit test. The result is a view into
// the caller's text.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

std::span<const CodePage> CodePages() { return kCodePages; }
std::span<const std::string_view> CharacterSetItems() { return kCharacterSets; }
std::span<const std::string_view> New8x16FontItems() { return kNewFont; }

// Steps over the gap: index 13 gives 13, index 14 gives 15. The index is not checked, so it must
// already be a valid position.
int CharacterSetNumber(int index) { return index < kMissingCharacterSet ? index : index + 1; }

int CodePageEntry(long number) {
  const auto it =
      std::find_if(kCodePages.begin(), kCodePages.end(), [number](const CodePage& page) { return page.number == number; });
  return it == kCodePages.end() ? kNoEntry : static_cast<int>(it - kCodePages.begin());
}

int ShowCodePage(int currentIndex, long number) {
  const int entry = CodePageEntry(number);
  return entry == kNoEntry ? currentIndex : entry;
}

int ShowInternationalCharSet(long number) {
  // A reported 14 has no entry; it shows nothing rather than the neighbouring
  // "15- Ex-Yugoslavia", which the printer did not report.
  if (number < 0 || number == kMissingCharacterSet) return kNoEntry;
  // Closes the gap again: 15 becomes index 14 and 18 becomes 17, while 19 becomes 18, one past the
  // end, and is refused below.
  const long index = number < kMissingCharacterSet ? number : number - 1;
  // The comparison is done in long, before narrowing, so a huge number cannot wrap into a valid
  // index.
  return index < static_cast<long>(kCharacterSets.size()) ? static_cast<int>(index) : kNoEntry;
}

int ShowNew8x16Font(int currentIndex, std::string_view reply) {
  const char first = reply.size() > 0 ? reply[0] : '\0';
  const char second = reply.size() > 1 ? reply[1] : '\0';
  // Only the first two bytes are compared, so bytes after "ON" do not matter.
  if (first == 'O' && second == 'N') return kFontOnIndex;
  if (first == '\0' && second == '\0') return kFontOffIndex;
  return currentIndex;
}

CodePageSelection SelectCodePageChange(int codePageIndex) {
  const int nameIndex = InList(kCodePages, codePageIndex) ? codePageIndex : kNoEntry;
  const int charSet = codePageIndex == kJapaneseCodePageIndex ? kJapanCharSetIndex : kUsaCharSetIndex;
  return {nameIndex, charSet};
}

int CodePageNumberToWrite(int codePageIndex) {
  return InList(kCodePages, codePageIndex) ? kCodePages[static_cast<std::size_t>(codePageIndex)].number : 0;
}

std::string_view CodePageNameToWrite(int nameIndex) {
  return InList(kCodePages, nameIndex) ? kCodePages[static_cast<std::size_t>(nameIndex)].name : std::string_view();
}

std::optional<int> CharacterSetToWrite(int charSetIndex, std::string_view editText) {
  // A selected entry wins; the edit text is consulted only without one.
  if (InList(kCharacterSets, charSetIndex)) return CharacterSetNumber(charSetIndex);
  const auto item = std::find(kCharacterSets.begin(), kCharacterSets.end(), editText);
  if (item != kCharacterSets.end()) return CharacterSetNumber(static_cast<int>(item - kCharacterSets.begin()));
  const std::string_view digits = TrimBlanks(editText);
  long number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // from_chars would accept a minus sign and read "-0" as 0, so each character is tested as well.
  // Overflow is reported through error.
  const bool allDigits = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!allDigits || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  // Reuses the display mapping as the range check: " 16 " passes as 16, while "14" and "19" give
  // nothing. What passes is 0 to 18, so the cast below loses nothing.
  if (ShowInternationalCharSet(number) == kNoEntry) return std::nullopt;
  return static_cast<int>(number);
}

bool New8x16FontToWrite(int fontIndex) { return fontIndex == kFontOnIndex; }

}  // namespace catalog
