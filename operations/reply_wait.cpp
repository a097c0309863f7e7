#include "operations/reply_wait.h"

namespace operations {

void WaitWithinPause(const links::Pacing& pacing, std::chrono::steady_clock::time_point start,
                     std::chrono::milliseconds pause, const std::function<bool()>& done, const AwaitBytes& await) {
  const auto deadline = start + pacing.Scaled(pause);
  while (!done()) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return;
    // Rounded up: the last wait reaches the deadline.
    await(std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
  }
}

}  // namespace operations
