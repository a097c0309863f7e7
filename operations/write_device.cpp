// The write over a device handle (USB, COM5 and up), on the worker.
#include <chrono>

#include "operations/device_access.h"
#include "operations/write_flows.h"

namespace operations {

namespace {
using namespace std::chrono_literals;
constexpr auto kBankPause = 500ms;
}  // namespace

bool WriteDeviceSW(OperationState& state, const WriteValues& values) {
  links::DeviceHandle& device = state.DeviceHandle;
  if (!device.IsOpen() || !SameModelBeforeWrite(state, protocol::LinkKind::DeviceHandle)) return false;
  const bool sent = SendWriteSteps(
      WriteSequence(state, values, protocol::LinkKind::DeviceHandle),
      [&](const protocol::Frame& frame) {
        const bool written = WriteFrame(state, frame);
        device.WaitForCompletion();
        return written;
      },
      [&](const WriteStep& step, bool stepSent) {
        if (step.bank == 0) return;
        state.Pacing().Sleep(kBankPause);
        if (stepSent) state.Front().Tell(event::LogLine{step.logLine});
      },
      [&] { return state.StopAsked(); });
  device.Close();
  return sent;
}

}  // namespace operations
