/*
 * Checks which labels and which density text the switch panel writes when a switch is clicked or
 * the whole panel is refreshed. A combined setting is a group of switches whose states together
 * select one value, and a click on one member rewrites the labels of the whole group. Which groups
 * exist, and what their values mean, depends on the model kind. A PanelUpdate holds just the
 * changes, so an entry without a value means that label or box stays as it is. The last tests
 * check the setting tables themselves for overlaps and gaps.
 */
#include "catalog/switch_panel.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "catalog/combined_settings.h"
#include "tests/catalog/switch_states.h"

namespace {

using namespace catalog;
using catalog_test::OFF;
using catalog_test::ON;
using catalog_test::States;

// The labels an update sets, keyed "SWb-s".
std::map<std::string, std::string> Labels(const PanelUpdate& update) {
  std::map<std::string, std::string> labels;
  for (int index = 0; index < kSwitchCount; ++index) {
    // Labels the update leaves alone are left out of the map, so comparing whole maps also catches
    // a label that should not have been written.
    if (update.labels[index]) labels[SwitchName(index)] = *update.labels[index];
  }
  return labels;
}

// Passes the kind's own captions, so that the captions and the combined settings belong to the
// same model.
PanelUpdate Click(ModelKind kind, const SwitchStates& states, int bank, int sw) {
  return SwitchClicked(kind, CaptionsForKind(kind), states, bank, sw);
}

TEST(SwitchPanel, CombinedSettingsShowTheMembersValue) {
  // ON counts 0 and OFF counts 1, with SW1-2 weighing double, so this is 1 + 2 x 0 = 1. The rows
  // below show that the same 1 reads 115200 on kind 1, 19200 on kind 9 and an undefined interface
  // on kind 8.
  const SwitchStates baud = States({{{1, 1}, OFF}, {{1, 2}, ON}});
  const SwitchStates speed = States({{{3, 2}, OFF}, {{3, 3}, ON}, {{3, 4}, OFF}});
  // Four members all ON select the first value, which is "null" on kind 22 and "80mms + 100%" on
  // kind 6.
  const SwitchStates density4 = States({{{3, 5}, ON}, {{3, 6}, ON}, {{3, 7}, ON}, {{3, 8}, ON}});
  // The rows differ in how many labels change. A group member writes its whole group, a switch
  // that is in no group on that kind writes its own label, and a plain switch without a selection
  // writes none. In the reduction row SW4-2 ON and SW4-3 OFF give 0 + 2 x 1 = 2, which is "Reduce
  // 25%".
  const struct {
    const char* what;
    ModelKind kind;
    SwitchStates states;
    int bank, sw;
    std::map<std::string, std::string> labels;
  } cases[] = {
      {"baud A", 1, baud, 1, 1, {{"SW1-1", "Baud Rate - 115200"}, {"SW1-2", "Baud Rate - 115200"}}},
      {"baud B", 9, baud, 1, 2, {{"SW1-1", "Baud Rate - 19200"}, {"SW1-2", "Baud Rate - 19200"}}},
      {"baud C", 4, baud, 1, 1,
       {{"SW1-1", "Baud Rate - 115200 (Printer Class)"}, {"SW1-2", "Baud Rate - 115200 (Printer Class)"}}},
      {"USB class", 8, baud, 1, 1, {{"SW1-1", "Interface - Undefined"}, {"SW1-2", "Interface - Undefined"}}},
      {"no baud setting", 7, baud, 1, 1, {{"SW1-1", "Baud Rate"}}},
      {"width 8", 4, States({{{1, 3}, ON}, {{1, 4}, ON}, {{1, 5}, OFF}}), 1, 5,
       {{"SW1-3", "Paper width = 58mm ,Printable width = 432dots"},
        {"SW1-4", "Paper width = 58mm ,Printable width = 432dots"},
        {"SW1-5", "Paper width = 58mm ,Printable width = 432dots"}}},
      {"width 4", 3, States({{{1, 3}, ON}, {{1, 4}, ON}}), 1, 3,
       {{"SW1-3", "Paper width, printable width undefined"}, {"SW1-4", "Paper width, printable width undefined"}}},
      {"speed C", 4, speed, 3, 3,
       {{"SW3-2", "Print Speed - 250"}, {"SW3-3", "Print Speed - 250"}, {"SW3-4", "Print Speed - 250"}}},
      {"speed D", 14, speed, 3, 3,
       {{"SW3-2", "Print Speed - 280"}, {"SW3-3", "Print Speed - 280"}, {"SW3-4", "Print Speed - 280"}}},
      {"density E", 22, density4, 3, 8,
       {{"SW3-5", "Print Density - null"}, {"SW3-6", "Print Density - null"}, {"SW3-7", "Print Density - null"},
        {"SW3-8", "Print Density - null"}}},
      {"density C", 6, density4, 3, 5,
       {{"SW3-5", "Print Density - 80mms + 100%"}, {"SW3-6", "Print Density - 80mms + 100%"},
        {"SW3-7", "Print Density - 80mms + 100%"}, {"SW3-8", "Print Density - 80mms + 100%"}}},
      {"reduction", 1, States({{{4, 2}, ON}, {{4, 3}, OFF}}), 4, 2,
       {{"SW4-2", "Barcode Height Reduction - Reduce 25%"}, {"SW4-3", "Barcode Height Reduction - Reduce 25%"}}},
      // A member shows its ON caption followed by the value, also while OFF.
      {"member OFF", 18, States({{{5, 2}, ON}, {{5, 3}, OFF}}), 5, 3,
       {{"SW5-2", "Print Density and Speed - 150mms + 80%"}, {"SW5-3", "Print Density adn Speed - 150mms + 80%"}}},
      {"unselected member", 1, States({{{1, 1}, ON}}), 1, 1, {{"SW1-1", "Baud Rate"}, {"SW1-2", "Baud Rate"}}},
      // Unselected SW1-1 with SW1-2 OFF would weigh in as 1 (115200): the
      // value is unknown, so nothing follows the name.
      {"unselected low member", 1, States({{{1, 2}, OFF}}), 1, 2, {{"SW1-1", "Baud Rate"}, {"SW1-2", "Baud Rate"}}},
      {"setting not on kind", 16, States({{{1, 1}, ON}, {{1, 2}, ON}}), 1, 1, {{"SW1-1", "Reserve"}}},
      {"speed A", 16, States({{{2, 6}, ON}, {{2, 7}, ON}}), 2, 7,
       {{"SW2-6", "Print Speed - 250mm/s"}, {"SW2-7", "Print Speed - 250mm/s"}}},
      {"plain switch", 1, States({{{2, 5}, ON}}), 2, 5, {{"SW2-5", "Busy condition - Disable "}}},
      {"plain switch unselected", 1, States({}), 2, 5, {}},
  };
  for (const auto& c : cases) {
    const PanelUpdate update = Click(c.kind, c.states, c.bank, c.sw);
    EXPECT_EQ(Labels(update), c.labels) << c.what;
    // Holds for the two density rows as well: on kinds 22 and 6 a click changes the labels but not
    // the density box.
    EXPECT_FALSE(update.printDensity) << c.what;
  }
}

TEST(SwitchPanel, DensityWithValueJoinAlsoFillsTheBoxOnSomeKinds) {
  const SwitchStates states = States({{{3, 5}, OFF}, {{3, 6}, ON}, {{3, 7}, ON}});
  // The clicked switch is the middle member, yet all three labels and the box follow from the
  // three states together.
  const PanelUpdate kind10 = Click(MODEL_KR4200X, states, 3, 6);
  EXPECT_EQ(Labels(kind10), (std::map<std::string, std::string>{{"SW3-5", "Print Density - 70%"},
                                                                 {"SW3-6", "Print Density - 70%"},
                                                                 {"SW3-7", "Print Density - 70%"}}));
  EXPECT_EQ(kind10.printDensity, "70%");

  // The same states have another meaning on this kind, and a click leaves the box alone. The box
  // of a KR5500 is filled when the captions are loaded.
  const PanelUpdate kind9 = Click(MODEL_KR5500, states, 3, 6);
  EXPECT_EQ(kind9.labels[SwitchIndex(3, 5)], "Print Density - Undefined");
  EXPECT_FALSE(kind9.printDensity);

  // A member without a selection: the name, the joining " - " and an empty box.
  const PanelUpdate unknown = Click(MODEL_KR4200X, States({{{3, 5}, OFF}, {{3, 7}, ON}}), 3, 5);
  EXPECT_EQ(unknown.labels[SwitchIndex(3, 6)], "Print Density - ");
  // The box is present but empty, which clears a density shown earlier. The KR5500 click above
  // gives no box at all.
  EXPECT_EQ(unknown.printDensity, "");
}

TEST(SwitchPanel, RefreshRunsEveryHandlerInOrder) {
  SwitchStates states = NoSelections();
  states.fill(ON);
  // One OFF switch makes the baud value 1 and not 0, so the label checked below depends on both
  // members.
  states[SwitchIndex(1, 1)] = OFF;
  const PanelUpdate all = RefreshAllLabels(MODEL_KR4200X, CaptionsForKind(MODEL_KR4200X), states);
  // With a state for each switch, no label may be left without a text.
  for (int index = 0; index < kSwitchCount; ++index) EXPECT_TRUE(all.labels[index]) << SwitchName(index);
  EXPECT_EQ(all.labels[SwitchIndex(1, 2)], "Baud Rate - 19200");
  EXPECT_EQ(all.labels[SwitchIndex(2, 5)], "Busy condition - Disable");
  EXPECT_EQ(all.printDensity, "Undefined");

  // With no selections only the combined settings write their members.
  const PanelUpdate none = RefreshAllLabels(MODEL_KR4200X, CaptionsForKind(MODEL_KR4200X), NoSelections());
  // A plain switch shows the caption of its state, so without a state it has nothing to write. A
  // combined setting can still show its name.
  EXPECT_FALSE(none.labels[SwitchIndex(2, 5)]);
  EXPECT_EQ(none.labels[SwitchIndex(1, 1)], "Baud Rate");
}

TEST(CombinedSettings, EachSwitchBelongsToAtMostOneSettingPerKind) {
  for (int kind = 0; kind <= 255; ++kind) {
    for (int index = 0; index < kSwitchCount; ++index) {
      int settings = 0;
      // Both conditions are booleans, so the sum grows by 0 or 1 per setting. Settings may share a
      // switch as long as no kind uses both; otherwise one click would have two values to show for
      // the same label.
      for (const CombinedSetting& s : CombinedSettings()) settings += s.AppliesTo(ModelKind(kind)) && s.HasMember(index);
      EXPECT_LE(settings, 1) << kind << ' ' << SwitchName(index);
    }
  }
}

TEST(CombinedSettings, TablesCoverEveryValueAndTheFreeSwitchesStayFree) {
  std::set<std::string> members;
  for (const CombinedSetting& s : CombinedSettings()) {
    // Each member has two states, so n members need 2 to the power n texts: 4 for two switches, 8
    // for three, 16 for four. A shorter table would leave some combination without a text.
    EXPECT_EQ(s.values.size(), 1u << s.memberCount);
    EXPECT_FALSE(s.AppliesTo(MODEL_NONE));
    // Collected across all kinds, so a switch counts as a member if any setting uses it on any
    // model.
    for (int m = 0; m < s.memberCount; ++m) members.insert(SwitchName(s.MemberIndex(m)));
  }
  for (const char* free : {"SW1-8", "SW2-1", "SW2-2", "SW2-3", "SW2-4", "SW2-5", "SW2-8", "SW4-1", "SW4-8", "SW5-1", "SW5-4",
                           "SW5-5", "SW5-6", "SW5-7", "SW5-8", "SW6-1", "SW6-2", "SW6-5", "SW6-6", "SW6-7", "SW6-8"}) {
    EXPECT_EQ(members.count(free), 0u) << free;
  }
  // These 27 and the 21 free switches above make 48, the six banks of eight, so no switch is left
  // unaccounted for. A new setting that takes in a free switch has to change both the list and
  // this number.
  EXPECT_EQ(members.size(), 27u);
}

}  // namespace
