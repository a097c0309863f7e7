// swutil-cli backup: the printer's settings file.
#include "cli/active_session.h"
#include "cli/commands.h"
#include "cli/settings_shown.h"
#include "settings/settings_io.h"

namespace cli {

int RunBackup(const Command& command, Terminal& terminal) {
  ActiveSession active(terminal, command.read);
  Session& session = active.session;
  if (!session.Read()) return kStatusFailed;
  const std::string text = settings::FormatSettingsFile(SettingsShown(session));
  if (!command.output) {
    terminal.out << text;
    return kStatusOk;
  }
  try {
    settings::WriteOutputFile(*command.output, text);
  } catch (const settings::FileError& e) {
    Complain(terminal, e.what());
    return kStatusUsage;
  }
  return kStatusOk;
}

}  // namespace cli
