// The watchdog, the failure routine and the worker's guard, against the
// recording window port (no printer needed).
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "operations/connection.h"
#include "operations/operation_controller.h"
#include "operations/watchdog.h"
#include "tests/operations/flow_recording_port.h"

namespace {

using namespace std::chrono_literals;
using flowtest::RecordingPort;
using operations::Button;

using Trace = testsupport::CapturingTrace;

std::shared_ptr<operations::OperationState> MakeState(std::shared_ptr<RecordingPort> port,
                                                      std::shared_ptr<Trace> trace,
                                                      const std::filesystem::path& portMapFolder = {}) {
  operations::OperationSetup setup;
  setup.port = std::move(port);
  setup.messages = std::make_shared<testsupport::CapturingMessages>();
  setup.trace = std::move(trace);
  setup.pacing = links::Pacing(0.01);
  setup.devices.portMapFolder = portMapFolder;
  return std::make_shared<operations::OperationState>(std::move(setup));
}

// A port map folder in which COM9 leads to no device: opening it fails, and
// the read logs why.
class MissingCom9 {
 public:
  MissingCom9() { std::filesystem::create_symlink(Folder() / "no-such-device", Folder() / "COM9"); }
  std::filesystem::path Folder() const { return temp_.path().toStdString(); }
  static operations::Connection Connection() { return operations::DevicePortConnection{9}; }

 private:
  QTemporaryDir temp_;
};

class Watchdog : public ::testing::Test {
 protected:
  std::shared_ptr<RecordingPort> port = std::make_shared<RecordingPort>();
  std::shared_ptr<Trace> trace = std::make_shared<Trace>();
  std::shared_ptr<operations::OperationState> state = MakeState(port, trace);
};

TEST_F(Watchdog, EighthTickAfterArmingFailsTheReadOnceEvenWithTicksLeftOver) {
  state->DebugTrace = true;
  state->WaitCounter = 5;  // left by an earlier read that began to talk
  operations::ArmWatchdog(*state);
  for (int tick = 1; tick <= 7; ++tick) operations::Timer1Timer(*state);
  EXPECT_TRUE(port->Boxes().empty());
  operations::Timer1Timer(*state);
  operations::Timer1Timer(*state);  // a tick queued before the disarm

  EXPECT_EQ(port->Boxes().size(), 1u);
  EXPECT_FALSE(port->Armed());
  EXPECT_EQ(state->WaitCounter, 0);
  const std::vector<std::string> expected{
      "(Timer1)WattingTimer = 1", "(Timer1)WattingTimer = 2", "(Timer1)WattingTimer = 3",
      "(Timer1)WattingTimer = 4", "(Timer1)WattingTimer = 5", "(Timer1)WattingTimer = 6",
      "(Timer1)WattingTimer = 7", "(Timer1)WattingTimer = 7"};
  EXPECT_EQ(trace->Lines(), expected);
}

TEST_F(Watchdog, TicksAreNotTracedWithoutDebugTrace) {
  operations::ArmWatchdog(*state);
  for (int tick = 1; tick <= 8; ++tick) operations::Timer1Timer(*state);
  EXPECT_TRUE(trace->Lines().empty());
  EXPECT_EQ(port->Boxes().size(), 1u);
}

TEST_F(Watchdog, FailureCodeOneIsTheUsbMessage) {
  const struct {
    int code;
    const char* text;
  } cases[] = {{1, "Open usb FAILED"}, {0, "Read software switch FAILED"}, {-1, "Read software switch FAILED"},
               {14, "Read software switch FAILED"}};
  for (const auto& c : cases) {
    auto p = std::make_shared<RecordingPort>();
    auto s = MakeState(p, trace);
    operations::ArmWatchdog(*s);
    operations::OperationFailed(*s, c.code);
    ASSERT_EQ(p->Boxes().size(), 1u);
    EXPECT_EQ(p->Boxes()[0].text, c.text);
    EXPECT_EQ(p->Boxes()[0].caption, "WARNING");
  }
}

TEST_F(Watchdog, TwoFailurePathsOfOneReadShowOneBox) {
  // The worker's failure and the watchdog's last tick, racing.
  for (int round = 0; round < 200; ++round) {
    operations::ArmWatchdog(*state);
    state->WaitCounter = 7;
    std::thread worker([&] { operations::OperationFailed(*state, 0); });
    operations::Timer1Timer(*state);
    worker.join();
    ASSERT_EQ(port->Boxes().size(), static_cast<std::size_t>(round + 1));
  }
}

TEST_F(Watchdog, FailureRoutineRestoresTheIdleWindow) {
  port->SetButtonEnabled(Button::WriteSW, true);
  port->SetButtonEnabled(Button::SelfTest, true);
  port->SetButtonEnabled(Button::ReadSW, false);
  port->SetPortListEnabled(false);
  port->SetProgressPosition(35);
  operations::ArmWatchdog(*state);
  operations::OperationFailed(*state, 0);
  auto lock = port->Lock();
  EXPECT_TRUE(port->buttons[Button::ReadSW]);
  EXPECT_FALSE(port->buttons[Button::WriteSW]);
  EXPECT_FALSE(port->buttons[Button::SelfTest]);
  EXPECT_FALSE(port->buttons[Button::FontTest]);
  EXPECT_TRUE(port->portListEnabled);
  EXPECT_EQ(port->progressPosition, 0);
}

TEST_F(Watchdog, FlowCannotClaimAWatchdogThatAlreadyFailedTheRead) {
  operations::ArmWatchdog(*state);
  operations::OperationFailed(*state, 0);
  EXPECT_FALSE(operations::ClaimWatchdog(*state));
  operations::ArmWatchdog(*state);
  EXPECT_TRUE(operations::ClaimWatchdog(*state));
  EXPECT_FALSE(port->Armed());
}

TEST(Worker, ExceptionInTheWorkerIsTracedAndFailsTheReadAtOnce) {
  // A window that fails under the log line telling why the port did not
  // open: the worker's guard catches it.
  auto port = std::make_shared<RecordingPort>();
  port->throwOnLogLine = true;
  auto trace = std::make_shared<Trace>();
  const MissingCom9 ports;
  auto state = MakeState(port, trace, ports.Folder());
  operations::OperationController controller(state);
  operations::ArmWatchdog(*state);
  controller.StartWorker({operations::kOperationRead, ports.Connection(), {}});
  ASSERT_TRUE(controller.WaitForWorkers(5s));

  const auto lines = trace->Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "(ConnectThread)enter Execute()"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "the window failed"), lines.end());
  ASSERT_EQ(port->Boxes().size(), 1u);
  EXPECT_EQ(port->Boxes()[0].text, "Read software switch FAILED");
  EXPECT_FALSE(port->Armed());
}

TEST(Worker, ReleasedWorkerFinishesOnItsOwnHoldingTheState) {
  auto port = std::make_shared<RecordingPort>();
  const MissingCom9 ports;
  auto count = std::make_shared<operations::WorkerCount>();
  std::weak_ptr<operations::OperationState> weak;
  {
    auto state = MakeState(port, std::make_shared<Trace>(), ports.Folder());
    weak = state;
    operations::ArmWatchdog(*state);
    operations::ConnectThread worker(state, {operations::kOperationRead, ports.Connection(), {}}, count);
    worker.Start();
  }
  // The window let go of the state and of the worker; the worker ends its
  // operation on the state it holds, then frees it.
  ASSERT_TRUE(count->WaitIdle(5s));
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(port->Boxes().size(), 1u);
}

}  // namespace
