#include "operations/test_prints.h"

#include <chrono>

#include "operations/command_codec.h"
#include "operations/device_access.h"
#include "operations/tcp_link.h"

namespace operations {

namespace {

using namespace std::chrono_literals;

constexpr std::size_t kSelfTestFrame = 7;
constexpr std::size_t kDeviceSelfTestFrame = 8;
constexpr auto kUsbSelfTestPause = 500ms;
constexpr auto kFontFramePause = 50ms;

// Runs `print` on the USB printer, opened unless a test left it open.
// Nothing is printed when there is none, or while a worker uses the device
// (the user is told).
template <class Print>
void OnUsbPrinter(OperationState& state, Print print) {
  auto device = TryAcquireDevice(state);
  if (!device.owns_lock()) {
    ShowDeviceBusy(state);
    return;
  }
  if (!state.DeviceHandle.IsOpen()) OpenDevice(state, "USB");
  if (state.DeviceHandle.IsOpen()) print();
}

// The page is let go out before the handle is closed. The queues are not
// purged here: that would throw away the end of a page still on its way.
void FinishDevice(OperationState& state) {
  state.DeviceHandle.WaitForCompletion();
  state.DeviceHandle.Close();
}

}  // namespace

void SelfTestUsb(OperationState& state) {
  OnUsbPrinter(state, [&] {
    WriteFrame(state, MakeSelfTest(kSelfTestFrame));
    state.Pacing().Sleep(kUsbSelfTestPause);
  });
}

void SelfTestTcp(OperationState& state) {
  if (ConnectTcpLink(state)) SendPaced(state, MakeSelfTest(kSelfTestFrame));
}

void FontTestUsb(OperationState& state) {
  OnUsbPrinter(state, [&] {
    for (const Frame& frame : MakeFontTestFrames()) {
      WriteFrame(state, frame);
      state.Pacing().Sleep(kFontFramePause);
    }
  });
}

void FontTestTcp(OperationState& state) {
  if (!ConnectTcpLink(state)) return;
  for (const Frame& frame : MakeFontTestFrames()) SendPaced(state, frame, kFontFramePause);
}

int DeviceSelfTest(OperationState& state) {
  if (!state.DeviceHandle.IsOpen()) return -1;
  WriteFrame(state, MakeSelfTest(kDeviceSelfTestFrame));
  FinishDevice(state);
  return 0;
}

int DeviceFontTest(OperationState& state) {
  if (!state.DeviceHandle.IsOpen()) return -1;
  for (const Frame& frame : MakeFontTestFrames()) {
    WriteFrame(state, frame);
    state.Pacing().Sleep(kFontFramePause);
  }
  FinishDevice(state);
  return 0;
}

}  // namespace operations
