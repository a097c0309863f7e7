/*
 * Serves TCP clients of one PrinterCore. The constructor binds the listener and then starts a
 * ServiceThread that runs ServeConversations, which calls back through hooks to accept connections
 * and to report dropped ones. `conversations_` belongs to that thread while it runs, so Restart
 * touches it only after resetting `thread_`. The two counters are atomic so that other threads can
 * read them meanwhile.
 */
#include "sim/tcp_transport.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdexcept>
#include <sys/socket.h>
#include <system_error>

namespace sim {
namespace {

constexpr int kBacklog = 8;

std::string PeerName(const sockaddr_in& peer) {
  char text[INET_ADDRSTRLEN] = "?";
  ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
  return std::string(text) + ":" + std::to_string(ntohs(peer.sin_port));
}

}  // namespace

TcpTransport::TcpTransport(PrinterCore& core, const std::string& host, std::uint16_t port,
                           std::chrono::milliseconds idleTimeout)
    : core_(core), host_(host), port_(port), idleTimeout_(idleTimeout) {
  Listen();
  Start();
}

// The thread's function uses `this`, the listener and the conversations, so it has to go before
// any of them.
TcpTransport::~TcpTransport() { thread_.reset(); }

void TcpTransport::Restart() {
  // The thread goes first because its loop uses everything cleared below. The old listener must be
  // closed before Listen() binds, or the port would still be taken. `accepted_` is left alone and
  // counts on across restarts.
  thread_.reset();
  conversations_.clear();
  // clear() does not pass through the `dropped` hook, so the count is reset by hand.
  open_ = 0;
  listener_.reset();
  core_.Restart();
  Listen();
  Start();
}

void TcpTransport::Listen() {
  sockaddr_in bound{};
  bound.sin_family = AF_INET;
  bound.sin_port = htons(port_);
  if (::inet_pton(AF_INET, host_.c_str(), &bound.sin_addr) != 1) {
    throw std::invalid_argument("not an IPv4 address: " + host_);
  }
  // Non-blocking, so that accepting a client that has already gone returns at once and does not
  // hold up the thread that serves all the others.
  UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd) throw SystemError("socket");
  const int on = 1;
  // The same port again after Restart(), while old connections linger.
  ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0) {
    throw SystemError("cannot listen on " + address());
  }
  if (::listen(fd.get(), kBacklog) != 0) throw SystemError("listen");
  socklen_t length = sizeof bound;
  if (::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&bound), &length) != 0) throw SystemError("getsockname");
  // With port 0 the system has picked one by now. Storing it makes address() show the real port
  // and lets Restart() bind the same one: asked for 0 and given 40123, it listens on 40123 from
  // then on.
  port_ = ntohs(bound.sin_port);
  listener_ = std::move(fd);
  core_.Log("listening on " + address());
}

void TcpTransport::Start() {
  ServeHooks hooks;
  hooks.listenFd = listener_.get();
  hooks.accept = [this] { Accept(); };
  hooks.hangUp = [](Conversation&) { return true; };
  hooks.dropped = [this](const Conversation& c, const char* why) {
    core_.Log("connection " + c.name() + " closed: " + why);
    --open_;
  };
  hooks.idleTimeout = idleTimeout_;
  // The lambda holds its own copy of `hooks`, since the local one ends with this function.
  thread_ = std::make_unique<ServiceThread>(
      [this, hooks](int stopFd) { ServeConversations(stopFd, conversations_, hooks); });
}

void TcpTransport::Accept() {
  sockaddr_in peer{};
  socklen_t length = sizeof peer;
  UniqueFd fd(::accept4(listener_.get(), reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC));
  if (!fd) return;  // the peer gave up before we took it
  // Each reply leaves when it is due, as a printer sends it, not when the
  // client's acknowledgement releases it: a reply repeated a few
  // milliseconds later must not wait for the client's next request.
  const int noDelay = 1;
  ::setsockopt(fd.get(), IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
  const std::string name = PeerName(peer);
  // DropOldestIdle runs only when the limit is reached. With eight open, the newcomer replaces an
  // idle one; if all eight are busy, returning closes the new socket through `fd`.
  if (conversations_.size() >= kMaxConnections && !DropOldestIdle(name)) {
    core_.Log("connection " + name + " refused: too many connections, none of them idle");
    return;
  }
  conversations_.push_back(std::make_unique<Conversation>(core_, std::move(fd), Conversation::Stream::Socket, name));
  ++open_;
  ++accepted_;
  core_.Log("connection " + name + " accepted");
}

bool TcpTransport::DropOldestIdle(const std::string& newcomer) {
  const auto oldest = std::min_element(conversations_.begin(), conversations_.end(), [](const auto& a, const auto& b) {
    // Idle ones first, the longest idle of them first.
    if (a->idle() != b->idle()) return a->idle();
    return a->lastActive() < b->lastActive();
  });
  // The order puts a busy connection first only when none is idle, so this one test covers them
  // all.
  if (oldest == conversations_.end() || !(*oldest)->idle()) return false;
  core_.Log("connection " + (*oldest)->name() + " closed: idle the longest, making room for " + newcomer);
  conversations_.erase(oldest);
  // Erasing here bypasses the `dropped` hook, which would otherwise lower the count.
  --open_;
  return true;
}

}  // namespace sim
