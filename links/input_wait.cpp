#include "links/input_wait.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "links/serial_platform.h"

namespace links {

void AwaitInput(int fd, std::chrono::milliseconds limit) {
  if (limit.count() <= 0) return;
  if (fd >= 0) {
    pollfd p{fd, POLLIN, 0};
    const int r = ::poll(&p, 1, static_cast<int>(std::min<std::chrono::milliseconds::rep>(limit.count(), 1 << 30)));
    // Woken by input, by the limit, or by a signal: the caller looks again.
    if (r == 0 || (r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0) || (r < 0 && errno == EINTR)) return;
  }
  std::this_thread::sleep_for(std::min(limit, std::chrono::milliseconds(1)));
}

void SerialPlatform::AwaitInput(std::chrono::milliseconds limit) { links::AwaitInput(-1, limit); }

}  // namespace links
