#pragma once

#include <chrono>
#include <ostream>
#include <string>

#include "cli/options.h"
#include "links/pacing.h"

namespace cli {

// The longest a read may take before the tool gives up on it: the read's
// own pauses at their longest (a slow model over a device handle that
// answers nothing) fit well within the paced part; the rest covers the
// links' own bounds on connecting and receiving, which are not paced.
std::chrono::milliseconds ReadBound(const links::Pacing& pacing);

struct ReadExit {
  int status = 0;  // 0 read, 1 the read failed
  // The bound ran out with the worker still running: the caller must end the
  // process without waiting for it (as closing the window does).
  bool workerStillRunning = false;
};

// Runs "Read Settings" as the window does, through the same operations, and
// prints the result on `out` (the failure's text on `err`). Needs a
// QCoreApplication on this thread and runs its event loop until the read has
// ended or ReadBound ran out. `errIsTerminal`: draw the progress bar on `err`.
ReadExit RunRead(const ReadOptions& options, std::ostream& out, std::ostream& err, bool errIsTerminal);

// Reads every printer of options.targets, each in a child process running
// `program` (this tool) for that one printer; prints one line per printer.
// Needs a QCoreApplication. Returns the exit status of the whole run.
int RunReadFleet(const ReadOptions& options, const std::string& program, std::ostream& out, std::ostream& err,
                 bool errIsTerminal);

}  // namespace cli
