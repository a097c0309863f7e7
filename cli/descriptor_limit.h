#pragma once

#include <ostream>

namespace cli {

// Descriptors one printer handled at the same time holds: its connection,
// its thread's event loop, and room for what a link opens on the way.
inline constexpr int kDescriptorsPerPrinter = 4;
// Descriptors the process opens after its printers have started, beyond
// those open when it counts them: an output file, its temporary file and
// folder, a settings file, and room for the libraries.
inline constexpr int kDescriptorsLater = 8;

// The descriptors the process keeps for itself: those open now (standard
// streams, the stop signals' pipe, the libraries' own), counted, plus
// kDescriptorsLater.
int DescriptorsKept();

// How many printers the process may handle at the same time within its hard
// limit on open files.
int JobsTheLimitAllows();

// Raises the soft limit on open files to what `jobs` printers at the same
// time need, within the hard limit. Returns the jobs that fit: `jobs`, or
// fewer when the hard limit is lower, which is then said on `err`.
int RaiseDescriptorLimit(int jobs, std::ostream& err);

}  // namespace cli
