#include "links/tcp_probe.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace links {

namespace {

using Clock = std::chrono::steady_clock;

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// One exchange under way. Each stage ends by its deadline at the latest.
struct Exchange {
  enum class Stage { Connecting, Sending, Pausing, Receiving };

  std::size_t index = 0;  // of its address
  Descriptor socket{-1};
  Stage stage = Stage::Connecting;
  Clock::time_point deadline;
  Clock::time_point pauseEnd;
  std::size_t sent = 0;
  std::vector<std::uint8_t> reply;
};

class ProbeLoop {
 public:
  ProbeLoop(std::span<const std::uint32_t> addresses, const ProbeRequest& request, const ProbeTiming& timing,
            const Pacing& pacing, std::size_t inFlight)
      : addresses_(addresses), request_(request), timing_(timing), pacing_(pacing),
        inFlight_(std::max<std::size_t>(1, inFlight)), replies_(addresses.size()) {}

  std::vector<std::vector<std::uint8_t>> Run() {
    // Every exchange ends by its last deadline, and a new one starts only in
    // place of one that ended, so the loop ends.
    while (next_ < addresses_.size() || !active_.empty()) {
      StartMore();
      if (active_.empty()) continue;
      Wait();
      Expire();
    }
    return std::move(replies_);
  }

 private:
  void StartMore() {
    while (active_.size() < inFlight_ && next_ < addresses_.size()) {
      Descriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
      if (socket.get() < 0) {
        // Out of descriptors with exchanges under way: this address waits
        // for one of them to end rather than being passed over.
        if ((errno == EMFILE || errno == ENFILE) && !active_.empty()) return;
        ++next_;
        continue;
      }
      const std::size_t index = next_++;
      sockaddr_in peer{};
      peer.sin_family = AF_INET;
      peer.sin_port = htons(request_.port);
      peer.sin_addr.s_addr = htonl(addresses_[index]);
      const bool connected = ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0;
      if (!connected && errno != EINPROGRESS && errno != EINTR) continue;
      Exchange exchange;
      exchange.index = index;
      exchange.socket = std::move(socket);
      exchange.deadline = Clock::now() + pacing_.Scaled(timing_.connectBound);
      exchange.reply.reserve(request_.maxReply);
      active_.push_back(std::move(exchange));
      if (connected && !Connected(active_.back())) active_.pop_back();
    }
  }

  static short Events(const Exchange& exchange) {
    switch (exchange.stage) {
      case Exchange::Stage::Connecting:
      case Exchange::Stage::Sending:
        return POLLOUT;
      case Exchange::Stage::Pausing:
      case Exchange::Stage::Receiving:
        return POLLIN;
    }
    return 0;
  }

  // One poll over every exchange, until the first deadline at the latest;
  // then each exchange handles what came for it.
  void Wait() {
    polled_.clear();
    auto first = Clock::time_point::max();
    for (const Exchange& exchange : active_) {
      const bool full = exchange.reply.size() >= request_.maxReply;
      // A full reply is not read further: its socket sits out the rest of the pause.
      polled_.push_back(pollfd{full ? -1 : exchange.socket.get(), Events(exchange), 0});
      first = std::min(first, exchange.deadline);
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(first - Clock::now()).count();
    const int ready = ::poll(polled_.data(), polled_.size(), static_cast<int>(std::clamp<long long>(left, 0, INT_MAX)));
    if (ready <= 0) return;  // EINTR included: the deadlines are looked at next
    // Ended exchanges leave from the back, so those before stay in place.
    for (std::size_t i = active_.size(); i-- > 0;) {
      if (polled_[i].revents != 0 && !Handle(active_[i], polled_[i].revents)) Finish(i);
    }
  }

  // False when the exchange has ended.
  bool Handle(Exchange& exchange, short revents) {
    switch (exchange.stage) {
      case Exchange::Stage::Connecting: {
        int error = 0;
        socklen_t length = sizeof error;
        if ((revents & POLLOUT) == 0 || ::getsockopt(exchange.socket.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 ||
            error != 0) {
          return false;
        }
        return Connected(exchange);
      }
      case Exchange::Stage::Sending:
        return Send(exchange);
      case Exchange::Stage::Pausing:
      case Exchange::Stage::Receiving:
        return Receive(exchange);
    }
    return false;
  }

  bool Connected(Exchange& exchange) {
    const auto sentAt = Clock::now();
    exchange.stage = Exchange::Stage::Sending;
    exchange.deadline = sentAt + pacing_.Scaled(timing_.connectBound);
    exchange.pauseEnd = sentAt + pacing_.Scaled(timing_.pause);
    return Send(exchange);
  }

  bool Send(Exchange& exchange) {
    const auto rest = request_.bytes.subspan(exchange.sent);
    const ssize_t sent = ::send(exchange.socket.get(), rest.data(), rest.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    if (sent <= 0 && !rest.empty()) return false;
    exchange.sent += static_cast<std::size_t>(std::max<ssize_t>(sent, 0));
    if (exchange.sent < request_.bytes.size()) return true;
    exchange.stage = Exchange::Stage::Pausing;
    exchange.deadline = exchange.pauseEnd;
    return true;
  }

  // Takes what has come, up to the reply's limit. The pause goes on for more
  // unless the reply has ended (when the timing looks for that); the wait
  // after the pause ends with the first bytes, as one receive.
  bool Receive(Exchange& exchange) {
    const std::size_t had = exchange.reply.size();
    exchange.reply.resize(request_.maxReply);
    const ssize_t received =
        ::recv(exchange.socket.get(), exchange.reply.data() + had, request_.maxReply - had, MSG_DONTWAIT);
    exchange.reply.resize(had + static_cast<std::size_t>(std::max<ssize_t>(received, 0)));
    if (received < 0) return errno == EAGAIN || errno == EINTR;
    if (received == 0) return false;  // the far end closed: nothing more can come
    if (exchange.stage == Exchange::Stage::Receiving) return false;
    return !(timing_.replyEnded && timing_.replyEnded(exchange.reply));
  }

  // Moves the exchanges whose deadline has passed on, or ends them.
  void Expire() {
    const auto now = Clock::now();
    for (std::size_t i = active_.size(); i-- > 0;) {
      Exchange& exchange = active_[i];
      if (exchange.deadline > now) continue;
      if (exchange.stage == Exchange::Stage::Pausing && exchange.reply.empty()) {
        exchange.stage = Exchange::Stage::Receiving;
        exchange.deadline = now + pacing_.Scaled(timing_.receiveBound);
        continue;
      }
      Finish(i);
    }
  }

  // The exchange's reply is what it took by now; its socket is closed.
  void Finish(std::size_t i) {
    Exchange& exchange = active_[i];
    if (!exchange.reply.empty()) replies_[exchange.index] = std::move(exchange.reply);
    if (i + 1 != active_.size()) std::swap(exchange, active_.back());
    active_.pop_back();
  }

  std::span<const std::uint32_t> addresses_;
  const ProbeRequest& request_;
  const ProbeTiming& timing_;
  const Pacing& pacing_;
  std::size_t inFlight_;
  std::vector<std::vector<std::uint8_t>> replies_;
  std::vector<Exchange> active_;
  std::vector<pollfd> polled_;
  std::size_t next_ = 0;
};

}  // namespace

std::vector<std::vector<std::uint8_t>> ProbeEach(std::span<const std::uint32_t> addresses, const ProbeRequest& request,
                                                 const ProbeTiming& timing, const Pacing& pacing, std::size_t inFlight) {
  return ProbeLoop(addresses, request, timing, pacing, inFlight).Run();
}

}  // namespace links
