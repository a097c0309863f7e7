#pragma once

#include <chrono>
#include <memory>

namespace links {

// Where the program's time comes from: the machine's steady clock, or a
// test's virtual clock that moves only when something waits on it, so that a
// test of timing gives the same result however busy the machine is.
class PaceClock {
 public:
  virtual ~PaceClock() = default;
  virtual std::chrono::steady_clock::time_point Now() = 0;
  // Blocks (or moves virtual time) for `duration`, or longer.
  virtual void SleepFor(std::chrono::milliseconds duration) = 0;
};

// Every fixed pause of the program (the 200 ms after a frame, the 250 ms before
// a device read, the 500 ms watchdog tick, the 10 ms serial poll, ...) goes
// through one Pacing object. The program runs it at scale 1; tests run it
// scaled down so that a 4-second watchdog failure takes milliseconds.
class Pacing {
 public:
  explicit Pacing(double scale = 1.0, std::shared_ptr<PaceClock> clock = nullptr) : scale_(scale), clock_(std::move(clock)) {}

  // The real duration of a nominal pause; never below 1 ms, so that a scaled
  // timer still fires after its peers in the order the program expects.
  std::chrono::milliseconds Scaled(std::chrono::milliseconds nominal) const;

  // Blocks the calling thread for the scaled duration of `nominal`.
  void Sleep(std::chrono::milliseconds nominal) const;

  // The time by this pacing's clock.
  std::chrono::steady_clock::time_point Now() const;
  // The clock a test gave, or none: the machine's.
  const std::shared_ptr<PaceClock>& VirtualClock() const { return clock_; }

  // The same pacing with every pause `factor` times as long: a read asks a
  // printer that may only be slow once more, with more time.
  Pacing Slower(double factor) const { return Pacing(scale_ * factor, clock_); }

 private:
  double scale_;
  std::shared_ptr<PaceClock> clock_;
};

}  // namespace links
