#pragma once

#include <array>
#include <string>
#include <vector>

#include "catalog/switch_ids.h"
#include "settings/settings_diff.h"

namespace settings {

// One line per difference, as UTF-8: each switch "SW3-1  ON -> OFF  <its
// label after the change>", then the language values ("Code Page  17 -> 36",
// "New 8x16 Font  OFF -> ON"; "Code Page  (not reported) -> 17" for a value
// the printer did not tell), then each bank only the wanted side knows
// ("SW5  not read -> 123").
std::vector<std::string> DifferenceLines(const Differences& differences,
                                         const std::array<std::string, catalog::kSwitchCount>& labelsAfter,
                                         const PrinterSettings& wanted);

// The banks as they are after a change: the wanted value where there is
// one, else the current one.
std::array<std::optional<int>, 6> BanksAfter(const PrinterSettings& current,
                                             const PrinterSettings& wanted);

}  // namespace settings
