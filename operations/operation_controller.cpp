#include "operations/operation_controller.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>
#include <variant>

#include "operations/device_access.h"
#include "operations/tcp_link.h"
#include "operations/test_prints.h"
#include "operations/watchdog.h"
#include "operations/write_flows.h"

namespace operations {

namespace {

// A test print on the UI thread: its failure is shown; an exception also
// leaves a trace.
template <class Print>
void GuardedTestPrint(OperationState& state, Operation operation, const char* tag, Print print) {
  TestPrintResult printed = TestPrintResult::Failed;
  try {
    printed = print();
  } catch (const std::exception& e) {
    state.TraceLine(std::string(tag) + e.what());
  }
  ShowTestPrintOutcome(state, operation, printed);
}

// Counts an operation that runs on the UI thread for as long as it runs.
class UiThreadOperation {
 public:
  explicit UiThreadOperation(int& running) : running_(++running) {}
  ~UiThreadOperation() { --running_; }
  UiThreadOperation(const UiThreadOperation&) = delete;
  UiThreadOperation& operator=(const UiThreadOperation&) = delete;

 private:
  int& running_;
};

}  // namespace

OperationController::OperationController(std::shared_ptr<OperationState> state) : state_(std::move(state)) {}

OperationController::~OperationController() = default;

void OperationController::Read(const Connection& connection) {
  OperationState& state = *state_;
  FrontEnd& front = state.Front();
  front.Tell(event::LogCleared{});
  front.Tell(event::ProgressStepSet{5});
  ArmWatchdog(state);
  front.Tell(event::Busy{});
  state.LinkErrorFlag = false;
  state.ModelKind = 0;
  state.HasBank6 = false;
  state.SetFailureReason({});
  front.Tell(event::ProgressSet{0});

  if (const auto* tcp = std::get_if<TcpConnection>(&connection)) {
    TakeTcpHost(state, *tcp);
    AddressTcpLink(state, *tcp);
  } else if (const auto* serial = std::get_if<SerialPortConnection>(&connection)) {
    ApplySerialLine(state.Comm1, serial->line);
    if (serial->number >= 1) state.Comm1.SetCommPort(static_cast<links::TComPortNumber>(serial->number - 1));
  }

  if (state.LinkErrorFlag) {
    OperationFailed(state);
  } else {
    StartWorker({Operation::Read, connection, {}});
  }
}

void OperationController::Write(const Connection& connection, const WriteValues& values) {
  const UiThreadOperation running(uiThreadOperations_);
  OperationState& state = *state_;
  FrontEnd& front = state.Front();
  // A cancelled write leaves the log of the read as it was.
  if (!front.ConfirmWrite(WriteWarningBox())) return;
  front.Tell(event::LogCleared{});
  state.SetFailureReason({});
  const bool started = std::visit(
      Overloaded{
          [&](const TcpConnection& tcp) {
            ShowWriteOutcome(state, WriteTcp(state, tcp, values));
            return true;
          },
          [&](const SerialPortConnection& serial) {
            if (auto device = TryAcquireDevice(state); !device.owns_lock()) {
              // A test print still has the port open by its path.
              front.Tell(event::WriteEnded{false});
              front.Tell(event::OutcomeShown{{OutcomeKind::WriteNotSent, {}}});
              front.Tell(event::Finished{{OutcomeKind::WriteNotSent, {}}, std::nullopt});
              return false;
            }
            ShowWriteOutcome(state, WriteSerial(state, serial, values));
            return true;
          },
          [&](const UsbConnection&) {
            StartWorker({Operation::Write, connection, values});
            return true;
          },
          [&](const DevicePortConnection&) {
            StartWorker({Operation::Write, connection, values});
            return true;
          },
          [&](const NoConnection&) {
            ShowWriteOutcome(state, false);
            return true;
          },
      },
      connection);
  if (started) front.Tell(event::ControlEnabled{event::Control::Write, false});
}

void OperationController::SelfTest(const Connection& connection) {
  TestPrint(Operation::SelfTest, connection);
}

void OperationController::FontTest(const Connection& connection) {
  TestPrint(Operation::FontTest, connection);
}

void OperationController::TestPrint(Operation operation, const Connection& connection) {
  const UiThreadOperation running(uiThreadOperations_);
  OperationState& state = *state_;
  const bool selfTest = operation == Operation::SelfTest;
  state.SetFailureReason({});
  if (std::holds_alternative<SerialPortConnection>(connection) ||
      std::holds_alternative<DevicePortConnection>(connection)) {
    StartWorker({operation, connection, {}});  // the worker tells how it went
    return;
  }
  GuardedTestPrint(state, operation, selfTest ? "(SelfTest)" : "(FontTest)", [&] {
    return std::visit(Overloaded{
                          [&](const UsbConnection& usb) {
                            return selfTest ? SelfTestUsb(state, usb.model) : FontTestUsb(state, usb.model);
                          },
                          [&](const TcpConnection& tcp) {
                            return selfTest ? SelfTestTcp(state, tcp.port) : FontTestTcp(state, tcp.port);
                          },
                          [](const auto&) { return TestPrintResult::Failed; },
                      },
                      connection);
  });
}

void OperationController::WatchdogTick() { operations::WatchdogTick(*state_); }

void OperationController::StartWorker(WorkerTask task) {
  if (onCallingThread_) {
    workers_->Started();
    Execute(*state_, task);
    workers_->Ended();
    return;
  }
  ReleaseFinishedWorkers();
  auto worker = std::make_unique<ConnectThread>(state_, std::move(task), workers_);
  worker->Start();
  threads_.push_back(std::move(worker));
}

bool OperationController::OperationRunning() const {
  return state_->Timer1Armed || WorkerRunning() || uiThreadOperations_ > 0;
}

bool OperationController::Disconnect() {
  if (OperationRunning()) return false;
  OperationState& state = *state_;
  state.TcpClient1.Close();
  ReleaseLinks(state);
  state.Front().Tell(event::Idle{});
  return true;
}

bool OperationController::DeviceOperationRunning() const {
  return std::any_of(threads_.begin(), threads_.end(), [](const std::unique_ptr<ConnectThread>& worker) {
    return worker->Kind() != Operation::Read && !worker->Finished();
  });
}

void OperationController::ReleaseFinishedWorkers() {
  std::erase_if(threads_, [](const std::unique_ptr<ConnectThread>& worker) { return worker->Finished(); });
}

}  // namespace operations
