#include "cli/settings_file_input.h"

#include "settings/settings_io.h"

namespace cli {

std::optional<settings::PrinterSettings> LoadSettingsFile(const std::filesystem::path& path, Terminal& terminal) {
  try {
    return settings::ParseSettingsFile(settings::ReadSettingsText(path));
  } catch (const settings::FileError& e) {
    Complain(terminal, e.what());
  } catch (const settings::ParseError& e) {
    Complain(terminal, path.string() + ": " + e.what());
  }
  return std::nullopt;
}

}  // namespace cli
