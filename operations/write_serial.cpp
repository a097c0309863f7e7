// The write over COM1 to COM4 through the serial component, on the UI thread.
#include <chrono>
#include <string>

#include "operations/write_flows.h"

namespace operations {

namespace {
using namespace std::chrono_literals;
constexpr auto kFramePause = 200ms;
}  // namespace

bool WriteSerial(OperationState& state, const SerialPortConnection& serial, const WriteValues& values) {
  links::TComm& comm = state.Comm1;
  const long number = serial.number;
  ApplySerialLine(comm, serial.line);
  if (!comm.PortOpen() && number >= 1) {
    comm.SetCommPort(static_cast<links::TComPortNumber>(number - 1));
    comm.SetPortOpen(true);
  }
  if (!comm.PortOpen()) return false;
  // Closed however the write ends: the next read probes the port afresh.
  struct CloseAtEnd {
    links::TComm& comm;
    ~CloseAtEnd() { comm.SetPortOpen(false); }
  } closeAtEnd{comm};
  if (!SameModelBeforeWrite(state, protocol::LinkKind::Serial)) return false;
  return SendWriteSteps(
      WriteSequence(state, values, protocol::LinkKind::Serial),
      [&](const protocol::Frame& frame) {
        const bool sent = comm.OutputByte(frame);
        if (state.FrameSent) state.FrameSent(frame, sent);
        state.Pause(kFramePause);
        return sent;
      },
      [&](const WriteStep& step) {
        if (!step.logLine.empty()) state.Front().Tell(event::LogLine{step.logLine});
      });
}

}  // namespace operations
