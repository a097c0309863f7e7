// The worker body: open the link the port text names, run the operation.
#include <exception>
#include <string>
#include <utility>

#include "catalog/terminal_text.h"
#include "links/com_port_names.h"
#include "operations/connect_thread.h"
#include "operations/device_access.h"
#include "operations/port_text.h"
#include "operations/read_flows.h"
#include "operations/read_requests.h"
#include "operations/test_prints.h"
#include "operations/watchdog.h"
#include "operations/write_flows.h"

namespace operations {

namespace {

// What links::OpenDevice returns when no USB printer could be opened.
constexpr int kNoUsbPrinter = 1;

void ReadOverDevice(OperationState& state, const std::string& port, bool usb) {
  auto device = AcquireDevice(state);
  const int opened = device.owns_lock() ? OpenDevice(state, port, OpenFailure::ReasonAndLog) : -1;
  PrinterReading reading;
  if (opened == 0 && ReadDeviceData(state, reading) == ReadResult::Shown) {
    ReadData(state, std::move(reading));
  } else {
    // Only a USB printer that was not found has its own message.
    OperationFailed(state, usb && opened == kNoUsbPrinter ? OutcomeKind::UsbPrinterNotOpened
                                                          : OutcomeKind::ReadFailed);
  }
  if (device.owns_lock() && state.DeviceHandle.IsOpen()) state.DeviceHandle.Close();
}

void ReadOverSerialComponent(OperationState& state, long portNumber) {
  // The port shares the device lock: a test print may be using it by path.
  auto device = AcquireDevice(state);
  const int probe = device.owns_lock() ? ProbeSerialPort(state, portNumber) : -1;
  if (!state.Comm1.PortOpen() && probe == 0) state.Comm1.SetPortOpen(true);
  if (!state.Comm1.PortOpen() || state.LinkErrorFlag) {
    OperationFailed(state);
  } else {
    ReadData(state);
  }
}

void ExecuteRead(OperationState& state) {
  if (state.LinkErrorFlag) {
    OperationFailed(state);
    return;
  }
  const std::string port = state.Port().PortText();
  switch (KindOfPort(port)) {
    case PortKind::Tcp:
      state.TcpClient1.Connect();
      if (!state.TcpClient1.connected() || state.LinkErrorFlag) {
        OperationFailed(state);
      } else {
        ReadData(state);
      }
      return;
    case PortKind::Usb:
      ReadOverDevice(state, port, true);
      return;
    case PortKind::Com:
      if (UsesSerialComponent(port)) {
        ReadOverSerialComponent(state, links::ComPortNumber(port));
      } else {
        ReadOverDevice(state, port, false);
      }
      return;
    case PortKind::None:
      // Nothing to open: the watchdog reports the failure.
      state.SetFailureReason("\"" + catalog::TerminalSafe(port) + "\" names no port: choose TCP/IP, USB or COM1 to COM20.");
      return;
  }
}

void ShowDeviceOutcome(OperationState& state, int operationCode, bool done) {
  if (operationCode == kOperationWriteDevice) {
    ShowWriteOutcome(state, done);
  } else if (operationCode == kOperationSelfTest || operationCode == kOperationFontTest) {
    ShowTestPrintOutcome(state, operationCode, done ? TestPrintResult::Sent : TestPrintResult::Failed);
  }
}

void ExecuteDeviceOperation(OperationState& state, int operationCode) {
  bool done = false;
  {
    auto device = AcquireDevice(state);
    if (device.owns_lock() && OpenDevice(state, state.Port().PortText(), OpenFailure::Reason) == 0) {
      switch (operationCode) {
        case kOperationWriteDevice:
          done = WriteDeviceSW(state);
          break;
        case kOperationSelfTest:
          done = DeviceSelfTest(state) == TestPrintResult::Sent;
          break;
        case kOperationFontTest:
          done = DeviceFontTest(state) == TestPrintResult::Sent;
          break;
        default:
          break;
      }
    }
    if (device.owns_lock() && state.DeviceHandle.IsOpen()) state.DeviceHandle.Close();
  }
  // The outcome, once the device is free again.
  ShowDeviceOutcome(state, operationCode, done);
}

void Recover(OperationState& state, int operationCode, const char* message) {
  state.TraceAlways(message);
  state.SetFailureReason(std::string("The operation broke off: ") + message);
  if (operationCode < kOperationWriteDevice) {
    // The flow may have disarmed the watchdog already; the failure must
    // still be reported and the window made idle.
    FailRead(state);
    OperationFailed(state);
    return;
  }
  ReleaseLinks(state);
  ShowDeviceOutcome(state, operationCode, false);
}

}  // namespace

void Execute(OperationState& state, int operationCode) {
  state.TraceAlways("(ConnectThread)enter Execute()");
  try {
    if (operationCode < kOperationWriteDevice) {
      ExecuteRead(state);
    } else {
      ExecuteDeviceOperation(state, operationCode);
    }
  } catch (const std::exception& e) {
    Recover(state, operationCode, e.what());
  } catch (...) {
    Recover(state, operationCode, "");
  }
}

}  // namespace operations
