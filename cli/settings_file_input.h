#pragma once

#include <filesystem>
#include <optional>

#include "cli/commands.h"
#include "settings/settings_file.h"

namespace cli {

// The settings file at `path`, read and checked; nothing when it is refused
// (missing, unreadable, too large, not a settings file, a code page or
// character set the window's lists do not have), which is said on standard
// error.
std::optional<settings::PrinterSettings> LoadSettingsFile(const std::filesystem::path& path, Terminal& terminal);

}  // namespace cli
