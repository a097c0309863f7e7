#include "operations/test_prints.h"

#include <chrono>

#include "operations/command_codec.h"
#include "operations/connect_thread.h"
#include "operations/device_access.h"
#include "operations/tcp_link.h"
#include "operations/write_flows.h"

namespace operations {

namespace {

using namespace std::chrono_literals;

constexpr std::size_t kSelfTestFrame = 7;
constexpr std::size_t kDeviceSelfTestFrame = 8;
constexpr auto kUsbSelfTestPause = 500ms;
constexpr auto kFontFramePause = 50ms;

// Runs `print` on the USB printer, opened unless a test left it open.
// Nothing is printed when there is none, or while a worker uses the device
// (the user is told, and that counts as said).
template <class Print>
bool OnUsbPrinter(OperationState& state, std::uint8_t model, Print print) {
  auto device = TryAcquireDevice(state);
  if (!device.owns_lock()) {
    ShowDeviceBusy(state);
    return true;
  }
  if (!state.DeviceHandle.IsOpen()) OpenUsbDevice(state, model);
  return state.DeviceHandle.IsOpen() && print();
}

// The page is let go out before the handle is closed. The queues are not
// purged here: that would throw away the end of a page still on its way.
void FinishDevice(OperationState& state) {
  state.DeviceHandle.WaitForCompletion();
  state.DeviceHandle.Close();
}

// Writes the font test's frames, pausing after each; true when all went out.
template <class Write>
bool FontFrames(OperationState& state, Write write) {
  bool sent = true;
  for (const Frame& frame : MakeFontTestFrames()) {
    sent = write(frame) && sent;
    state.Pause(kFontFramePause);
  }
  return sent;
}

}  // namespace

bool SelfTestUsb(OperationState& state, std::uint8_t model) {
  return OnUsbPrinter(state, model, [&] {
    const bool sent = WriteFrame(state, MakeSelfTest(kSelfTestFrame));
    state.Pause(kUsbSelfTestPause);
    return sent;
  });
}

bool SelfTestTcp(OperationState& state, const std::string& port) {
  return ConnectTcpLink(state, port) && SendPaced(state, MakeSelfTest(kSelfTestFrame));
}

bool FontTestUsb(OperationState& state, std::uint8_t model) {
  return OnUsbPrinter(state, model,
                      [&] { return FontFrames(state, [&](const Frame& f) { return WriteFrame(state, f); }); });
}

bool FontTestTcp(OperationState& state, const std::string& port) {
  if (!ConnectTcpLink(state, port)) return false;
  return FontFrames(state, [&](const Frame& f) { return SendPaced(state, f, 0ms); });
}

int DeviceSelfTest(OperationState& state) {
  if (!state.DeviceHandle.IsOpen()) return -1;
  const bool sent = WriteFrame(state, MakeSelfTest(kDeviceSelfTestFrame));
  FinishDevice(state);
  return sent ? 0 : -1;
}

int DeviceFontTest(OperationState& state) {
  if (!state.DeviceHandle.IsOpen()) return -1;
  const bool sent = FontFrames(state, [&](const Frame& f) { return WriteFrame(state, f); });
  FinishDevice(state);
  return sent ? 0 : -1;
}

void ShowTestPrintOutcome(OperationState& state, int operationCode, bool printed) {
  const bool selfTest = operationCode == kOperationSelfTest;
  if (!printed) {
    state.SetFailureReason(kNotEveryFrameSent);
    state.Port().ShowFailure(
        {selfTest ? "Self test FAILED" : "Fonts test FAILED", "WARNING", links::MessageBox::Icon::Warning},
        state.FailureReason());
  }
  state.Port().OperationEnded(selfTest ? Operation::SelfTest : Operation::FontTest, printed);
}

}  // namespace operations
