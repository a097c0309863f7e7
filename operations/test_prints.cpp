#include "operations/test_prints.h"

#include <chrono>

#include "protocol/command_codec.h"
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

TestPrintResult SentOrFailed(bool sent) { return sent ? TestPrintResult::Sent : TestPrintResult::Failed; }

// Runs `print` on the USB printer, opened unless a test left it open.
// Nothing is printed when there is none, or while a worker uses the device.
template <class Print>
TestPrintResult OnUsbPrinter(OperationState& state, std::uint8_t model, Print print) {
  auto device = TryAcquireDevice(state);
  if (!device.owns_lock()) return TestPrintResult::DeviceBusy;
  if (!state.DeviceHandle.IsOpen()) OpenUsbDevice(state, model);
  return SentOrFailed(state.DeviceHandle.IsOpen() && print());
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
  for (const protocol::Frame& frame : protocol::MakeFontTestFrames()) {
    sent = write(frame) && sent;
    state.Pause(kFontFramePause);
  }
  return sent;
}

}  // namespace

TestPrintResult SelfTestUsb(OperationState& state, std::uint8_t model) {
  return OnUsbPrinter(state, model, [&] {
    const bool sent = WriteFrame(state, protocol::MakeSelfTest(kSelfTestFrame));
    state.Pause(kUsbSelfTestPause);
    return sent;
  });
}

TestPrintResult SelfTestTcp(OperationState& state, const std::string& port) {
  return SentOrFailed(ConnectTcpLink(state, port) && SendPaced(state, protocol::MakeSelfTest(kSelfTestFrame)));
}

TestPrintResult FontTestUsb(OperationState& state, std::uint8_t model) {
  return OnUsbPrinter(state, model, [&] {
    return FontFrames(state, [&](const protocol::Frame& f) { return WriteFrame(state, f); });
  });
}

TestPrintResult FontTestTcp(OperationState& state, const std::string& port) {
  if (!ConnectTcpLink(state, port)) return TestPrintResult::Failed;
  return SentOrFailed(FontFrames(state, [&](const protocol::Frame& f) { return SendPaced(state, f, 0ms); }));
}

TestPrintResult DeviceSelfTest(OperationState& state) {
  if (!state.DeviceHandle.IsOpen()) return TestPrintResult::Failed;
  const bool sent = WriteFrame(state, protocol::MakeSelfTest(kDeviceSelfTestFrame));
  FinishDevice(state);
  return SentOrFailed(sent);
}

TestPrintResult DeviceFontTest(OperationState& state) {
  if (!state.DeviceHandle.IsOpen()) return TestPrintResult::Failed;
  const bool sent = FontFrames(state, [&](const protocol::Frame& f) { return WriteFrame(state, f); });
  FinishDevice(state);
  return SentOrFailed(sent);
}

void ShowTestPrintOutcome(OperationState& state, Operation operation, TestPrintResult result) {
  const bool selfTest = operation == Operation::SelfTest;
  Outcome outcome;
  switch (result) {
    case TestPrintResult::Sent:
      outcome.kind = selfTest ? OutcomeKind::SelfTestSent : OutcomeKind::FontTestSent;
      break;
    case TestPrintResult::Failed:
      state.SetFailureReason(kNotEveryFrameSent);
      outcome = {selfTest ? OutcomeKind::SelfTestFailed : OutcomeKind::FontTestFailed, state.FailureReason()};
      break;
    case TestPrintResult::DeviceBusy:
      outcome.kind = selfTest ? OutcomeKind::SelfTestNotSent : OutcomeKind::FontTestNotSent;
      break;
  }
  if (OutcomeBox(outcome.kind)) state.Front().Tell(event::OutcomeShown{outcome});
  state.Front().Tell(event::Finished{outcome, std::nullopt});
}

}  // namespace operations
