#pragma once

#include <ostream>

namespace cli {

// Descriptors one printer handled at the same time holds: its connection,
// its thread's event loop, and room for what a link opens on the way.
inline constexpr int kDescriptorsPerPrinter = 4;
// Descriptors the process keeps for itself (standard streams, files, the
// stop signals' pipe, the libraries' own).
inline constexpr int kDescriptorsKept = 64;

// How many printers the process may handle at the same time within its hard
// limit on open files.
int JobsTheLimitAllows();

// Raises the soft limit on open files to what `jobs` printers at the same
// time need, within the hard limit. Returns the jobs that fit: `jobs`, or
// fewer when the hard limit is lower, which is then said on `err`.
int RaiseDescriptorLimit(int jobs, std::ostream& err);

}  // namespace cli
