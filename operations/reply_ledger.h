#pragma once

// Which answer belongs to which request. The printer's answers carry no
// request number: '_', the text, NUL answers whatever was asked last, or
// what was asked before, or nothing (noise from another device ends at a NUL
// too; NULs between answers are fill). So a read proves whose every answer
// is instead of guessing it from when it came:
// - each request has a window, from its first send to the next request's;
//   exactly one answer per send may arrive in it, and every answer must end
//   in it;
// - a request that got fewer answers than it was sent is owed: its answer
//   may only be late, and would then be taken for a later request's. The
//   read asks the model name, whose answer it knows, before anything else
//   (SettleRequest in read_passes.h): the printer answers in order, so that
//   window holds the owed answer if one comes, and the name alone if none;
// - every read ends with that check too, so a stream shifted by any number
//   of answers at any lateness cannot end a read as if it were clean.
// No decision rests on how long something took: a thread that wakes late
// only lets more bytes into the window it was judging, and those are counted.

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

// How the reason of a read whose answers could not be attributed begins;
// what was seen follows.
inline constexpr char kUnattributed[] = "the printer's answers cannot be matched to their requests: ";

// The shortest the quick read waits for quiet after its last reply: room for
// a busy machine to take up what has already been sent.
inline constexpr std::chrono::milliseconds kQuietAtLeast{5};
// How many quiet times a read waits, at most, for a printer to fall quiet
// after a read thrown away.
inline constexpr int kQuietTries = 20;

// How a request ended.
enum class Settled {
  Clean,         // one answer for every send, each whole
  Owed,          // fewer answers than sends: a silence still to be proven
  Unattributed,  // more answers than sends, or one that never ended
};

class ReplyLedger {
 public:
  using Answer = protocol::AnswerStream::Answer;
  // Appends what has arrived to `into` without waiting; false when the link failed.
  using TakeWaiting = std::function<bool(std::vector<std::uint8_t>& into)>;

  ReplyLedger(links::Pacing pacing, TakeWaiting takeWaiting, AwaitBytes await);

  // Drops what arrived before the read began; it belongs to no request of
  // it. With `quietFor`, also what arrives until nothing has come for that
  // long (at most kQuietTries times it): the stragglers of a read just
  // thrown away. False (unattributed) when the printer never fell quiet.
  bool Forget(std::chrono::milliseconds quietFor = std::chrono::milliseconds(0));
  // The current request goes out (again); the first send after a request
  // was settled begins the next request.
  void Asked();
  // Bytes the read took within the current request's window.
  void Took(std::span<const std::uint8_t> bytes);
  // Every send of the current request has had an answer end: the quick
  // read goes on.
  bool Answered() const { return static_cast<int>(answers_.size()) >= asks_; }
  // An answer of the current request begins with '_'.
  bool HeaderSeen() const;
  // Ends the current request, before the next goes out or the read ends:
  // waits (bounded by `pause`) for answers owed and for the end of one
  // begun, then takes whatever else has come. A failed link is left to the
  // caller to notice.
  Settled Settle(std::chrono::milliseconds pause);
  // The answers of the request settled last, whole, in the order they came.
  const std::vector<Answer>& Answers() const { return answers_; }
  // The quick read, after its last request: nothing more may come while an
  // answer still on its way could: for three times as long as the slowest
  // answer of the read took from its request (at least kQuietAtLeast), never
  // longer than `pause`. False when something did (Why() says so).
  bool ExpectQuiet(std::chrono::milliseconds pause);

  // The read cannot tell whose an answer is, for the reason given (the
  // first reason is kept). Gives Settled::Unattributed.
  Settled Unattributed(std::string why);
  // Why the read is unattributed; empty while it is not.
  const std::string& Why() const { return why_; }
  // The last send of the current request.
  std::chrono::steady_clock::time_point AskedAt() const { return askedAt_; }
  // How long after its request's last send the first answer of the request
  // settled last was seen.
  std::chrono::milliseconds FirstAnswerAfter() const { return firstAnswerAfter_; }

 private:
  // Takes what has arrived into the current request; false when the link failed.
  bool TakeArrived();

  const links::Pacing pacing_;
  TakeWaiting takeWaiting_;
  AwaitBytes await_;
  protocol::AnswerStream stream_;
  std::chrono::steady_clock::time_point askedAt_{};
  std::chrono::steady_clock::duration slowestAnswer_{};  // from its request's last send
  std::chrono::milliseconds firstAnswerAfter_{};
  int asks_ = 0;     // sends of the current request
  int begun_ = 0;    // answers begun since it was first sent
  bool settled_ = true;
  std::vector<Answer> answers_;
  std::string why_;
};

}  // namespace operations
