/*
 * Checks how the language settings a printer reports become list selections, and how selections
 * become values to write back. The Show functions that take a current selection return it
 * unchanged when the report matches nothing, and kNoEntry stands for no selection. List positions
 * and printer numbers are separate things, so the tests go from number to position and back again.
 * Choosing a code page also picks the name entry and the character set that go with it.
 */
#include "catalog/language_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace catalog;

// The index must be a position in the list; kNoEntry is not one.
std::string_view CodePageItem(int index) { return CodePages()[static_cast<std::size_t>(index)].item; }
std::string_view CharSetItem(int index) { return CharacterSetItems()[static_cast<std::size_t>(index)]; }

TEST(LanguageSettings, ReportedCodePageSelectsItsEntryAndIsWrittenBack) {
  // 17 and 36 share the name Cyrillic, so the number to write has to come from the selected entry
  // and cannot be found from the name.
  for (long number : {17L, 36L}) {
    const int index = ShowCodePage(kNoEntry, number);
    ASSERT_NE(index, kNoEntry);
    const CodePageSelection selection = SelectCodePageChange(index);
    EXPECT_EQ(CodePageNameToWrite(selection.nameIndex), "Cyrillic");
    EXPECT_EQ(CodePageNumberToWrite(index), number);
  }
  EXPECT_EQ(CodePageItem(ShowCodePage(kNoEntry, 17)), "17 - Cyrillic");
  EXPECT_EQ(CodePageItem(ShowCodePage(kNoEntry, 36)), "36 - Cyrillic");
}

TEST(LanguageSettings, EveryCodePageNumberFindsItsEntry) {
  const auto pages = CodePages();
  for (std::size_t index = 0; index < pages.size(); ++index) {
    // Also fails if two entries had the same number, since the lookup could return just one of
    // their positions.
    EXPECT_EQ(CodePageEntry(pages[index].number), static_cast<int>(index)) << pages[index].item;
    EXPECT_EQ(CodePageNumberToWrite(static_cast<int>(index)), pages[index].number);
  }
}

TEST(LanguageSettings, JapaneseCodePagePreselectsJapan) {
  // The 1 is a code page number, whereas SelectCodePageChange takes a list position.
  const int index = ShowCodePage(kNoEntry, 1);
  EXPECT_EQ(CodePageItem(index), "1  - Japanese");
  const CodePageSelection selection = SelectCodePageChange(index);
  EXPECT_EQ(CodePageNameToWrite(selection.nameIndex), "Katakana Japanese");
  EXPECT_EQ(CharSetItem(selection.charSetIndex), "8 - Japan");

  // Any other code page, or none, goes with U.S.A.
  EXPECT_EQ(SelectCodePageChange(2).charSetIndex, 0);
  EXPECT_EQ(SelectCodePageChange(kNoEntry).charSetIndex, 0);
  EXPECT_EQ(SelectCodePageChange(kNoEntry).nameIndex, kNoEntry);
}

TEST(LanguageSettings, UnknownCodePageKeepsTheSelection) {
  const int latin2 = ShowCodePage(kNoEntry, 18);
  EXPECT_EQ(CodePageItem(latin2), "18 - Latin 2");
  for (long number : {6L, 20L, 38L, -1L}) {
    // The first argument is the selection so far, and an unknown number hands it back, be it Latin
    // 2 or no entry.
    EXPECT_EQ(ShowCodePage(latin2, number), latin2) << number;
    EXPECT_EQ(ShowCodePage(kNoEntry, number), kNoEntry) << number;
    EXPECT_EQ(CodePageEntry(number), kNoEntry) << number;
  }
  // Without a selection there is still a value to write: number 0 and an empty name.
  EXPECT_EQ(CodePageNumberToWrite(kNoEntry), 0);
  EXPECT_EQ(CodePageNameToWrite(kNoEntry), "");
}

TEST(LanguageSettings, CharacterSetNumbersSkip14) {
  const struct {
    long number;
    const char* item;  // nullptr: no entry selected
  } cases[] = {
      {0, "0 - U.S.A."}, {13, "13- Korea"}, {15, "15- Ex-Yugoslavia"}, {18, "18- Dubai"},
      {14, nullptr},  // the printers have no 14; showing 15 would show what was not reported
      {19, nullptr},     {-1, nullptr},
  };
  // Up to 13 the position equals the number; from 15 on it is one lower, because the list has no
  // 14. Number 15 is therefore at position 14, and 16 at position 15.
  for (const auto& c : cases) {
    const int index = ShowInternationalCharSet(c.number);
    if (c.item == nullptr) {
      EXPECT_EQ(index, kNoEntry) << c.number;
    } else {
      // Stops the test before a missing entry is used as a list position below.
      ASSERT_NE(index, kNoEntry) << c.number;
      EXPECT_EQ(CharSetItem(index), c.item);
      EXPECT_EQ(CharacterSetToWrite(index, c.item), c.number);
      EXPECT_EQ(CharacterSetNumber(index), c.number);
    }
  }
  EXPECT_EQ(CharacterSetToWrite(15, "16- Indian"), 16);
  EXPECT_EQ(CharacterSetToWrite(13, "13- Korea"), 13);
}

TEST(LanguageSettings, TypedCharacterSetTextIsSentOnlyWhenItNamesAnEntry) {
  const struct {
    const char* text;
    std::optional<int> number;
  } cases[] = {
      {"16- Indian", 16}, {"16", 16}, {" 7 ", 7},         {"18", 18},        {"14", std::nullopt},
      {"19", std::nullopt}, {"", std::nullopt}, {"Japan", std::nullopt}, {"-1", std::nullopt}, {"+3", std::nullopt},
      {"3x", std::nullopt},
  };
  // With no entry selected the text alone decides. A bare number may have spaces around it, but a
  // sign, trailing letters or a number not in the list gives nullopt, so nothing is sent.
  for (const auto& c : cases) EXPECT_EQ(CharacterSetToWrite(kNoEntry, c.text), c.number) << c.text;
}

TEST(LanguageSettings, New8x16FontReply) {
  using namespace std::string_literals;
  // The s suffix keeps null bytes inside the replies; a plain C string would end at the first one.
  const struct {
    int current;
    std::string reply;
    int shown;
  } cases[] = {
      {kNoEntry, "ON\0\0"s, 0}, {1, "ON"s, 0},        {kNoEntry, "\0\0\0"s, 1}, {0, ""s, 1},
      {0, "OFF"s, 0},           {1, "O"s, 1},         {kNoEntry, "\0N"s, kNoEntry},
  };
  // "ON", with or without nulls after it, selects position 0, and an empty or all-null reply
  // selects position 1. The other replies keep the current selection, which is how the null
  // followed by N stays at kNoEntry.
  for (const auto& c : cases) EXPECT_EQ(ShowNew8x16Font(c.current, c.reply), c.shown) << c.reply;
  EXPECT_TRUE(New8x16FontToWrite(0));
  EXPECT_FALSE(New8x16FontToWrite(1));
  // No selection is written the same way as OFF.
  EXPECT_FALSE(New8x16FontToWrite(kNoEntry));
}

TEST(LanguageSettings, ListItemsAsShown) {
  // The sizes are asserted first because the checks below index into the lists.
  ASSERT_EQ(CodePages().size(), 22u);
  ASSERT_EQ(CharacterSetItems().size(), 18u);
  EXPECT_EQ(CodePageItem(0), "0  - Standard");
  EXPECT_EQ(CodePages()[8].name, "Multilingual (Latin+Euro)");
  EXPECT_EQ(CharSetItem(10), "10- Denmark II");
  EXPECT_EQ(New8x16FontItems()[0], "ON");
  EXPECT_EQ(New8x16FontItems()[1], "OFF");
}

}  // namespace
