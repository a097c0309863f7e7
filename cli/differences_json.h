#pragma once

#include <array>
#include <string>

#include "catalog/switch_ids.h"
#include "json_doc/json_layout.h"
#include "settings/settings_diff.h"

namespace cli {

// The differences as a JSON array, one object per line DifferenceLines gives,
// in the same order:
//   {"switch": "SW3-1", "before": "ON", "after": "OFF", "meaningAfter": "<label after the change>"}
//   {"value": "Code Page", "before": 36, "after": 17}   ("New 8x16 Font": "ON"/"OFF";
//                                                          before is null when the printer did not tell)
//   {"bank": 5, "before": null, "after": 123}           (a bank only the wanted side knows)
json_doc::Json DifferencesJson(const settings::Differences& differences,
                               const std::array<std::string, catalog::kSwitchCount>& labelsAfter,
                               const settings::PrinterSettings& wanted);

}  // namespace cli
