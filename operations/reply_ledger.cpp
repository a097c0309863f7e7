#include "operations/reply_ledger.h"

#include <algorithm>

#include "operations/reply_wait.h"

namespace operations {

ReplyLedger::ReplyLedger(links::Pacing pacing, bool quick, TakeWaiting takeWaiting, AwaitBytes await)
    : pacing_(pacing), quick_(quick), takeWaiting_(std::move(takeWaiting)), await_(std::move(await)) {}

void ReplyLedger::Forget(std::chrono::milliseconds quietFor) {
  std::vector<std::uint8_t> scrap;
  if (quietFor.count() > 0) {
    WaitWithinPause(pacing_, std::chrono::steady_clock::now(), quietFor, [&] {
      scrap.clear();
      return !takeWaiting_(scrap);
    }, await_);
  }
  scrap.clear();
  takeWaiting_(scrap);
  counter_.Reset();
}

void ReplyLedger::Asked() {
  ++asks_;
  askedAt_ = std::chrono::steady_clock::now();
}

void ReplyLedger::Took(std::span<const std::uint8_t> bytes) {
  const int begun = counter_.Count(bytes);
  if (begun > 0) slowestAnswer_ = std::max(slowestAnswer_, std::chrono::steady_clock::now() - askedAt_);
  answers_ += begun;
  if (answers_ > asks_) Suspect("the printer sent bytes after a reply's end");
}

int ReplyLedger::TakeAndCount() {
  std::vector<std::uint8_t> bytes;
  const bool alive = takeWaiting_(bytes);
  const int begun = counter_.Count(bytes);
  return alive ? begun : -1;
}

void ReplyLedger::Suspect(const char* why) {
  if (quick_ && doubt_.empty()) doubt_ = why;
}

bool ReplyLedger::Settle(std::chrono::milliseconds pause) {
  const int owed = std::max(0, asks_ - answers_);
  int arrived = 0;  // answers begun after the pause
  bool alive = true;
  if (owed > 0) {
    WaitWithinPause(pacing_, std::chrono::steady_clock::now(), pause, [&] {
      const int begun = TakeAndCount();
      if (begun < 0) return !(alive = false);
      arrived += begun;
      return arrived >= owed;
    }, await_);
  }
  // What else has come: more than was asked for, or the rest of an answer.
  if (alive) arrived += std::max(0, TakeAndCount());
  // Answers beyond those owed are extra, not late: noise is no lateness.
  const int late = std::min(arrived, owed);
  if (arrived > 0) Suspect(arrived > owed ? "the printer sent more than one reply for one request"
                                          : "a reply came after its pause");
  if (late > 0) sawLateAnswer_ = true;
  // Answers still owed after the wait may yet come and be taken for the next
  // request's. That cannot be ruled out once one came late, or when the one
  // taken may have been an earlier send's; a request never answered at all
  // is a request the printer does not answer.
  const bool mayBeAnEarlierSends = asks_ > 1 && answers_ > 0;
  const bool unattributable = late < owed && (late > 0 || mayBeAnEarlierSends);
  if (unattributable) Suspect(kAnsweredLate);
  asks_ = 0;
  answers_ = 0;
  return doubt_.empty() && !unattributable;
}

bool ReplyLedger::ExpectQuiet(std::chrono::milliseconds pause) {
  // When answers were taken for the wrong requests (a printer that answered
  // one twice, a little late), the last request's own answer is still on its
  // way: it comes within about the time its predecessors took.
  const auto quiet = std::min(pacing_.Scaled(pause), std::max(kQuietAtLeast, std::chrono::ceil<std::chrono::milliseconds>(3 * slowestAnswer_)));
  bool arrived = false;
  WaitWithinPause(links::Pacing(), std::chrono::steady_clock::now(), quiet, [&] {
    std::vector<std::uint8_t> bytes;
    const bool alive = takeWaiting_(bytes);
    arrived = !bytes.empty();
    return arrived || !alive;
  }, await_);
  if (arrived) Suspect("bytes still arrived after the last reply");
  return doubt_.empty();
}

}  // namespace operations
