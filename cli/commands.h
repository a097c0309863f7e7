#pragma once

#include <ostream>
#include <string>

#include "cli/options.h"
#include "cli/stop_flags.h"

namespace cli {

class FleetStop;
class Session;

// Where a command prints, and the session a stop signal closes while one
// runs. Needs a QCoreApplication on this thread for every command but diff.
struct Terminal {
  std::ostream& out;
  std::ostream& err;
  bool errIsTerminal = false;
  bool outIsTerminal = false;
  Session* active = nullptr;
  // While a command handles several printers: it takes a stop signal itself,
  // passes it to every printer's run and waits for them.
  FleetStop* fleet = nullptr;
  // The stop signal that reached one printer's run among several, 0 while
  // none did: its session is closed, and one made later is closed at once.
  int stopped = 0;
  // Set when a command ends with a worker still running: the process must
  // end without waiting for it.
  bool workerStillRunning = false;
  // One printer's run among several, on a thread of its own with nothing
  // else to do: each operation runs within the call, on this thread.
  bool operationsInline = false;
  // The stop signal asked of this command as it shows at once, before the
  // event loop hands it on as `stopped`: a write in flight looks at it.
  StopFlags stopAsked{};
  // While set, a stop signal on one printer is handed to the command, which
  // reports what it got and ends with the signal's status, instead of ending
  // the process at once.
  bool reportsStop = false;
  // The model name and serial number the command's first read got (UTF-8),
  // for the line of one printer among several; empty before a read did.
  std::string modelName{};
  std::string serialNumber{};
};

// The stop signal that reached the command, by either way; 0 when none did.
int StopSignalOf(const Terminal& terminal);

// Each returns the command's exit status (kStatus...).
int RunReadCommand(const Command& command, Terminal& terminal);
int RunBackup(const Command& command, Terminal& terminal);
int RunRestore(const Command& command, Terminal& terminal);
int RunWrite(const Command& command, Terminal& terminal);
int RunDiff(const Command& command, Terminal& terminal);
int RunTestPrint(const Command& command, Terminal& terminal);
int RunInventory(const Command& command, Terminal& terminal);
int RunCheck(const Command& command, Terminal& terminal);
// Runs until a stop signal ends the process; returns only when it cannot listen.
int RunServe(const Command& command, Terminal& terminal);

int RunCommand(const Command& command, Terminal& terminal);

// "swutil-cli: <text>" on standard error, its control bytes escaped (it may
// carry a typed path or a printer's text).
void Complain(Terminal& terminal, const std::string& text);

}  // namespace cli
