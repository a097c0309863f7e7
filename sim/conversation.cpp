#include "sim/conversation.h"

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace sim {
namespace {

constexpr std::size_t kReadSize = 4096;
constexpr int kReadsPerTurn = 16;  // then the other conversations get their turn

}  // namespace

Conversation::Conversation(PrinterCore& core, UniqueFd fd, Stream stream, std::string name)
    : core_(core), fd_(std::move(fd)), stream_(stream), name_(std::move(name)), session_(core) {}

bool Conversation::ReadAvailable() {
  std::uint8_t buffer[kReadSize];
  for (int turn = 0; turn < kReadsPerTurn; ++turn) {
    const ssize_t n = ::read(fd_.get(), buffer, sizeof buffer);
    if (n > 0) {
      lastActive_ = Clock::now();
      session_.Feed(std::span(buffer, static_cast<std::size_t>(n)), lastActive_);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
  return true;
}

bool Conversation::Flush(Clock::time_point now) {
  const auto due = session_.TakeDueReplies(now);
  if (outbox_.size() + due.size() > kOutboxLimit) {
    core_.Log(name_ + ": peer is not reading, " + std::to_string(due.size()) + " reply bytes dropped");
  } else {
    outbox_.insert(outbox_.end(), due.begin(), due.end());
  }
  while (!outbox_.empty()) {
    const ssize_t n = stream_ == Stream::Socket
                          ? ::send(fd_.get(), outbox_.data(), outbox_.size(), MSG_NOSIGNAL | MSG_DONTWAIT)
                          : ::write(fd_.get(), outbox_.data(), outbox_.size());
    if (n > 0) {
      lastActive_ = now;
      outbox_.erase(outbox_.begin(), outbox_.begin() + n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
  return true;
}

void Conversation::Reset() {
  session_.Reset();
  outbox_.clear();
}

}  // namespace sim
