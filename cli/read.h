#pragma once

#include <ostream>
#include <string>

#include "cli/options.h"
#include "cli/session.h"

namespace cli {

// Runs "Read Settings" on `session` as the window does, through the same
// operations, and prints the result on `out` (the failure's text goes to the
// session's standard error). kStatusOk, or kStatusFailed.
int RunRead(Session& session, const ReadOptions& options, std::ostream& out);

// Reads every printer of options.targets, each in a child process running
// `program` (this tool) for that one printer; prints one line per printer.
// Needs a QCoreApplication. Returns the exit status of the whole run.
int RunReadFleet(const ReadOptions& options, const std::string& program, std::ostream& out, std::ostream& err,
                 bool errIsTerminal);

}  // namespace cli
