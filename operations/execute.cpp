// The worker body: open the link the connection names, run the operation.
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <variant>

#include "operations/connect_thread.h"
#include "operations/device_access.h"
#include "operations/device_printer_link.h"
#include "operations/read_flows.h"
#include "operations/read_requests.h"
#include "operations/serial_printer_link.h"
#include "operations/tcp_printer_link.h"
#include "operations/test_prints.h"
#include "operations/watchdog.h"
#include "operations/write_flows.h"

namespace operations {

namespace {

// What opening a USB printer gives when none could be opened.
constexpr int kNoUsbPrinter = 1;

// `open` opens DeviceHandle and gives 0, or the error code.
void ReadOverDevice(OperationState& state, const std::function<int()>& open, bool usb) {
  auto device = AcquireDevice(state, state.Pacing());
  const int opened = device.owns_lock() ? open() : -1;
  PrinterReading reading;
  DevicePrinterLink link(state.DeviceHandle);
  if (opened == 0 && ReadDeviceData(state, link, reading) == ReadResult::Shown) {
    ReadData(state, [&] {
      return ApplySwitchReplies(state, std::move(reading), protocol::LinkKind::DeviceHandle);
    });
  } else {
    // Only a USB printer that was not found has its own message.
    OperationFailed(state, usb && opened == kNoUsbPrinter ? OutcomeKind::UsbPrinterNotOpened
                                                          : OutcomeKind::ReadFailed);
  }
  if (device.owns_lock() && state.DeviceHandle.IsOpen()) state.DeviceHandle.Close();
}

void ReadOverSerialComponent(OperationState& state, long portNumber) {
  // The port shares the device lock: a test print may be using it by path.
  auto device = AcquireDevice(state, state.Pacing());
  const int probe = device.owns_lock() ? ProbeSerialPort(state, portNumber) : -1;
  if (!state.Comm1.PortOpen() && probe == 0) state.Comm1.SetPortOpen(true);
  if (!state.Comm1.PortOpen() || state.LinkErrorFlag) {
    OperationFailed(state);
  } else {
    SerialPrinterLink link(state.Comm1, state.LinkErrorFlag);
    ReadData(state, [&] { return ReadDataSerial(state, link); });
  }
}

void ExecuteRead(OperationState& state, const Connection& connection) {
  if (state.LinkErrorFlag) {
    OperationFailed(state);
    return;
  }
  std::visit(Overloaded{
                 [&](const TcpConnection&) {
                   state.TcpClient1.Connect();
                   if (!state.TcpClient1.connected() || state.LinkErrorFlag) {
                     OperationFailed(state);
                   } else {
                     TcpPrinterLink link(state.TcpClient1, state.LinkErrorFlag);
                     ReadData(state, [&] { return ReadDataTcp(state, link); });
                   }
                 },
                 [&](const UsbConnection& usb) {
                   ReadOverDevice(state, [&] { return OpenUsbDevice(state, usb.model); }, true);
                 },
                 [&](const DevicePortConnection& com) {
                   ReadOverDevice(state, [&] { return OpenComDevice(state, com.number, OpenFailure::ReasonAndLog); },
                                  false);
                 },
                 [&](const SerialPortConnection& com) { ReadOverSerialComponent(state, com.number); },
                 // Nothing to open: the watchdog reports the failure.
                 [&](const NoConnection& none) { state.SetFailureReason(none.reason); },
             },
             connection);
}

// Opens the device handle a write or test print of the worker goes out on: 0
// on success, else the error code.
int OpenDeviceOf(OperationState& state, const Connection& connection) {
  return std::visit(Overloaded{
                        [&](const UsbConnection& usb) { return OpenUsbDevice(state, usb.model); },
                        [&](const DevicePortConnection& com) {
                          return OpenComDevice(state, com.number, OpenFailure::Reason);
                        },
                        // The test prints of COM1 to COM4 go out on a device handle too.
                        [&](const SerialPortConnection& com) {
                          return OpenComDevice(state, com.number, OpenFailure::Reason);
                        },
                        [](const auto&) { return 0; },
                    },
                    connection);
}

void ShowDeviceOutcome(OperationState& state, Operation operation, bool done) {
  if (operation == Operation::Write) {
    ShowWriteOutcome(state, done);
  } else if (operation == Operation::SelfTest || operation == Operation::FontTest) {
    ShowTestPrintOutcome(state, operation, done ? TestPrintResult::Sent : TestPrintResult::Failed);
  }
}

void ExecuteDeviceOperation(OperationState& state, const WorkerTask& task) {
  const Operation operation = task.operation;
  bool done = false;
  {
    auto device = AcquireDevice(state, state.Pacing());
    if (device.owns_lock() && OpenDeviceOf(state, task.connection) == 0) {
      switch (operation) {
        case Operation::Write:
          done = WriteDeviceSW(state, task.values);
          break;
        case Operation::SelfTest:
          done = DeviceSelfTest(state) == TestPrintResult::Sent;
          break;
        case Operation::FontTest:
          done = DeviceFontTest(state) == TestPrintResult::Sent;
          break;
        default:
          break;
      }
    }
    if (device.owns_lock() && state.DeviceHandle.IsOpen()) state.DeviceHandle.Close();
  }
  // The outcome, once the device is free again.
  ShowDeviceOutcome(state, operation, done);
}

void Recover(OperationState& state, Operation operation, const char* message) {
  state.TraceAlways(message);
  state.SetFailureReason(std::string("The operation broke off: ") + message);
  if (operation == Operation::Read) {
    // The flow may have disarmed the watchdog already; the failure must
    // still be reported and the window made idle.
    FailRead(state);
    OperationFailed(state);
    return;
  }
  ReleaseLinks(state);
  ShowDeviceOutcome(state, operation, false);
}

}  // namespace

void Execute(OperationState& state, const WorkerTask& task) {
  state.TraceAlways("(ConnectThread)enter Execute()");
  try {
    if (task.operation == Operation::Read) {
      ExecuteRead(state, task.connection);
    } else {
      ExecuteDeviceOperation(state, task);
    }
  } catch (const std::exception& e) {
    Recover(state, task.operation, e.what());
  } catch (...) {
    Recover(state, task.operation, "");
  }
}

}  // namespace operations
