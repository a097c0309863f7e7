/*
 * Checks the caption tables held for the model kinds and the conversion of their raw bytes to text
 * for display. Captions are stored as bytes in which the pairs A1 A7 and A1 A8 are Big5 quotation
 * marks, and CaptionDisplayText turns them into UTF-8. Kinds without a table of their own get one
 * filled with "Reserve", which is not the same as a newly constructed table, whose pairs are
 * empty.
 */
#include "catalog/caption_tables.h"

#include <gtest/gtest.h>

#include <set>

#include "catalog/caption_display.h"

namespace {

using namespace catalog;

TEST(CaptionTables, SpotChecksKeepEveryByte) {
  const struct {
    ModelKind kind;
    int bank, sw;
    const char* on;
    const char* off;
  } cases[] = {
      {MODEL_LD410, 1, 8, "", ""},
      {MODEL_KR3100, 2, 5, "Busy condition - Disable ", "Busy condition - Enable"},
      {MODEL_KR6000, 2, 5, "Busy condition - Disable", "Busy condition - Enable"},
      {MODEL_KR3100, 1, 8, "Firmware update mode - Enable", "Firmware update mode - Disable(Fixed to OFF)"},
      {MODEL_KR6000, 1, 8, "Firmware update mode - Enable", "Firmware update mode - Disable (Fixed to OFF)"},
      {MODEL_KR3106, 1, 8, "Firmware update Mode - Enable", "Firmware update Mode - Disable (Fixed to OFF)"},
      {MODEL_KR3100, 3, 1, "Raster Bitmap Printing - Line Print", "Raster Bitmap Printing - Batch Print "},
      {MODEL_VQ1310SK, 2, 5, "Handshaking - XON/XOFF", "Handshaking - DTR/DSR "},
      {MODEL_LD410, 2, 6, "< CR > Auto Line Feed - Enalbe", "< CR > Auto Line Feed - Disable"},
      {MODEL_KR3106, 2, 2, "Paper width - 58mm", "Paper width - 80mn"},
      {MODEL_KR3106, 5, 3, "Print Density adn Speed", "Print Density and Speed"},
      {MODEL_LD420, 1, 1, "Interface", "Interface"},
      {MODEL_KR5403, 5, 1, "Printer PID - For KR5500", "Printer PID - Default"},
      {MODEL_KR5406, 5, 2, "Printer PID - For KR5403", "Printer PID - Default"},
      {MODEL_KR5400, 2, 1, "Reserve", "Reserve"},
      {MODEL_KR6000, 6, 2, "The Beep Sound For \xA1\xA7Paper Out\xA1\xA8 - Disable",
       "The Beep Sound For \xA1\xA7Paper Out\xA1\xA8 - Enable"},
      {MODEL_KR4500, 6, 3, "Paper Feed Back", "Paper Feed Back"},
      {MODEL_KR4500, 6, 7, "Printer PID - FOR VQ1500", "Printer PID - Default"},
      {MODEL_KR4500, 6, 8, "Reserve", "Reserve"},
  };
  // The comparison is exact to the byte, trailing spaces and letter case included: the SW2-5 ON
  // text ends in a space for KR3100 and has none for KR6000.
  for (const auto& c : cases) {
    const CaptionPair pair = CaptionsForKind(c.kind).At(c.bank, c.sw);
    EXPECT_EQ(pair.on, c.on) << int(c.kind) << " SW" << c.bank << '-' << c.sw;
    EXPECT_EQ(pair.off, c.off) << int(c.kind) << " SW" << c.bank << '-' << c.sw;
  }
}

TEST(CaptionTables, Big5QuotationMarksAreRawBytes) {
  // The literal is cut after each mark because a hex escape takes in all hex digits that follow.
  // Without the cut, \xA7 and the digit 0 would be read as one escape.
  const std::string newFont =
      "The New Font For \xA1\xA7" "V\xA1\xA8 and \xA1\xA7" "0\xA1\xA8 - Use New Font";
  EXPECT_EQ(CaptionsForKind(MODEL_KR3100).At(5, 2).on, newFont);
  EXPECT_EQ(CaptionDisplayText(newFont), "The New Font For \u201CV\u201D and \u201C0\u201D - Use New Font");

  // Six captions carry the marks; none carries a lone A1 or another pair.
  std::set<std::string> marked;
  // Kinds in this range without a table add nothing, since "Reserve" holds no A1 byte.
  for (int kind = 0; kind <= 22; ++kind) {
    for (const CaptionPair& pair : CaptionsForKind(static_cast<ModelKind>(kind)).switches) {
      for (const std::string* text : {&pair.on, &pair.off}) {
        // The set keeps one copy of a text shared by several kinds, so the count below is of
        // distinct captions.
        if (text->find('\xA1') != std::string::npos) marked.insert(*text);
      }
    }
  }
  EXPECT_EQ(marked.size(), 6u);
  for (const std::string& text : marked) {
    const std::string display = CaptionDisplayText(text);
    // C2 A1 is the UTF-8 form of U+00A1, which an A1 byte outside a quotation pair turns into. Its
    // absence shows that each A1 was part of a pair.
    EXPECT_EQ(display.find("\xC2\xA1"), std::string::npos) << display;
  }
}

TEST(CaptionTables, KindsWithoutTableAreAllReserve) {
  SwitchCaptionTable reserve;
  // Needed before comparing, because a new table holds empty pairs and not "Reserve".
  ResetSwitchCaptions(reserve);
  EXPECT_EQ(reserve.At(6, 8), (CaptionPair{"Reserve", "Reserve"}));
  for (ModelKind kind : {ModelKind{0}, ModelKind{2}, ModelKind{5}, ModelKind{23}, ModelKind{255}}) {
    EXPECT_FALSE(HasCaptionTable(kind));
    EXPECT_EQ(CaptionsForKind(kind), reserve) << int(kind);
  }
  for (const ModelInfo& model : KnownModels()) {
    EXPECT_TRUE(HasCaptionTable(model.kind));
    // A known model whose table was never filled in would equal the all-"Reserve" one and fail
    // here.
    EXPECT_NE(CaptionsForKind(model.kind), reserve) << model.enumerator;
  }
}

TEST(CaptionTables, KR3106AndKR3107ShareOneTable) {
  EXPECT_EQ(CaptionsForKind(MODEL_KR3106), CaptionsForKind(MODEL_KR3107));
}

TEST(CaptionTables, ANewWindowTableIsEmpty) {
  const SwitchCaptionTable table;
  for (const CaptionPair& pair : table.switches) EXPECT_EQ(pair, CaptionPair{});
}

TEST(CaptionDisplay, MapsBig5MarksAndLatin1) {
  const struct {
    std::string raw;
    std::string shown;
  } cases[] = {
      {"plain", "plain"},
      {"\xA1\xA7x\xA1\xA8", "\u201Cx\u201D"},
      {"\xA1", "\u00A1"},              // a lone lead byte at the end
      {"\xA1\xA9", "\u00A1\u00A9"},    // not a quotation pair
      {"\xA1\xA1\xA7", "\u00A1\u201C"},
      {"caf\xE9", "caf\u00E9"},
      {"", ""},
  };
  // Bytes are paired from the left: in A1 A1 A7 the first A1 stands alone and becomes U+00A1, and
  // the second joins A7 as the opening mark. Other high bytes map to the code point of the same
  // value, so E9 becomes U+00E9.
  for (const auto& c : cases) EXPECT_EQ(CaptionDisplayText(c.raw), c.shown) << c.raw;
}

}  // namespace
