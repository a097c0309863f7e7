#pragma once

#include <chrono>

namespace links {

// Every fixed pause of the program (the 200 ms after a frame, the 250 ms before
// a device read, the 500 ms watchdog tick, the 10 ms serial poll, ...) goes
// through one Pacing object. The program runs it at scale 1; tests run it
// scaled down so that a 4-second watchdog failure takes milliseconds.
class Pacing {
 public:
  explicit Pacing(double scale = 1.0) : scale_(scale) {}

  // The real duration of a nominal pause; never below 1 ms, so that a scaled
  // timer still fires after its peers in the order the program expects.
  std::chrono::milliseconds Scaled(std::chrono::milliseconds nominal) const;

  // Blocks the calling thread for the scaled duration of `nominal`.
  void Sleep(std::chrono::milliseconds nominal) const;

 private:
  double scale_;
};

}  // namespace links
