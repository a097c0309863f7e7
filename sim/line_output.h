#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string_view>
#include <thread>

namespace sim {

// Lines for a stream that whoever reads it may stop reading (the simulator's
// standard output piped to a pager that is never scrolled, or to `head -1`).
// A thread of its own writes them, so a caller never waits for the reader:
// beyond kBacklogLimit bytes waiting, lines are dropped and counted, and a
// note says how many once there is room again. A reader that has gone (the
// write fails, EPIPE with SIGPIPE ignored) ends the output; later lines are
// dropped.
class LineOutput {
 public:
  static constexpr std::size_t kBacklogLimit = 256 * 1024;
  static constexpr std::chrono::milliseconds kCloseGrace{1000};

  // Writes to `fd`, which stays open and is not owned. Lines wait until
  // Release().
  explicit LineOutput(int fd);
  // Close(kCloseGrace).
  ~LineOutput();
  LineOutput(const LineOutput&) = delete;
  LineOutput& operator=(const LineOutput&) = delete;

  // Queues `line` and a line end; from any thread, never blocks on the stream.
  void Line(std::string_view line);
  // Writes `first` (whole lines, their ends included), then the lines held
  // so far; later lines go out as they come.
  void Release(std::string_view first);
  // Writes what waits for at most `grace`, then gives up on the rest, even
  // on a write that the stream holds up; later lines are dropped.
  void Close(std::chrono::milliseconds grace);
  // Lines dropped so far.
  std::size_t dropped() const;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  std::thread writer_;
};

}  // namespace sim
