#include "operations/reply_wait.h"

#include <algorithm>
#include <thread>

namespace operations {

namespace {
constexpr auto kLookAgain = std::chrono::milliseconds(1);
}  // namespace

void WaitWithinPause(const links::Pacing& pacing, std::chrono::steady_clock::time_point start,
                     std::chrono::milliseconds pause, const std::function<bool()>& done) {
  const auto deadline = start + pacing.Scaled(pause);
  while (!done()) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kLookAgain, deadline - now));
  }
}

}  // namespace operations
