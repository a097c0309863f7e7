#pragma once

// Test helpers for device handles: a pseudo-terminal standing in for the
// printer (the handle opens its slave, the test speaks for the printer on its
// master), and the count of descriptors the process holds.

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "links/device_handle.h"

namespace testpty {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

inline std::span<const std::byte> AsBytes(std::string_view text) { return std::as_bytes(std::span(text)); }

inline int OpenDescriptorCount() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

inline int MillisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

class Pty {
 public:
  Pty() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128];
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0 ||
        ::ptsname_r(master_, name, sizeof name) != 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    slavePath_ = name;
  }
  ~Pty() { Pull(); }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  const std::string& slavePath() const { return slavePath_; }

  // The printer answers.
  void Send(std::string_view bytes) {
    if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      throw std::runtime_error("pty write");
    }
  }

  // What the printer has received: up to count bytes, waiting at most limit.
  std::string ReceiveWithin(std::size_t count, std::chrono::milliseconds limit = 2s) {
    std::string got;
    const auto deadline = Clock::now() + limit;
    while (got.size() < count) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, MillisecondsUntil(deadline)) <= 0 || (p.revents & POLLIN) == 0) break;
      char buffer[256];
      const ssize_t n = ::read(master_, buffer, std::min(sizeof buffer, count - got.size()));
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }

  // True once bytes sent by the printer wait on the slave side, checked through
  // a second opener of the slave.
  bool SlaveHasInputWithin(std::chrono::milliseconds limit = 2s) const {
    const int fd = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    pollfd p{fd, POLLIN, 0};
    const bool ready = ::poll(&p, 1, static_cast<int>(limit.count())) > 0 && (p.revents & POLLIN) != 0;
    ::close(fd);
    return ready;
  }

  // The printer is unplugged: the slave side hangs up.
  void Pull() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1;
  std::string slavePath_;
};

// Reads from the handle until something arrives or limit runs out; the count of
// the read that ended it (0 at the limit, -1 on failure).
inline int ReadWithin(links::DeviceHandle& handle, std::span<std::byte> buffer, std::chrono::milliseconds limit = 2s) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    const int n = handle.Read(buffer);
    if (n != 0 || Clock::now() >= deadline) return n;
    std::this_thread::sleep_for(1ms);
  }
}

}  // namespace testpty
