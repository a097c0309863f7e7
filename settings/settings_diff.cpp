#include "settings/settings_diff.h"

namespace settings {

bool Differences::empty() const { return switches.empty() && language.empty() && unknownBanks.empty(); }
Differences Compare(const PrinterSettings&, const PrinterSettings&) { return {}; }
WritePlan PlanWrite(const PrinterSettings&, const PrinterSettings&) { return {}; }
std::string DescribeSwitchDifference(const SwitchDifference&, const std::string&) { return {}; }

}  // namespace settings
