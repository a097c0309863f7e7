#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/printer_core.h"
#include "sim/unique_fd.h"

namespace sim {

// One byte stream the printer talks on, a TCP connection or a pty master,
// in non-blocking mode: what arrives goes to the printer's session, and its
// replies go out when they are due.
class Conversation {
 public:
  enum class Stream { Socket, Terminal };
  // Replies waiting for a peer that does not read are dropped beyond this.
  static constexpr std::size_t kOutboxLimit = 64 * 1024;

  Conversation(PrinterCore& core, UniqueFd fd, Stream stream, std::string name);

  int fd() const { return fd_.get(); }
  const std::string& name() const { return name_; }
  // Reads what is waiting and feeds it to the printer. False when the far
  // end has gone.
  bool ReadAvailable();
  // Sends the replies that are due, as far as the stream takes them. False
  // when the stream failed.
  bool Flush(Clock::time_point now);
  bool wantsWrite() const { return !outbox_.empty(); }
  std::optional<Clock::time_point> nextReplyAt() const { return session_.nextReplyAt(); }
  // Idle: nothing waits to be sent; idle since lastActive(), when a byte last
  // came or went (or the conversation began).
  bool idle() const { return !wantsWrite() && !nextReplyAt(); }
  Clock::time_point lastActive() const { return lastActive_; }
  // The printer hangs up here: it has decided to, and everything is sent.
  bool hangUpDue() const { return session_.hangUpDue() && outbox_.empty(); }
  // Forgets a half-read frame and every reply not yet sent.
  void Reset();

 private:
  PrinterCore& core_;
  UniqueFd fd_;
  Stream stream_;
  std::string name_;
  Session session_;
  std::vector<std::uint8_t> outbox_;
  Clock::time_point lastActive_ = Clock::now();
};

}  // namespace sim
