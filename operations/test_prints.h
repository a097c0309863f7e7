#pragma once

#include "operations/operation_state.h"

namespace operations {

// The test prints over the links served on the UI thread: a USB printer (left
// open for the next test) and the TCP connection. They read nothing back.
// False when the link could not be had or a frame did not go out; a USB
// printer that a worker is using is refused with a box of its own, and that
// is not reported again.
bool SelfTestUsb(OperationState& state);
bool SelfTestTcp(OperationState& state);
bool FontTestUsb(OperationState& state);
bool FontTestTcp(OperationState& state);

// The worker's test prints over the open device handle of a COM port; the
// handle is closed afterwards. -1 when no handle is open or a frame did not
// go out.
int DeviceSelfTest(OperationState& state);
int DeviceFontTest(OperationState& state);

// A test print that did not go out is said so, in a warning box ("Self test
// FAILED", "Fonts test FAILED"); one that did shows nothing.
void ShowTestPrintOutcome(OperationState& state, int operationCode, bool printed);

}  // namespace operations
