// The watchdog, the failure routine and the worker's guard, against the
// recording front end (no printer needed).
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "operations/connection.h"
#include "operations/operation_controller.h"
#include "operations/watchdog.h"
#include "tests/operations/flow_recording_port.h"

namespace {

using namespace std::chrono_literals;
using flowtest::RecordingPort;
using operations::event::Control;

using Trace = testsupport::CapturingTrace;

std::shared_ptr<operations::OperationState> MakeState(std::shared_ptr<RecordingPort> port,
                                                      std::shared_ptr<Trace> trace,
                                                      const std::filesystem::path& portMapFolder = {}) {
  operations::OperationSetup setup;
  setup.front = std::move(port);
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
  for (int tick = 1; tick <= 7; ++tick) operations::WatchdogTick(*state);
  EXPECT_TRUE(port->Boxes().empty());
  operations::WatchdogTick(*state);
  operations::WatchdogTick(*state);  // a tick queued before the disarm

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
  for (int tick = 1; tick <= 8; ++tick) operations::WatchdogTick(*state);
  EXPECT_TRUE(trace->Lines().empty());
  EXPECT_EQ(port->Boxes().size(), 1u);
}

TEST_F(Watchdog, AUsbPrinterNotOpenedHasItsOwnMessageAndReason) {
  const struct {
    operations::OutcomeKind kind;
    const char* text;
    const char* reason;  // none of its own: nothing answered
  } cases[] = {{operations::OutcomeKind::UsbPrinterNotOpened, "Open usb FAILED", ""},
               {operations::OutcomeKind::ReadFailed, "Read software switch FAILED",
                "Nothing answered within the time allowed."}};
  for (const auto& c : cases) {
    auto p = std::make_shared<RecordingPort>();
    auto s = MakeState(p, trace);
    operations::ArmWatchdog(*s);
    operations::OperationFailed(*s, c.kind);
    ASSERT_EQ(p->Boxes().size(), 1u);
    EXPECT_EQ(p->Boxes()[0].text, c.text);
    EXPECT_EQ(p->Boxes()[0].caption, "WARNING");
    auto lock = p->Lock();
    ASSERT_EQ(p->ends.size(), 1u);
    EXPECT_EQ(p->ends[0].outcome.kind, c.kind);
    EXPECT_EQ(p->ends[0].outcome.reason, c.reason);
    EXPECT_FALSE(p->ends[0].reading.has_value());
  }
}

TEST_F(Watchdog, TwoFailurePathsOfOneReadShowOneBox) {
  // The worker's failure and the watchdog's last tick, racing.
  for (int round = 0; round < 200; ++round) {
    operations::ArmWatchdog(*state);
    state->WaitCounter = 7;
    std::thread worker([&] { operations::OperationFailed(*state); });
    operations::WatchdogTick(*state);
    worker.join();
    ASSERT_EQ(port->Boxes().size(), static_cast<std::size_t>(round + 1));
  }
}

TEST_F(Watchdog, FailureRoutineRestoresTheIdleWindow) {
  for (const auto& [control, enabled] : {std::pair{Control::Write, true}, std::pair{Control::SelfTest, true},
                                         std::pair{Control::Read, false}, std::pair{Control::PortList, false}}) {
    port->Tell(operations::event::ControlEnabled{control, enabled});
  }
  port->Tell(operations::event::ProgressSet{35});
  operations::ArmWatchdog(*state);
  operations::OperationFailed(*state);
  auto lock = port->Lock();
  EXPECT_TRUE(port->controls[Control::Read]);
  EXPECT_FALSE(port->controls[Control::Write]);
  EXPECT_FALSE(port->controls[Control::SelfTest]);
  EXPECT_FALSE(port->controls[Control::FontTest]);
  EXPECT_TRUE(port->controls[Control::PortList]);
  EXPECT_EQ(port->progressPosition, 0);
  ASSERT_EQ(port->ends.size(), 1u);
  EXPECT_EQ(port->ends[0].outcome.kind, operations::OutcomeKind::ReadFailed);
}

TEST_F(Watchdog, FlowCannotClaimAWatchdogThatAlreadyFailedTheRead) {
  operations::ArmWatchdog(*state);
  operations::OperationFailed(*state);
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
  controller.StartWorker({operations::Operation::Read, ports.Connection(), {}});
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
    operations::ConnectThread worker(state, {operations::Operation::Read, ports.Connection(), {}}, count);
    worker.Start();
  }
  // The window let go of the state and of the worker; the worker ends its
  // operation on the state it holds, then frees it.
  ASSERT_TRUE(count->WaitIdle(5s));
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(port->Boxes().size(), 1u);
}

}  // namespace
