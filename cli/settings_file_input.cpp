#include "cli/settings_file_input.h"

#include "settings/settings_io.h"

namespace cli {

std::optional<settings::PrinterSettings> LoadSettingsFile(const std::filesystem::path& path, Terminal& terminal) {
  try {
    settings::PrinterSettings file = settings::ParseSettingsFile(settings::ReadSettingsText(path));
    // A value the lists cannot show would leave the write without it and
    // the verify blaming the printer: refused here, as the window refuses it.
    if (const std::string fault = settings::LanguageOffTheLists(file.language); !fault.empty()) {
      Complain(terminal, path.string() + ": " + fault);
      return std::nullopt;
    }
    return file;
  } catch (const settings::FileError& e) {
    Complain(terminal, e.what());
  } catch (const settings::ParseError& e) {
    Complain(terminal, path.string() + ": " + e.what());
  }
  return std::nullopt;
}

}  // namespace cli
