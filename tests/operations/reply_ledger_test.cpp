// The ledger that tells which answer belongs to which request, fed from a
// script of what "arrives" at each look at the link.
#include "operations/reply_ledger.h"

#include <gtest/gtest.h>

#include <deque>
#include <thread>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using operations::ReplyLedger;

std::vector<std::uint8_t> BytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// A link on which each look finds the next scripted bytes (then nothing).
struct ScriptedLink {
  std::deque<std::string> arrivals;
  int looks = 0;
  ReplyLedger::TakeWaiting Take() {
    return [this](std::vector<std::uint8_t>& into) {
      ++looks;
      if (!arrivals.empty()) {
        const auto bytes = BytesOf(arrivals.front());
        arrivals.pop_front();
        into.insert(into.end(), bytes.begin(), bytes.end());
      }
      return true;
    };
  }
  // Bytes arrive only at looks: a brief sleep between them.
  operations::AwaitBytes Await() {
    return [](std::chrono::milliseconds limit) { std::this_thread::sleep_for(std::min(limit, std::chrono::milliseconds(1))); };
  }
};

struct SettleCase {
  const char* what;
  int asks;
  std::string tookInPause;             // what the read took for the request
  std::deque<std::string> afterwards;  // what later looks find
  operations::Settled settled;
  const char* why;                     // why it is unattributed
  std::vector<std::string> answers;    // the request's answers, whole
};

using operations::Settled;

const SettleCase kSettleCases[] = {
    {"one answer to one ask", 1, std::string("_160\0", 5), {}, Settled::Clean, "", {std::string("_160\0", 5)}},
    {"fill after the answer is no answer", 1, std::string("_160\0\0\0", 7), {}, Settled::Clean, "",
     {std::string("_160\0", 5)}},
    {"silent request", 1, "", {}, Settled::Owed, "", {}},
    {"asked four times, never answered", 4, "", {}, Settled::Owed, "", {}},
    {"the same answer twice in the pause", 1, std::string("_8\0_8\0", 6), {}, Settled::Unattributed,
     "the printer sent 2 answers to one request", {std::string("_8\0", 3), std::string("_8\0", 3)}},
    {"an answer trailing the reply", 1, std::string("_8\0", 3), {std::string("_0\0", 3)}, Settled::Unattributed,
     "the printer sent 2 answers to one request", {std::string("_8\0", 3), std::string("_0\0", 3)}},
    {"the answer comes after the pause, before the next request", 1, "", {std::string("_8\0", 3)}, Settled::Clean, "",
     {std::string("_8\0", 3)}},
    {"asked twice, the second answer late", 2, std::string("_8\0", 3), {"", std::string("_8\0", 3)}, Settled::Clean,
     "", {std::string("_8\0", 3), std::string("_8\0", 3)}},
    {"asked twice, one answer: still owed", 2, std::string("_8\0", 3), {}, Settled::Owed, "", {std::string("_8\0", 3)}},
    {"the rest of an overlong answer", 1, "_7777", {std::string("7777\0", 5)}, Settled::Clean, "",
     {std::string("_77777777\0", 10)}},
    {"an answer that never ends", 1, "_7777", {}, Settled::Unattributed, "an answer did not end within its pause",
     {}},
};

TEST(ReplyLedger, SettlesEachRequestByTheAnswersItGot) {
  const links::Pacing pacing(0.05);
  for (const SettleCase& c : kSettleCases) {
    SCOPED_TRACE(c.what);
    ScriptedLink link{c.afterwards};
    ReplyLedger ledger(pacing, link.Take(), link.Await());
    for (int ask = 0; ask < c.asks; ++ask) ledger.Asked();
    ledger.Took(BytesOf(c.tookInPause));
    EXPECT_EQ(ledger.Settle(200ms), c.settled);
    EXPECT_EQ(ledger.Why(), c.why);
    std::vector<std::string> answers;
    for (const auto& answer : ledger.Answers()) answers.emplace_back(answer.begin(), answer.end());
    EXPECT_EQ(answers, c.answers);
  }
}

TEST(ReplyLedger, ARequestAnsweredOnceInTimeCostsNoWait) {
  ScriptedLink link;
  ReplyLedger ledger(links::Pacing(1.0), link.Take(), link.Await());
  const auto start = std::chrono::steady_clock::now();
  for (int request = 0; request < 20; ++request) {
    ledger.Asked();
    ledger.Took(BytesOf(std::string("_1\0", 3)));
    ASSERT_TRUE(ledger.Answered());
    ASSERT_EQ(ledger.Settle(200ms), Settled::Clean);
  }
  // One look per request for what came after it, no waiting for more.
  EXPECT_EQ(link.looks, 20);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 200ms);
}

// After its last reply the quick read waits for quiet three times as long
// as its slowest answer took (here 10 ms, so 30 ms), not the whole pause.
TEST(ReplyLedger, TheQuickReadEndsOnlyWhenNothingMoreArrives) {
  const links::Pacing pacing(1.0);
  for (const bool late : {false, true}) {
    ScriptedLink link;
    if (late) link.arrivals = {"", "", std::string("_3\0", 3)};
    ReplyLedger ledger(pacing, link.Take(), link.Await());
    ledger.Asked();
    std::this_thread::sleep_for(10ms);
    ledger.Took(BytesOf(std::string("_3\0", 3)));
    ASSERT_EQ(ledger.Settle(200ms), Settled::Clean);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ledger.ExpectQuiet(200ms), !late);
    EXPECT_EQ(ledger.Why(), late ? "bytes still arrived after the last answer" : "");
    if (!late) {
      EXPECT_LT(std::chrono::steady_clock::now() - start, 200ms);
    }
  }
}

TEST(ReplyLedger, BytesFromBeforeTheReadBelongToNoRequest) {
  // What waits when the read begins; with a quiet time, also the stragglers
  // of a read just thrown away.
  const struct {
    std::deque<std::string> arrivals;
    std::chrono::milliseconds quietFor;
  } cases[] = {{{std::string("_5\0_6", 5)}, 0ms}, {{std::string("_5\0", 3), "", "", std::string("_6\0", 3)}, 200ms}};
  for (const auto& c : cases) {
    ScriptedLink link{c.arrivals};
    ReplyLedger ledger(links::Pacing(0.05), link.Take(), link.Await());
    ledger.Forget(c.quietFor);
    ledger.Asked();
    ledger.Took(BytesOf(std::string("_1\0", 3)));
    EXPECT_EQ(ledger.Settle(200ms), Settled::Clean) << c.quietFor.count();
    EXPECT_EQ(ledger.Why(), "");
  }
}

}  // namespace
