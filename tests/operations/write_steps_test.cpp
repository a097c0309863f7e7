// The write's steps under a stop: nothing before the unlock, only the owed
// lock after it, never a step begun after the stop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "operations/write_flows.h"
#include "protocol/frame_names.h"

namespace {

using operations::WriteStep;

std::vector<WriteStep> FourSteps() {
  return {{{protocol::MakeUnlock()}, 0, {}},
          {{protocol::MakeCodePageWrite(17)}, 0, {}},
          {{protocol::MakeBankWrite(3, 60, protocol::LinkKind::Tcp)}, 3, {}},
          {{protocol::MakeLock()}, 0, {}}};
}

TEST(WriteSteps, AStopSendsOnlyTheLockOwedAndBeginsNoOtherStep) {
  const struct {
    std::size_t stopBefore;  // the step the stop comes before; 4: after the last
    std::vector<std::string> sent;
    bool whole;
  } cases[] = {
      {0, {}, false},
      {1, {"unlock", "lock"}, false},
      {2, {"unlock", "code page 17", "lock"}, false},
      {3, {"unlock", "code page 17", "SW3 = 60", "lock"}, true},
      {4, {"unlock", "code page 17", "SW3 = 60", "lock"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stopBefore);
    std::vector<std::string> sent;
    std::size_t done = 0;
    const bool whole = operations::SendWriteSteps(
        FourSteps(),
        [&](const protocol::Frame& frame) {
          sent.push_back(protocol::FrameName(frame));
          return true;
        },
        [&](const WriteStep&, bool) { ++done; }, [&] { return done >= c.stopBefore; });
    EXPECT_EQ(sent, c.sent);
    EXPECT_EQ(whole, c.whole);
  }
}

}  // namespace
