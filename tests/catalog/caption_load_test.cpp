/*
 * Checks what loading a model's switch captions gives back for a set of switch states. One call
 * returns the caption table, the label updates, the print density box text and the Thai pass text,
 * and no result carries over to a later call. The two box texts are optionals, where nullopt means
 * the box is not written and an empty string means it is cleared.
 */
#include "catalog/caption_load.h"

#include <gtest/gtest.h>

#include "tests/catalog/switch_states.h"

namespace {

using namespace catalog;
using catalog_test::OFF;
using catalog_test::ON;
using catalog_test::States;

TEST(CaptionLoad, ReplacesTheWholeTable) {
  SwitchStates states = NoSelections();
  states.fill(ON);
  const CaptionLoad kr4500 = LoadSwitchCaptions(MODEL_KR4500, states);
  EXPECT_EQ(kr4500.captions.At(6, 5).on, "Printer PID - FOR KR4200");
  // KR3100 is loaded after KR4500 so that a caption left over from the first call would show at
  // SW6-5.
  const CaptionLoad kr3100 = LoadSwitchCaptions(MODEL_KR3100, states);
  EXPECT_EQ(kr3100.captions.At(6, 5), (CaptionPair{"Reserve", "Reserve"}));
  // All states are ON, so the label takes the ON half of the caption pair.
  EXPECT_EQ(kr3100.panel.labels[SwitchIndex(6, 5)], "Reserve");
  EXPECT_EQ(kr3100.panel.labels[SwitchIndex(2, 5)], "Busy condition - Disable ");
}

TEST(CaptionLoad, KindWithoutTableLeavesTheBoxes) {
  SwitchStates states = NoSelections();
  states.fill(OFF);
  for (ModelKind kind : {ModelKind{0}, ModelKind{2}, ModelKind{5}, ModelKind{23}}) {
    const CaptionLoad load = LoadSwitchCaptions(kind, states);
    EXPECT_EQ(load.panel.labels[SwitchIndex(1, 1)], "Reserve");
    // This tests that the optional holds nothing, which differs from holding an empty text.
    EXPECT_FALSE(load.panel.printDensity) << int(kind);
    EXPECT_FALSE(load.thaiPass) << int(kind);
  }
}

TEST(CaptionLoad, PrintDensityBox) {
  const struct {
    ModelKind kind;
    SwitchStates states;
    std::optional<std::string> box;
  } cases[] = {
      {MODEL_KR5500, States({{{3, 5}, ON}, {{3, 6}, ON}, {{3, 7}, ON}, {{3, 8}, OFF}}), "Undefined"},
      {MODEL_KR5500, States({{{3, 5}, OFF}, {{3, 6}, OFF}, {{3, 7}, OFF}, {{3, 8}, ON}}), "100%"},
      {MODEL_KR5500, States({{{3, 5}, ON}, {{3, 6}, OFF}, {{3, 7}, ON}}), "80%"},
      {MODEL_KR5502, States({{{3, 5}, ON}, {{3, 6}, OFF}, {{3, 7}, ON}}), "80%"},
      {MODEL_KR3100, States({{{3, 5}, ON}, {{3, 6}, ON}, {{3, 7}, ON}, {{3, 8}, ON}}), "null"},
      {MODEL_KR3100, States({{{3, 5}, OFF}, {{3, 6}, ON}, {{3, 7}, OFF}, {{3, 8}, ON}}), "80%"},
      {MODEL_KR3100, States({{{3, 5}, OFF}, {{3, 6}, OFF}, {{3, 7}, OFF}, {{3, 8}, OFF}}), "100%"},
      // Its labels read "80mms + 100%", the box uses the four-switch table.
      {MODEL_KR4200, States({{{3, 5}, ON}, {{3, 6}, ON}, {{3, 7}, ON}, {{3, 8}, ON}}), "null"},
      {MODEL_KR5400, States({}), ""},
      // A switch without a selection leaves the density unknown, whatever
      // the others give.
      {MODEL_KR5500, States({{{3, 5}, OFF}, {{3, 7}, OFF}}), ""},
      // From the switch panel's density setting.
      {MODEL_KR4200X, States({{{3, 5}, OFF}, {{3, 6}, ON}, {{3, 7}, ON}}), "70%"},
      {MODEL_KR4500, States({{{3, 5}, OFF}, {{3, 6}, OFF}, {{3, 7}, OFF}}), "100%"},
      {MODEL_KR5406, States({{{3, 5}, ON}, {{3, 6}, ON}, {{3, 7}, ON}, {{3, 8}, ON}}), std::nullopt},
  };
  for (const auto& c : cases) {
    // Compares optionals, so "" and nullopt are different answers: KR5400 without selections
    // clears the box, while KR5406 leaves it alone even with all four switches ON.
    EXPECT_EQ(LoadSwitchCaptions(c.kind, c.states).panel.printDensity, c.box) << int(c.kind);
  }
}

TEST(CaptionLoad, ThaiPassBox) {
  const struct {
    ModelKind kind;
    SwitchStates states;
    std::optional<std::string> box;
  } cases[] = {
      {MODEL_KR5402, States({{{3, 3}, OFF}}), "1 PASS"},
      {MODEL_KR5402, States({{{3, 3}, ON}}), "3 PASS"},
      {MODEL_KR5400E, States({{{3, 3}, ON}}), "3 PASS"},
      {MODEL_KR5403, States({{{3, 3}, OFF}}), "1 PASS"},
      {MODEL_KR5402, States({}), std::nullopt},
      {MODEL_KR5406, States({{{3, 3}, OFF}}), std::nullopt},
  };
  // SW3-3 decides the text, OFF giving 1 PASS and ON giving 3 PASS. Without a selection there, or
  // on KR5406, no text is given.
  for (const auto& c : cases) EXPECT_EQ(LoadSwitchCaptions(c.kind, c.states).thaiPass, c.box) << int(c.kind);
}

}  // namespace
