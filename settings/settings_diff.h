#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "settings/settings_file.h"

namespace settings {

// One switch that differs: bank 1..6, switch 1..8, ON or OFF on each side.
struct SwitchDifference {
  int bank;
  int switchNo;
  bool fromOn;
  bool toOn;
  bool operator==(const SwitchDifference&) const = default;
};

// One language value that differs, by its name: "Code Page",
// "International Character Set" or "New 8x16 Font" (0 off, 1 on). `from` is
// kUnknownValue when the current side has no value (the printer did not
// answer).
inline constexpr int kUnknownValue = -1;
struct LanguageDifference {
  std::string name;
  int from;
  int to;
  bool operator==(const LanguageDifference&) const = default;
};

struct Differences {
  std::vector<SwitchDifference> switches;
  std::vector<LanguageDifference> language;
  // Banks (1..6) the wanted side has a value for and the current side has none.
  std::vector<int> unknownBanks;
  bool empty() const;
};

// What differs from `current` to `wanted`. An empty value in `wanted` leaves
// the value as `current` has it: no difference.
Differences Compare(const PrinterSettings& current, const PrinterSettings& wanted);

// What to write to turn `current` into `wanted`: the whole values of the
// banks that differ (and only those; `changedBanks` lists them, 1..6), and
// the language values that differ. A bank only `wanted` has a value for is
// planned too (Compare lists it in unknownBanks, for the caller to decide);
// a bank `wanted` has no value for is never sent.
struct WritePlan {
  std::array<std::optional<int>, 6> banks;
  Language language;
  std::vector<int> changedBanks;
};
WritePlan PlanWrite(const PrinterSettings& current, const PrinterSettings& wanted);

// "SW3-1  ON -> OFF  <label>", as the switch lines of the command-line read.
std::string DescribeSwitchDifference(const SwitchDifference& difference,
                                     const std::string& labelAfter);

}  // namespace settings
