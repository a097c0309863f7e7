#include "settings/settings_io.h"

namespace settings {

std::string ReadSettingsText(const std::filesystem::path& path) {
  throw FileError(path.string() + ": not implemented yet");
}
void WriteFileAtomically(const std::filesystem::path& path, std::string_view) {
  throw FileError(path.string() + ": not implemented yet");
}

}  // namespace settings
