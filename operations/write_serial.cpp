// The write over COM1 to COM4 through the serial component, on the UI thread.
#include <chrono>
#include <string>

#include "links/com_port_names.h"
#include "operations/write_flows.h"

namespace operations {

namespace {
using namespace std::chrono_literals;
constexpr auto kFramePause = 200ms;
}  // namespace

bool WriteSerial(OperationState& state) {
  links::TComm& comm = state.Comm1;
  const long number = links::ComPortNumber(state.Port().PortText());
  if (!comm.PortOpen() && number >= 1) {
    comm.SetCommPort(static_cast<links::TComPortNumber>(number - 1));
    comm.SetPortOpen(true);
  }
  if (!comm.PortOpen()) return false;
  bool sent = true;
  for (const WriteStep& step : WriteSequence(state, TakeWriteValues(state), LinkKind::Serial)) {
    for (const Frame& frame : step.frames) {
      const bool whole = comm.OutputByte(frame);
      if (state.FrameSent) state.FrameSent(frame, whole);
      sent = whole && sent;
      state.Pacing().Sleep(kFramePause);
    }
    if (!step.logLine.empty()) state.Port().AddLogLine(step.logLine);
  }
  comm.SetPortOpen(false);
  return sent;
}

}  // namespace operations
