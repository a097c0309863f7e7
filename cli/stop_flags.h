#pragma once

#include <atomic>

namespace cli {

// Where a stop asked of a command shows at once, read from any thread: the
// process's stop signal (set by the signal handler itself) and, for one
// printer's run among several, the run's own (set by the fleet). Either
// reaches a write in flight before any event loop hands the stop on.
struct StopFlags {
  const std::atomic<int>* process = nullptr;
  const std::atomic<int>* run = nullptr;

  // The signal asked for, 0 while none was.
  int Signal() const {
    if (run != nullptr && run->load() != 0) return run->load();
    return process != nullptr ? process->load() : 0;
  }
};

}  // namespace cli
