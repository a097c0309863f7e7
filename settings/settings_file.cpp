#include "settings/settings_file.h"

namespace settings {

PrinterSettings ParseSettingsFile(std::string_view) { throw ParseError("not implemented yet"); }
std::string FormatSettingsFile(const PrinterSettings&) { return "{}\n"; }
std::string NowRfc3339Utc() { return "1970-01-01T00:00:00Z"; }

}  // namespace settings
