// Closing the window while a read runs: the window is left alone, nothing
// crashes, and the program does not wait for the worker.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/window_rig.h"

namespace flowtest {
namespace {

using namespace std::chrono_literals;

class WindowClose : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::Faults faults;
    faults.replyDelay = 20ms;  // a slow printer: the read takes a while
    printer.core.SetFaults(faults);
    rig.Start();
    rig.UseTcp(printer);
    rig.Click(rig.C().BTN_ReadSW);
    ASSERT_TRUE(WindowRig::RunUntil([&] { return rig.Log().size() >= 3; }));
  }
  SimPrinter printer{"KR-5400"};
  WindowRig rig;
};

TEST_F(WindowClose, NoWindowChangeIsMadeForTheWorkerOnceClosed) {
  rig.form->close();
  const auto log = rig.Log();
  const int progress = rig.C().ProgressBar1->value();

  // Closing also closed the connection under the worker, which then ends
  // its read; the closed window sees none of it.
  ASSERT_TRUE(WindowRig::RunUntil([&] { return !rig.form->Operations().WorkerRunning(); }));
  EXPECT_FALSE(rig.form->TcpClient1().connected());
  EXPECT_EQ(rig.Log(), log);
  EXPECT_EQ(rig.C().ProgressBar1->value(), progress);
  EXPECT_EQ(rig.C().TXT_KRInfoHoursPowered->text(), "");
  EXPECT_FALSE(rig.C().BTN_WriteSW->isEnabled());
  EXPECT_TRUE(rig.messages.Boxes().empty());
}

TEST_F(WindowClose, DestroyedWindowDoesNotWaitForTheWorkerWhichEndsOnItsOwn) {
  std::weak_ptr<operations::OperationState> state = rig.form->State().shared_from_this();
  rig.form->close();
  rig.form.reset();
  // Still running: closing did not wait for it.
  EXPECT_FALSE(state.expired());
  EXPECT_TRUE(WindowRig::RunUntil([&] { return state.expired(); }));
  EXPECT_TRUE(rig.messages.Boxes().empty());
}

}  // namespace
}  // namespace flowtest
