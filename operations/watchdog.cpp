#include "operations/watchdog.h"

#include <cstdio>

#include "operations/read_requests.h"

namespace operations {

namespace {

constexpr int kTicksBeforeFailure = 7;

void TraceTick(OperationState& state, int count) {
  char line[48];
  std::snprintf(line, sizeof line, "(Timer1)WattingTimer = %d", count);
  state.TraceLine(line);
}

}  // namespace

void ArmWatchdog(OperationState& state) {
  state.WaitCounter = 0;
  state.Timer1Armed = true;
  state.Front().Tell(event::WatchdogArmed{});
}

bool ClaimWatchdog(OperationState& state) {
  if (!state.Timer1Armed.exchange(false)) return false;
  state.Front().Tell(event::WatchdogDisarmed{});
  return true;
}

void WatchdogTick(OperationState& state) {
  // A tick the timer had queued before it was disarmed.
  if (!state.Timer1Armed) return;
  const int count = state.WaitCounter;
  if (count < kTicksBeforeFailure) {
    state.WaitCounter = count + 1;
    TraceTick(state, count + 1);
  } else {
    TraceTick(state, count);
    OperationFailed(state);
  }
}

void OperationFailed(OperationState& state, OutcomeKind kind) {
  if (!state.Timer1Armed.exchange(false)) return;
  FrontEnd& front = state.Front();
  front.Tell(event::WatchdogDisarmed{});
  state.WaitCounter = 0;
  front.Tell(event::ProgressSet{0});
  // A read that failed without a reason of its own ran out of time: the link
  // did not open, or the printer said nothing.
  if (kind != OutcomeKind::UsbPrinterNotOpened) state.SetFailureReason(kNothingAnswered);
  const Outcome outcome{kind, state.FailureReason()};
  front.Tell(event::OutcomeShown{outcome});
  front.Tell(event::Idle{});
  // The address fields name the next printer to read, and a connection
  // kept open would be used again whatever they name.
  state.TcpClient1.Close();
  ReleaseLinks(state);
  front.Tell(event::Finished{outcome, std::nullopt});
}

void ReleaseLinks(OperationState& state) {
  if (state.Comm1.PortOpen()) state.Comm1.SetPortOpen(false);
  std::unique_lock device(state.DeviceBusy, std::try_to_lock);
  if (device.owns_lock() && state.DeviceHandle.IsOpen()) state.DeviceHandle.Close();
}

}  // namespace operations
