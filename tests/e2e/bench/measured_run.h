#pragma once

// A program run as a child process and measured: wall time, the CPU it and
// the children it waited for used, and the peak memory of its process tree.

#include <chrono>
#include <string>
#include <vector>

namespace bench {

struct Measured {
  bool ended = false;   // exited by itself within the limit
  int status = -1;      // its exit status
  double seconds = 0;   // from start to exit
  double cpuSeconds = 0;  // user + system, its own and its waited-for children's
  long peakKb = 0;      // the most its process tree held (resident), each process's peak added up
  std::string out;      // its standard output
  std::string err;      // its standard error
};

// Runs `argv` (the program looked up on PATH) and waits for it at most
// `limit`; a run still going then is killed with its process group. With
// `sampleTree`, the peak resident memory of it and its descendants is looked
// at every 10 ms while it runs (which costs this process some CPU beside the
// child).
Measured RunMeasured(const std::vector<std::string>& argv, std::chrono::seconds limit, bool sampleTree = false);

// From now on SIGINT, SIGTERM and SIGHUP first kill the process group of the
// run under way and remove `leftover` (when not empty; kept, not copied),
// then end this process as the signal would.
void EndRunsOnSignals(const char* leftover);

}  // namespace bench
