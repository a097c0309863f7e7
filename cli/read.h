#pragma once

#include <ostream>

#include "cli/options.h"
#include "cli/session.h"

namespace cli {

// Runs "Read Settings" on `session` as the window does, through the same
// operations, and prints the result on `out` (the failure's text goes to the
// session's standard error). kStatusOk, or kStatusFailed.
int RunRead(Session& session, const ReadOptions& options, std::ostream& out);

}  // namespace cli
