#include "settings/settings_diff.h"

#include <gtest/gtest.h>

namespace {

using namespace settings;
using Banks = std::array<std::optional<int>, 6>;
constexpr std::nullopt_t none = std::nullopt;

PrinterSettings With(Banks banks, Language language = {}) {
  PrinterSettings s;
  s.banks = banks;
  s.language = language;
  return s;
}

TEST(SettingsDiff, ComparesSwitchByBitAndPlansWholeBanks) {
  struct Case {
    const char* what;
    Banks current, wanted;
    std::vector<SwitchDifference> switches;
    std::vector<int> unknownBanks;
    Banks planned;
    std::vector<int> changedBanks;
  };
  const Case cases[] = {
      {"same values", {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, {}, {}, {}, {}},
      // A set bit is OFF: bit 0 set turns SW3-1 OFF; bit 7 cleared turns SW5-8 ON.
      {"two switches",
       {0, 0, 0, 0, 0x80, 0},
       {0, 0, 0x01, 0, 0x00, 0},
       {{3, 1, true, false}, {5, 8, false, true}},
       {},
       {none, none, 0x01, none, 0x00, none},
       {3, 5}},
      {"a null wanted leaves the bank", {0, 0, 0, 0, 0, 0}, {none, none, none, none, none, 255}, {
       {6, 1, true, false}, {6, 2, true, false}, {6, 3, true, false}, {6, 4, true, false},
       {6, 5, true, false}, {6, 6, true, false}, {6, 7, true, false}, {6, 8, true, false}},
       {}, {none, none, none, none, none, 255}, {6}},
      {"a bank the current side lacks", {none, 0, 0, 0, 0, none}, {7, 0, 0, 0, 0, none}, {}, {1}, {7, none, none, none, none, none}, {1}},
      {"neither side knows", {none, none, none, none, none, none}, {none, none, none, none, none, none}, {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Differences differences = Compare(With(c.current), With(c.wanted));
    EXPECT_EQ(differences.switches, c.switches);
    EXPECT_EQ(differences.unknownBanks, c.unknownBanks);
    EXPECT_TRUE(differences.language.empty());
    EXPECT_EQ(differences.empty(), c.switches.empty() && c.unknownBanks.empty());
    const WritePlan plan = PlanWrite(With(c.current), With(c.wanted));
    EXPECT_EQ(plan.banks, c.planned);
    EXPECT_EQ(plan.changedBanks, c.changedBanks);
  }
}

TEST(SettingsDiff, ComparesAndPlansLanguageValues) {
  struct Case {
    const char* what;
    Language current, wanted;
    std::vector<LanguageDifference> differences;
    Language planned;
  };
  const Case cases[] = {
      {"same", {17, 0, true}, {17, 0, true}, {}, {}},
      {"all differ",
       {17, 0, true},
       {18, 8, false},
       {{"Code Page", 17, 18}, {"International Character Set", 0, 8}, {"New 8x16 Font", 1, 0}},
       {18, 8, false}},
      {"null wanted leaves the value", {17, 0, true}, {none, none, none}, {}, {}},
      {"unknown current",
       {none, none, none},
       {0, 8, true},
       {{"Code Page", kUnknownValue, 0}, {"International Character Set", kUnknownValue, 8},
        {"New 8x16 Font", kUnknownValue, 1}},
       {0, 8, true}},
  };
  const Banks banks{0, 0, 0, 0, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Differences differences = Compare(With(banks, c.current), With(banks, c.wanted));
    EXPECT_EQ(differences.language, c.differences);
    EXPECT_EQ(differences.empty(), c.differences.empty());
    const WritePlan plan = PlanWrite(With(banks, c.current), With(banks, c.wanted));
    EXPECT_EQ(plan.language.codePage, c.planned.codePage);
    EXPECT_EQ(plan.language.characterSet, c.planned.characterSet);
    EXPECT_EQ(plan.language.new8x16Font, c.planned.new8x16Font);
    EXPECT_TRUE(plan.changedBanks.empty());
  }
}

TEST(SettingsDiff, DescribesASwitchLikeTheReadLines) {
  EXPECT_EQ(DescribeSwitchDifference({3, 1, true, false}, "Auto cutter: Disable"),
            "SW3-1  ON -> OFF  Auto cutter: Disable");
  EXPECT_EQ(DescribeSwitchDifference({6, 8, false, true}, "x"), "SW6-8  OFF -> ON  x");
}

}  // namespace
