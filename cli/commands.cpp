#include "cli/commands.h"

#include "cli/active_session.h"
#include "cli/read.h"
#include "catalog/terminal_text.h"

namespace cli {

int RunReadCommand(const Command& command, Terminal& terminal) {
  ActiveSession active(terminal, command.read);
  return RunRead(active.session, command.read, terminal.out);
}

void Complain(Terminal& terminal, const std::string& text) {
  terminal.err << "swutil-cli: " << catalog::TerminalSafe(text) << '\n';
  terminal.err.flush();
}

int RunCommand(const Command& command, Terminal& terminal) {
  switch (command.kind) {
    case Command::Kind::Read:
      return RunReadCommand(command, terminal);
    case Command::Kind::Backup:
      return RunBackup(command, terminal);
    case Command::Kind::Restore:
      return RunRestore(command, terminal);
    case Command::Kind::Write:
      return RunWrite(command, terminal);
    case Command::Kind::Diff:
      return RunDiff(command, terminal);
    case Command::Kind::SelfTest:
    case Command::Kind::FontTest:
      return RunTestPrint(command, terminal);
    case Command::Kind::Help:
      terminal.out << command.helpText;
      return kStatusOk;
  }
  return kStatusUsage;
}

}  // namespace cli
