#include "links/device_handle.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "links/input_wait.h"

namespace links {
namespace {

using Clock = std::chrono::steady_clock;

// A purge of a printer node reads and drops what waits; a device that keeps
// sending must not hold the purge forever.
constexpr std::size_t kPurgeDropLimit = 16 * 1024;

constexpr short kBroken = POLLERR | POLLHUP | POLLNVAL;

// Milliseconds left until deadline for poll(), rounded up so that a wait
// never ends just short of it; 0 once it has passed.
int MillisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

// One poll of fd for the given events; the returned revents are 0 when
// nothing happened within timeoutMs, and carry POLLERR when poll failed.
short PollFor(int fd, short events, int timeoutMs) {
  pollfd p{fd, events, 0};
  int r = 0;
  do {
    r = ::poll(&p, 1, timeoutMs);
  } while (r < 0 && errno == EINTR);
  if (r < 0) return POLLERR;
  return r == 0 ? 0 : p.revents;
}

bool NotATerminal(int error) { return error == ENOTTY || error == EINVAL; }

}  // namespace

DeviceHandle::DeviceHandle(Pacing pacing) : pacing_(pacing) {}

DeviceHandle::~DeviceHandle() { Close(); }

void DeviceHandle::Adopt(int fd) {
  std::lock_guard lock(mutex_);
  if (fd == fd_.load()) return;
  CloseLocked();
  fd_.store(fd < 0 ? -1 : fd);
}

void DeviceHandle::Close() {
  std::lock_guard lock(mutex_);
  CloseLocked();
}

void DeviceHandle::CloseLocked() {
  const int fd = fd_.exchange(-1);
  if (fd >= 0) ::close(fd);  // also drops a serial port's flock
}

bool DeviceHandle::CloseFailed() {
  CloseLocked();
  return false;
}

bool DeviceHandle::Write(std::span<const std::byte> bytes) {
  std::lock_guard lock(mutex_);
  const int fd = fd_.load();
  if (fd < 0) return false;
  const auto deadline = Clock::now() + pacing_.Scaled(kWriteLimit);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return CloseFailed();
    // The device's queue is full: wait for room, within the limit.
    const int left = MillisecondsUntil(deadline);
    if (left == 0) return false;
    if ((PollFor(fd, POLLOUT, left) & kBroken) != 0) return CloseFailed();
  }
  return true;
}

int DeviceHandle::Read(std::span<std::byte> buffer) {
  std::lock_guard lock(mutex_);
  const int fd = fd_.load();
  if (fd < 0) return -1;
  // A hung-up terminal reads as empty rather than failing: ask poll first, so
  // that an unplugged device is told apart from a quiet one.
  const short events = PollFor(fd, POLLIN, 0);
  if ((events & kBroken) != 0) {
    CloseLocked();
    return -1;
  }
  if ((events & POLLIN) == 0 || buffer.empty()) return 0;
  const ssize_t n = ::read(fd, buffer.data(), std::min(buffer.size(), kReadLimit));
  if (n >= 0) return static_cast<int>(n);
  if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return 0;
  CloseLocked();
  return -1;
}

void DeviceHandle::AwaitInput(std::chrono::milliseconds limit) const {
  // A descriptor closed meanwhile ends the wait at once, or at worst (its
  // number taken again) the limit does; the read after it finds the handle
  // closed.
  links::AwaitInput(fd_.load(), limit);
}

bool DeviceHandle::WaitForCompletion() {
  std::lock_guard lock(mutex_);
  const int fd = fd_.load();
  if (fd < 0) return false;
  const auto deadline = Clock::now() + pacing_.Scaled(kCompletionLimit);
  for (;;) {
    int queued = 0;
    if (::ioctl(fd, TIOCOUTQ, &queued) == 0) {
      // A terminal gives no event when its output queue runs empty: look again
      // shortly, until it has or the limit is reached.
      if (queued == 0) return true;
      const int left = MillisecondsUntil(deadline);
      if (left == 0) return false;
      ::poll(nullptr, 0, std::min(left, 2));
      continue;
    }
    if (errno == EINTR) continue;
    if (!NotATerminal(errno)) return CloseFailed();
    // A printer node: it is writable again once the last write has gone out.
    const short events = PollFor(fd, POLLOUT, MillisecondsUntil(deadline));
    if ((events & kBroken) != 0) return CloseFailed();
    return (events & POLLOUT) != 0;
  }
}

bool DeviceHandle::Purge() {
  std::lock_guard lock(mutex_);
  const int fd = fd_.load();
  if (fd < 0) return false;
  if (::tcflush(fd, TCIOFLUSH) == 0) return true;
  if (!NotATerminal(errno)) return CloseFailed();
  // A printer node has no queues to flush: read and drop what is waiting.
  std::byte dropped[kReadLimit];
  for (std::size_t total = 0; total < kPurgeDropLimit;) {
    const short events = PollFor(fd, POLLIN, 0);
    if ((events & kBroken) != 0) return CloseFailed();
    if ((events & POLLIN) == 0) break;
    const ssize_t n = ::read(fd, dropped, sizeof dropped);
    if (n > 0) {
      total += static_cast<std::size_t>(n);
      continue;
    }
    if (n == 0 || errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) break;
    return CloseFailed();
  }
  return true;
}

}  // namespace links
