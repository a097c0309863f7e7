#pragma once

#include <QSocketNotifier>

#include <atomic>
#include <functional>
#include <memory>

namespace cli {

// SIGINT, SIGTERM and SIGHUP, handled on the UI thread. The handler itself
// only writes the signal's number to a pipe; a notifier on the pipe's other
// end runs `onSignal` with it from the event loop. While an object lives the
// three signals no longer end the process by themselves; its destruction
// gives them back their default action.
class StopSignals {
 public:
  explicit StopSignals(std::function<void(int)> onSignal);
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The exit status for a stop by `signal`: 128 + its number.
  static int ExitStatus(int signal) { return 128 + signal; }
  // The last of the three signals caught, 0 before any: set by the handler
  // itself, so a thread busy with a write sees it before the event loop runs.
  static const std::atomic<int>& Caught();

 private:
  int pipe_[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier_;
  std::function<void(int)> onSignal_;
};

}  // namespace cli
