#include "operations/reply_wait.h"

namespace operations {

void WaitUntil(const links::Pacing& pacing, std::chrono::steady_clock::time_point deadline,
               const std::function<bool()>& done, const AwaitBytes& await) {
  while (!done()) {
    const auto now = pacing.Now();
    if (now >= deadline) return;
    // Rounded up: the last wait reaches the deadline.
    await(std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
  }
}

void WaitWithinPause(const links::Pacing& pacing, std::chrono::steady_clock::time_point start,
                     std::chrono::milliseconds pause, const std::function<bool()>& done, const AwaitBytes& await) {
  WaitUntil(pacing, start + pacing.Scaled(pause), done, await);
}

}  // namespace operations
