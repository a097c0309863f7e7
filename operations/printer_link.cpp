#include "operations/printer_link.h"

#include <algorithm>
#include <array>
#include <thread>

#include "operations/reply_timing.h"

namespace operations {

void PrinterLink::AwaitBytes(std::chrono::milliseconds limit) {
  std::this_thread::sleep_for(std::min(limit, std::chrono::milliseconds(1)));
}

bool TakeWaiting(PrinterLink& link, std::vector<std::uint8_t>& into) {
  std::array<std::uint8_t, kTakeChunk> chunk{};
  for (int read = 0; read < kTakeReadsMax; ++read) {
    const int count = link.Take(chunk);
    if (count < 0) return false;
    if (count == 0) return true;
    into.insert(into.end(), chunk.begin(), chunk.begin() + count);
  }
  return true;
}

bool SendFrame(OperationState& state, PrinterLink& link, const protocol::Frame& frame) {
  const bool sent = link.Send(frame);
  if (state.FrameSent) state.FrameSent(frame, sent);
  return sent;
}

bool SendPaced(OperationState& state, PrinterLink& link, const protocol::Frame& frame,
               std::chrono::milliseconds pause) {
  const bool whole = SendFrame(state, link, frame);
  state.Pause(pause);
  return whole;
}

}  // namespace operations
