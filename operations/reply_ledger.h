#pragma once

// Which reply belongs to which request. A printer answers its requests in
// order, one answer each: '_', the text, NUL (noise from another device ends
// at a NUL too; NULs between answers are fill). A read counts the answers
// that begin in the bytes it takes against the requests it sends, so that it
// knows when an answer is still owed and could be taken for the next
// request's, and when the printer sent more than it was asked for.

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "links/pacing.h"
#include "operations/reply_wait.h"
#include "protocol/replies.h"

namespace operations {

// Why a read fails when the printer answered so late that its answers may
// be taken for other requests'.
inline constexpr char kAnsweredLate[] = "the printer answered late; its values may belong to other requests";

// The shortest the quick read waits for quiet after its last reply: room for
// a busy machine to take up what has already been sent.
inline constexpr std::chrono::milliseconds kQuietAtLeast{5};

class ReplyLedger {
 public:
  // Appends what has arrived to `into` without waiting; false when the link failed.
  using TakeWaiting = std::function<bool(std::vector<std::uint8_t>& into)>;

  // `quick`: the read goes on as soon as a reply has ended, and then any
  // byte it cannot attribute with certainty makes it doubtful.
  ReplyLedger(links::Pacing pacing, bool quick, TakeWaiting takeWaiting, AwaitBytes await);

  // Drops what arrived before the read began; it belongs to no request of
  // it. With `quietFor`, also what arrives within that time: the stragglers
  // of a read just thrown away.
  void Forget(std::chrono::milliseconds quietFor = std::chrono::milliseconds(0));
  // The current request goes out (again).
  void Asked();
  // Bytes the read took for the current request within its pause.
  void Took(std::span<const std::uint8_t> bytes);
  // Ends the current request, before the next goes out or the read ends.
  // When answers are owed, waits for them, bounded by `pause`; then takes
  // (and drops) whatever else has come. False when the read must stop: a
  // quick read became doubtful (Doubt() says why), or answers are still owed
  // after an answer came late or after a request asked again got an answer
  // that may have been an earlier send's, so that a later answer could be
  // taken for the next request's (kAnsweredLate). A failed link is left to
  // the caller to notice.
  bool Settle(std::chrono::milliseconds pause);
  // The quick read, after its last request: nothing more may come while an
  // answer still on its way could: for three times as long as the slowest
  // answer of the read took from its request (at least kQuietAtLeast), never
  // longer than `pause`. False when something did (Doubt() says so).
  bool ExpectQuiet(std::chrono::milliseconds pause);

  // Why the quick read's replies cannot be trusted; empty while they can.
  const std::string& Doubt() const { return doubt_; }
  // Whether any answer of this read came after its pause.
  bool SawLateAnswer() const { return sawLateAnswer_; }

 private:
  // Takes what has arrived; the answers that begin in it, or -1 when the link failed.
  int TakeAndCount();
  void Suspect(const char* why);

  const links::Pacing pacing_;
  const bool quick_;
  TakeWaiting takeWaiting_;
  AwaitBytes await_;
  protocol::AnswerCounter counter_;
  std::chrono::steady_clock::time_point askedAt_{};
  std::chrono::steady_clock::duration slowestAnswer_{};  // from its request's last send
  int asks_ = 0;     // sends of the current request
  int answers_ = 0;  // answers begun since it was first sent
  bool sawLateAnswer_ = false;
  std::string doubt_;
};

}  // namespace operations
