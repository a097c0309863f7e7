#include "links/pacing.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace links {

std::chrono::milliseconds Pacing::Scaled(std::chrono::milliseconds nominal) const {
  if (nominal.count() <= 0) return std::chrono::milliseconds(0);
  const auto scaled = static_cast<long long>(std::llround(static_cast<double>(nominal.count()) * scale_));
  return std::chrono::milliseconds(std::max<long long>(1, scaled));
}

void Pacing::Sleep(std::chrono::milliseconds nominal) const {
  const auto d = Scaled(nominal);
  if (d.count() <= 0) return;
  if (clock_) {
    clock_->SleepFor(d);
  } else {
    std::this_thread::sleep_for(d);
  }
}

std::chrono::steady_clock::time_point Pacing::Now() const {
  return clock_ ? clock_->Now() : std::chrono::steady_clock::now();
}

}  // namespace links
