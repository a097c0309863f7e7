// swutil-cli self-test and font-test: a read, then the window's test print.
#include "cli/active_session.h"
#include "cli/command_json.h"
#include "cli/commands.h"

namespace cli {

int RunTestPrint(const Command& command, Terminal& terminal) {
  const bool selfTest = command.kind == Command::Kind::SelfTest;
  return RunWithDocument(command, terminal, selfTest ? "self-test" : "font-test", [&](CommandDocument& document) {
    // A test print compares nothing and writes no settings.
    document.written = nullptr;
    document.notWritten = nullptr;
    ActiveSession active(terminal, command.read);
    Session& session = active.session;
    if (!session.Read()) return kStatusFailed;
    document.TakePrinter(session.Reading());
    const bool sent = selfTest ? session.SelfTest() : session.FontTest();
    if (!sent) {
      Complain(terminal, "the link to the printer failed during the test print");
      return kStatusFailed;
    }
    return kStatusOk;
  });
}

}  // namespace cli
