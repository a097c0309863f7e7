#include "operations/reply_ledger.h"

#include <algorithm>
#include <utility>

#include "protocol/command_codec.h"

namespace operations {

namespace {

std::string AnswersToRequest(int answers, int sends) {
  return "the printer sent " + std::to_string(answers) + " answers to " +
         (sends == 1 ? std::string("one request") : std::to_string(sends) + " sends of one request");
}

}  // namespace

ReplyLedger::ReplyLedger(links::Pacing pacing, TakeWaiting takeWaiting, AwaitBytes await)
    : pacing_(std::move(pacing)), takeWaiting_(std::move(takeWaiting)), await_(std::move(await)) {}

bool ReplyLedger::Forget(std::chrono::milliseconds quietFor) {
  std::vector<std::uint8_t> scrap;
  bool quiet = true;
  if (quietFor.count() > 0) {
    // Until nothing has come for `quietFor`: the answers a pass thrown away
    // still owed come one after another, and each would be taken for a
    // request of this read.
    const auto giveUp = pacing_.Now() + kQuietTries * pacing_.Scaled(quietFor);
    auto quietSince = pacing_.Now();
    bool alive = true;
    WaitUntil(pacing_, giveUp, [&] {
      scrap.clear();
      if (!(alive = takeWaiting_(scrap))) return true;
      if (!scrap.empty()) quietSince = pacing_.Now();
      return pacing_.Now() - quietSince >= pacing_.Scaled(quietFor);
    }, await_);
    // A link that failed is the read's failure, which its next call reports.
    quiet = !alive || pacing_.Now() - quietSince >= pacing_.Scaled(quietFor);
  }
  scrap.clear();
  takeWaiting_(scrap);
  stream_.Reset();
  if (!quiet) Unattributed("the printer kept sending after the read before it was thrown away");
  return quiet;
}

void ReplyLedger::Asked() {
  if (settled_) {
    settled_ = false;
    asks_ = 0;
    begun_ = 0;
    answers_.clear();
    firstAnswerAfter_ = {};
  }
  ++asks_;
  askedAt_ = pacing_.Now();
}

void ReplyLedger::Took(std::span<const std::uint8_t> bytes) {
  const int begun = stream_.Feed(bytes);
  if (begun > 0) {
    const auto after = pacing_.Now() - askedAt_;
    slowestAnswer_ = std::max(slowestAnswer_, after);
    if (begun_ == 0) firstAnswerAfter_ = std::chrono::duration_cast<std::chrono::milliseconds>(after);
  }
  begun_ += begun;
  for (Answer& answer : stream_.TakeEnded()) answers_.push_back(std::move(answer));
}

bool ReplyLedger::HeaderSeen() const {
  const auto header = [](const Answer& answer) { return !answer.empty() && answer[0] == protocol::kReplyHeader; };
  return std::any_of(answers_.begin(), answers_.end(), header) || (stream_.InAnswer() && header(stream_.Unended()));
}

bool ReplyLedger::TakeArrived() {
  std::vector<std::uint8_t> bytes;
  const bool alive = takeWaiting_(bytes);
  Took(bytes);
  return alive;
}

Settled ReplyLedger::Settle(std::chrono::milliseconds pause) {
  settled_ = true;
  const auto waiting = [&] { return begun_ < asks_ || stream_.InAnswer(); };
  bool alive = true;
  if (waiting()) {
    WaitWithinPause(pacing_, pacing_.Now(), pause, [&] {
      alive = TakeArrived();
      return !alive || !waiting();
    }, await_);
  }
  // What else has come within the window: more than was asked for, or fill.
  if (alive) TakeArrived();
  if (begun_ > asks_) return Unattributed(AnswersToRequest(begun_, asks_));
  if (stream_.InAnswer()) return Unattributed("an answer did not end within its pause");
  return begun_ < asks_ ? Settled::Owed : Settled::Clean;
}

bool ReplyLedger::ExpectQuiet(std::chrono::milliseconds pause) {
  // Whatever arrives now was asked by nobody: the last request's answer, or
  // a trailing reply, the printer sent after it.
  const auto quiet = std::min(pacing_.Scaled(pause), std::max(kQuietAtLeast, std::chrono::ceil<std::chrono::milliseconds>(3 * slowestAnswer_)));
  bool arrived = false;
  WaitUntil(pacing_, pacing_.Now() + quiet, [&] {
    std::vector<std::uint8_t> bytes;
    const bool alive = takeWaiting_(bytes);
    arrived = !bytes.empty();
    return arrived || !alive;
  }, await_);
  if (arrived) Unattributed("bytes still arrived after the last answer");
  return !arrived;
}

Settled ReplyLedger::Unattributed(std::string why) {
  if (why_.empty()) why_ = std::move(why);
  return Settled::Unattributed;
}

}  // namespace operations
