#include "links/tcp_client.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "protocol/leading_number.h"

namespace links {
namespace {

constexpr long kHighestPort = 65535;

// poll() on one descriptor for up to `timeout`, resumed after signals.
// Returns poll's result; `revents` holds what happened.
int PollFor(int fd, short events, std::chrono::milliseconds timeout, short& revents) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    pollfd p{fd, events, 0};
    // Rounded up: a wait is never shorter than asked for.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const int r = ::poll(&p, 1, static_cast<int>(std::max<long long>(0, std::min<long long>(left.count(), INT_MAX))));
    if (r < 0 && errno == EINTR) continue;
    revents = p.revents;
    return r;
  }
}

constexpr short kHangUp = POLLRDHUP | POLLHUP | POLLERR;

// A look that found the connection open and nothing waiting this recently
// stands for the check before a send: the printer could as well hang up in
// the moment between that check and the send.
constexpr std::chrono::milliseconds kSeenOpenRecently{1};

// TakeWithin's wait, in whole steps of this.
constexpr std::chrono::milliseconds kTakeBoundStep{10};

timeval TimevalOf(std::chrono::milliseconds time) {
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(time).count();
  return timeval{static_cast<time_t>(micros / 1000000), static_cast<suseconds_t>(micros % 1000000)};
}

// A look's answer from recv(): the count, 0 when nothing waits, -1 when the
// printer has closed the connection or the socket failed.
ssize_t LookResult(ssize_t waiting) {
  if (waiting < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
  return waiting == 0 ? -1 : waiting;
}

}  // namespace

std::string TcpHostText(std::uint32_t address) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", (address >> 24) & 0xFFu, (address >> 16) & 0xFFu,
                (address >> 8) & 0xFFu, address & 0xFFu);
  return text;
}

struct TcpClient::Socket {
  explicit Socket(int descriptor) : fd(descriptor) {}
  ~Socket() { ::close(fd); }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  const int fd;
  // When a look last found the connection open with nothing waiting.
  std::chrono::steady_clock::time_point seenOpenAt{};
  // The receive timeout set on the socket for TakeWithin; none yet.
  std::chrono::milliseconds takeBound{-1};
};

TcpClient::TcpClient(Pacing pacing) : pacing_(pacing) {}

TcpClient::~TcpClient() {
  std::shared_ptr<Socket> socket;
  {
    std::lock_guard lock(mutex_);
    socket.swap(socket_);
  }
  if (socket) ::shutdown(socket->fd, SHUT_RDWR);
}

void TcpClient::SetErrorHandler(ErrorHandler handler) {
  std::lock_guard lock(mutex_);
  onError_ = std::move(handler);
}

void TcpClient::SetRemoteHost(std::string_view host) {
  {
    std::lock_guard lock(mutex_);
    if (host_ == host) return;
    host_ = host;
  }
  Close();
}

void TcpClient::SetRemotePort(std::string_view portText) {
  const std::string port = std::to_string(protocol::LeadingNumber(portText));
  {
    std::lock_guard lock(mutex_);
    if (port_ == port) return;
    port_ = port;
  }
  Close();
}

std::string TcpClient::remoteHost() const {
  std::lock_guard lock(mutex_);
  return host_;
}

std::string TcpClient::remotePort() const {
  std::lock_guard lock(mutex_);
  return port_;
}

void TcpClient::Activate() {
  if (!CurrentSocket()) Connect();
}

bool TcpClient::Connect() {
  if (connected()) return true;
  auto socket = EnsureSocket();
  if (!socket) return false;
  if (ConnectSocket(socket)) return true;
  DropSocket(socket);
  return false;
}

bool TcpClient::connected() {
  const auto socket = CurrentSocket();
  if (!socket || !connected_.load()) return false;
  // A printer that closed the connection since the last call is noticed here
  // without raising the error event, so the next operation simply reconnects.
  short revents = 0;
  if (PollFor(socket->fd, POLLRDHUP, std::chrono::milliseconds(0), revents) > 0 && (revents & kHangUp)) {
    DropSocket(socket);
    return false;
  }
  return true;
}

bool TcpClient::WaitForData(std::chrono::milliseconds timeout) {
  const auto socket = CurrentSocket();
  if (!socket) return false;
  short revents = 0;
  const int r = PollFor(socket->fd, POLLIN | POLLRDHUP, pacing_.Scaled(timeout), revents);
  if (r < 0) {
    Fail(errno);
    return false;
  }
  return r > 0 && (revents & (POLLIN | kHangUp));
}

bool TcpClient::WaitReadable(std::chrono::milliseconds limit) {
  const auto socket = CurrentSocket();
  if (!socket) return false;
  short revents = 0;
  return PollFor(socket->fd, POLLIN | POLLRDHUP, limit, revents) > 0 && (revents & (POLLIN | kHangUp));
}

bool TcpClient::ReplyWaiting(std::chrono::milliseconds limit) {
  const auto socket = CurrentSocket();
  if (!socket) {
    Fail(ENOTCONN);
    return false;
  }
  short revents = 0;
  const int r = PollFor(socket->fd, POLLIN | POLLOUT | POLLRDHUP, pacing_.Scaled(limit), revents);
  if (r < 0) {
    Lost(socket, errno);
    return false;
  }
  // A hang-up counts as waiting: the receive that follows reports it.
  return r > 0 && (revents & (POLLIN | kHangUp));
}

ssize_t TcpClient::Send(const void* data, std::size_t count) {
  const auto socket = CurrentSocket();
  if (!socket || !connected_.load()) {
    Fail(ENOTCONN);
    return -1;
  }
  const bool seenOpen = std::chrono::steady_clock::now() - socket->seenOpenAt < kSeenOpenRecently;
  socket->seenOpenAt = {};
  short revents = 0;
  if (!seenOpen && PollFor(socket->fd, POLLRDHUP, std::chrono::milliseconds(0), revents) > 0 && (revents & kHangUp)) {
    // The printer has closed its end; the bytes would go nowhere.
    Lost(socket, EPIPE);
    return -1;
  }
  const ssize_t sent = ::send(socket->fd, data, count, MSG_NOSIGNAL);
  if (sent < 0) Lost(socket, errno);
  return sent;
}

ssize_t TcpClient::Receive(void* buffer, std::size_t capacity) {
  const auto socket = CurrentSocket();
  if (!socket || !connected_.load()) {
    Fail(ENOTCONN);
    return -1;
  }
  if (capacity == 0) return 0;  // recv() would say 0 too, which reads as a hang-up
  // What is there already is taken without waiting (the quick read looked
  // at it before); only nothing there waits, within the bound.
  const ssize_t ready = ::recv(socket->fd, buffer, capacity, MSG_DONTWAIT);
  if (ready > 0) return ready;
  if (ready == 0) {
    Lost(socket, ECONNRESET);
    return 0;
  }
  if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
    Lost(socket, errno);
    return -1;
  }
  short revents = 0;
  const int r = PollFor(socket->fd, POLLIN, pacing_.Scaled(kReceiveBound), revents);
  if (r < 0) {
    Lost(socket, errno);
    return -1;
  }
  if (r == 0) return kTimedOut;
  const ssize_t received = ::recv(socket->fd, buffer, capacity, 0);
  if (received < 0) Lost(socket, errno);
  if (received == 0) Lost(socket, ECONNRESET);
  return received;
}

ssize_t TcpClient::Peek(void* buffer, std::size_t capacity) {
  const auto socket = CurrentSocket();
  if (!socket || !connected_.load() || capacity == 0) return -1;
  const ssize_t waiting = LookResult(::recv(socket->fd, buffer, capacity, MSG_PEEK | MSG_DONTWAIT));
  if (waiting == 0) socket->seenOpenAt = std::chrono::steady_clock::now();
  return waiting;
}

ssize_t TcpClient::TakeWithin(void* buffer, std::size_t capacity, std::chrono::milliseconds limit) {
  const auto socket = CurrentSocket();
  if (!socket || !connected_.load() || capacity == 0) return -1;
  // One call waits and takes: the socket's receive timeout bounds the wait.
  // Every other receive either does not wait or waits through poll() first,
  // so the timeout changes nothing for them. Taken down to a whole step, the timeout rarely has to
  // be set again for the next request.
  const auto bound = limit / kTakeBoundStep * kTakeBoundStep;
  if (bound.count() > 0 && socket->takeBound != bound) {
    const timeval timeout = TimevalOf(bound);
    if (::setsockopt(socket->fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) != 0) return -1;
    socket->takeBound = bound;
  }
  const ssize_t taken = LookResult(::recv(socket->fd, buffer, capacity, bound.count() > 0 ? 0 : MSG_DONTWAIT));
  if (taken == 0) socket->seenOpenAt = std::chrono::steady_clock::now();
  return taken;
}

void TcpClient::Close() {
  std::shared_ptr<Socket> socket;
  {
    std::lock_guard lock(mutex_);
    socket.swap(socket_);
    connected_ = false;
  }
  // Shutting down also wakes a receive still waiting on another thread; the
  // socket itself is freed when the last call using it returns.
  if (socket && ::shutdown(socket->fd, SHUT_RDWR) != 0 && errno != ENOTCONN) Fail(errno);
}

std::shared_ptr<TcpClient::Socket> TcpClient::CurrentSocket() const {
  std::lock_guard lock(mutex_);
  return socket_;
}

std::shared_ptr<TcpClient::Socket> TcpClient::EnsureSocket() {
  if (auto socket = CurrentSocket()) return socket;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    Fail(errno);
    return nullptr;
  }
  auto socket = std::make_shared<Socket>(fd);
  std::lock_guard lock(mutex_);
  if (!socket_) socket_ = std::move(socket);
  return socket_;
}

bool TcpClient::ConnectSocket(const std::shared_ptr<Socket>& socket) {
  const long port = protocol::LeadingNumber(remotePort());
  sockaddr_in address{};
  address.sin_family = AF_INET;
  if (port < 1 || port > kHighestPort || ::inet_pton(AF_INET, remoteHost().c_str(), &address.sin_addr) != 1) {
    // Port 0, a port beyond 65535 (never wrapped around) or a host that is
    // not a dotted IPv4 address: nothing to connect to.
    Fail(EADDRNOTAVAIL);
    return false;
  }
  address.sin_port = htons(static_cast<std::uint16_t>(port));

  const int fd = socket->fd;
  const int flags = ::fcntl(fd, F_GETFL);
  // Connect without blocking so that the wait is bounded, then go back to
  // blocking mode for the exchange.
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
    Fail(errno);
    return false;
  }
  int error = 0;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    error = errno;
    if (error == EINPROGRESS) {
      short revents = 0;
      const int r = PollFor(fd, POLLOUT, pacing_.Scaled(kConnectBound), revents);
      socklen_t length = sizeof error;
      if (r < 0) {
        error = errno;
      } else if (r == 0) {
        error = ETIMEDOUT;
      } else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
        error = errno;
      }
    }
  }
  if (error == 0 && ::fcntl(fd, F_SETFL, flags) != 0) error = errno;
  if (error == 0) {
    const timeval sendTimeout = TimevalOf(pacing_.Scaled(kSendBound));
    if (::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout) != 0) error = errno;
  }
  if (error != 0) {
    Fail(error);
    return false;
  }
  std::lock_guard lock(mutex_);
  if (socket_ != socket) return false;  // closed from another thread meanwhile
  connected_ = true;
  return true;
}

void TcpClient::Lost(const std::shared_ptr<Socket>& socket, int error) {
  // A failure caused by Close() from another thread is no news.
  if (DropSocket(socket)) Fail(error);
}

bool TcpClient::DropSocket(const std::shared_ptr<Socket>& socket) {
  std::lock_guard lock(mutex_);
  if (socket_ != socket) return false;
  socket_.reset();
  connected_ = false;
  return true;
}

void TcpClient::Fail(int error) {
  ErrorHandler handler;
  {
    std::lock_guard lock(mutex_);
    handler = onError_;
  }
  if (handler) handler(error);
}

}  // namespace links
