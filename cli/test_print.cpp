// swutil-cli self-test and font-test: a read, then the window's test print.
#include "cli/active_session.h"
#include "cli/commands.h"

namespace cli {

int RunTestPrint(const Command& command, Terminal& terminal) {
  ActiveSession active(terminal, command.read);
  Session& session = active.session;
  if (!session.Read()) return kStatusFailed;
  const bool sent = command.kind == Command::Kind::SelfTest ? session.SelfTest() : session.FontTest();
  if (!sent) {
    Complain(terminal, "the link to the printer failed during the test print");
    return kStatusFailed;
  }
  return kStatusOk;
}

}  // namespace cli
