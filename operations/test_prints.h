#pragma once

#include <cstdint>
#include <string>

#include "operations/operation_state.h"

namespace operations {

// The test prints over the links served on the UI thread: the USB printer
// discovery accepts for `model` (left open for the next test) and the TCP
// connection (made to TcpHostText and `port` unless open). They read nothing back.
// False when the link could not be had or a frame did not go out; a USB
// printer that a worker is using is refused with a box of its own, and that
// is not reported again.
bool SelfTestUsb(OperationState& state, std::uint8_t model);
bool SelfTestTcp(OperationState& state, const std::string& port);
bool FontTestUsb(OperationState& state, std::uint8_t model);
bool FontTestTcp(OperationState& state, const std::string& port);

// The worker's test prints over the open device handle of a COM port; the
// handle is closed afterwards. -1 when no handle is open or a frame did not
// go out.
int DeviceSelfTest(OperationState& state);
int DeviceFontTest(OperationState& state);

// A test print that did not go out is said so, in a warning box ("Self test
// FAILED", "Fonts test FAILED"); one that did shows nothing.
void ShowTestPrintOutcome(OperationState& state, int operationCode, bool printed);

}  // namespace operations
