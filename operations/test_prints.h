#pragma once

#include "operations/operation_state.h"

namespace operations {

enum class TestPrintResult {
  Sent,
  Failed,      // the link could not be had or a frame did not go out
  DeviceBusy,  // a worker uses the USB printer: nothing was sent
};

// The test prints over the links served on the UI thread: a USB printer (left
// open for the next test) and the TCP connection. They read nothing back.
TestPrintResult SelfTestUsb(OperationState& state);
TestPrintResult SelfTestTcp(OperationState& state);
TestPrintResult FontTestUsb(OperationState& state);
TestPrintResult FontTestTcp(OperationState& state);

// The worker's test prints over the open device handle of a COM port; the
// handle is closed afterwards. Failed when no handle is open or a frame did
// not go out.
TestPrintResult DeviceSelfTest(OperationState& state);
TestPrintResult DeviceFontTest(OperationState& state);

// The test print's outcome: a box when it did not go out ("Self test
// FAILED", "Fonts test FAILED" with the reason, or the busy printer's), none
// when it did; then its end.
void ShowTestPrintOutcome(OperationState& state, int operationCode, TestPrintResult result);

}  // namespace operations
