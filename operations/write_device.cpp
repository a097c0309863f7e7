// The write over a device handle (USB, COM5 and up), on the worker.
#include <chrono>

#include "operations/device_access.h"
#include "operations/write_flows.h"

namespace operations {

namespace {
using namespace std::chrono_literals;
constexpr auto kBankPause = 500ms;
}  // namespace

bool WriteDeviceSW(OperationState& state) {
  links::DeviceHandle& device = state.DeviceHandle;
  if (!device.IsOpen()) return false;
  bool sent = true;
  for (const WriteStep& step : WriteSequence(state, TakeWriteValues(state), LinkKind::DeviceHandle)) {
    for (const Frame& frame : step.frames) {
      sent = WriteFrame(state, frame) && sent;
      device.WaitForCompletion();
    }
    if (step.bank != 0) {
      state.Pacing().Sleep(kBankPause);
      state.Port().AddLogLine(step.logLine);
    }
  }
  device.Close();
  return sent;
}

}  // namespace operations
