#pragma once

#include "operations/operation_state.h"

namespace operations {

// The watchdog Timer1 and the single failure routine of a read. Each may be
// called from the UI thread or from the worker; the window changes go
// through the port.

// Arms Timer1 with a fresh count: every read gets its full 4 seconds, however
// many ticks an earlier read left counted.
void ArmWatchdog(OperationState& state);

// The read flows' "disable Timer1" step. False when the watchdog was no longer
// armed: the read has already been failed (the watchdog ran out while the
// link was being opened), and the flow must stop without touching the window.
bool ClaimWatchdog(OperationState& state);

// One 500 ms tick: counts to 7, and on the 8th tick fails the read.
void WatchdogTick(OperationState& state);

// Reports a failed read once per arming, as `kind` (ReadFailed or
// UsbPrinterNotOpened) with its reason; then the idle window (the address
// fields enabled again) and closed links, the TCP connection included.
void OperationFailed(OperationState& state, OutcomeKind kind = OutcomeKind::ReadFailed);

// Closes the serial component and the device handle if they are open. The
// device handle is left to a worker that is still using it; that worker
// closes it when it ends.
void ReleaseLinks(OperationState& state);

}  // namespace operations
