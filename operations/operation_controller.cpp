#include "operations/operation_controller.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "links/com_port_names.h"
#include "operations/device_access.h"
#include "operations/port_text.h"
#include "operations/tcp_link.h"
#include "operations/test_prints.h"
#include "operations/watchdog.h"
#include "operations/write_flows.h"

namespace operations {

namespace {

// A test print on the UI thread: its failure is shown; an exception also
// leaves a trace.
template <class Print>
void GuardedTestPrint(OperationState& state, int operationCode, const char* tag, Print print) {
  TestPrintResult printed = TestPrintResult::Failed;
  try {
    printed = print();
  } catch (const std::exception& e) {
    state.TraceLine(std::string(tag) + e.what());
  }
  ShowTestPrintOutcome(state, operationCode, printed);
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

void OperationController::BTN_ReadSWClick() {
  OperationState& state = *state_;
  WindowPort& port = state.Port();
  port.Tell(event::LogCleared{});
  port.Tell(event::ProgressStepSet{5});
  ArmWatchdog(state);
  port.Tell(event::Busy{});
  state.LinkErrorFlag = false;
  state.ModelKind = 0;
  state.HasBank6 = false;
  state.SetFailureReason({});
  port.Tell(event::ProgressSet{0});

  const std::string portText = port.PortText();
  if (KindOfPort(portText) == PortKind::Tcp) {
    BuildTcpHostText(state);
    AddressTcpLink(state);
  } else if (UsesSerialComponent(portText)) {
    const long number = links::ComPortNumber(portText);
    if (number >= 1) state.Comm1.SetCommPort(static_cast<links::TComPortNumber>(number - 1));
  }

  if (state.LinkErrorFlag) {
    OperationFailed(state);
  } else {
    StartWorker(kOperationRead);
  }
}

void OperationController::BTN_WriteSWClick() {
  const UiThreadOperation running(uiThreadOperations_);
  OperationState& state = *state_;
  WindowPort& port = state.Port();
  port.Tell(event::LogCleared{});
  if (!port.ConfirmWrite(WriteWarningBox())) return;
  state.SetFailureReason({});
  const std::string portText = port.PortText();
  switch (KindOfPort(portText)) {
    case PortKind::Usb:
      StartWorker(kOperationWriteDevice);
      break;
    case PortKind::Tcp:
      ShowWriteOutcome(state, WriteTcp(state));
      break;
    case PortKind::Com:
      if (!UsesSerialComponent(portText)) {
        StartWorker(kOperationWriteDevice);
      } else if (auto device = TryAcquireDevice(state); !device.owns_lock()) {
        // A test print still has the port open by its path.
        port.Tell(event::WriteEnded{false});
        port.Tell(event::OutcomeShown{{OutcomeKind::WriteNotSent, {}}});
        port.Tell(event::Finished{{OutcomeKind::WriteNotSent, {}}, std::nullopt});
        return;
      } else {
        ShowWriteOutcome(state, WriteSerial(state));
      }
      break;
    case PortKind::None:
      ShowWriteOutcome(state, false);
      break;
  }
  port.Tell(event::ControlEnabled{event::Control::Write, false});
}

void OperationController::BTN_SelfTestClick() { TestPrint(kOperationSelfTest); }

void OperationController::BTN_FontTestClick() { TestPrint(kOperationFontTest); }

void OperationController::TestPrint(int operationCode) {
  const UiThreadOperation running(uiThreadOperations_);
  OperationState& state = *state_;
  const bool selfTest = operationCode == kOperationSelfTest;
  state.SetFailureReason({});
  const PortKind kind = KindOfPort(state.Port().PortText());
  if (kind == PortKind::Com) {
    StartWorker(operationCode);  // the worker tells how it went
    return;
  }
  GuardedTestPrint(state, operationCode, selfTest ? "(SelfTest)" : "(FontTest)", [&] {
    switch (kind) {
      case PortKind::Usb:
        return selfTest ? SelfTestUsb(state) : FontTestUsb(state);
      case PortKind::Tcp:
        return selfTest ? SelfTestTcp(state) : FontTestTcp(state);
      case PortKind::Com:
      case PortKind::None:
        break;
    }
    return TestPrintResult::Failed;
  });
}

void OperationController::Timer1Timer() { operations::Timer1Timer(*state_); }

void OperationController::StartWorker(int operationCode) {
  ReleaseFinishedWorkers();
  auto worker = std::make_unique<ConnectThread>(state_, operationCode, workers_);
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
  state.Port().Tell(event::Idle{});
  return true;
}

bool OperationController::DeviceOperationRunning() const {
  return std::any_of(threads_.begin(), threads_.end(), [](const std::unique_ptr<ConnectThread>& worker) {
    return worker->OperationCode() >= kOperationWriteDevice && !worker->Finished();
  });
}

void OperationController::ReleaseFinishedWorkers() {
  std::erase_if(threads_, [](const std::unique_ptr<ConnectThread>& worker) { return worker->Finished(); });
}

}  // namespace operations
