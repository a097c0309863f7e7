#include "links/tcp_probe.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace links {

namespace {

using Clock = std::chrono::steady_clock;

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Waits for `events` until `deadline`; the events that came, 0 when none.
short WaitUntil(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd p{fd, events, 0};
    const int r = ::poll(&p, 1, static_cast<int>(std::clamp<long long>(left, 0, INT_MAX)));
    if (r < 0 && errno == EINTR) continue;
    return r > 0 ? p.revents : 0;
  }
}

bool ConnectWithin(int fd, std::uint32_t address, std::uint16_t port, Clock::time_point deadline) {
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(port);
  peer.sin_addr.s_addr = htonl(address);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) return true;
  if (errno != EINPROGRESS) return false;
  if ((WaitUntil(fd, POLLOUT, deadline) & POLLOUT) == 0) return false;
  int error = 0;
  socklen_t length = sizeof error;
  return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

bool SendAll(int fd, std::span<const std::uint8_t> bytes, Clock::time_point deadline) {
  while (!bytes.empty()) {
    if ((WaitUntil(fd, POLLOUT, deadline) & POLLOUT) == 0) return false;
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (sent <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(sent));
  }
  return true;
}

}  // namespace

std::vector<std::uint8_t> ProbeOnce(std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> request,
                                    std::size_t maxReply, const ProbeTiming& timing, const Pacing& pacing) {
  const Descriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  const int fd = socket.get();
  if (fd < 0 || !ConnectWithin(fd, address, port, Clock::now() + pacing.Scaled(timing.connectBound))) return {};
  const auto sentAt = Clock::now();
  if (!SendAll(fd, request, sentAt + pacing.Scaled(timing.connectBound))) return {};

  std::vector<std::uint8_t> reply(maxReply);
  const auto pauseEnd = sentAt + pacing.Scaled(timing.pause);
  if (timing.replyEnded) {
    while (Clock::now() < pauseEnd) {
      const ssize_t waiting = ::recv(fd, reply.data(), reply.size(), MSG_PEEK | MSG_DONTWAIT);
      if (waiting == 0 || (waiting < 0 && errno != EAGAIN && errno != EINTR)) break;
      if (waiting > 0 && timing.replyEnded(std::span(reply).first(static_cast<std::size_t>(waiting)))) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  } else {
    std::this_thread::sleep_until(pauseEnd);
  }
  if ((WaitUntil(fd, POLLIN, Clock::now() + pacing.Scaled(timing.receiveBound)) & POLLIN) == 0) return {};
  const ssize_t received = ::recv(fd, reply.data(), reply.size(), MSG_DONTWAIT);
  reply.resize(received > 0 ? static_cast<std::size_t>(received) : 0);
  return reply;
}

}  // namespace links
