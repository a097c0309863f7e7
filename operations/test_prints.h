#pragma once

#include <cstdint>
#include <string>

#include "operations/operation_state.h"

namespace operations {

enum class TestPrintResult {
  Sent,
  Failed,      // the link could not be had or a frame did not go out
  DeviceBusy,  // a worker uses the USB printer: nothing was sent
};

// The test prints over the links served on the UI thread: the USB printer
// discovery accepts for `model` (left open for the next test) and the TCP
// connection (made to TcpHostText and `port` unless open). They read nothing back.
TestPrintResult SelfTestUsb(OperationState& state, std::uint8_t model);
TestPrintResult SelfTestTcp(OperationState& state, const std::string& port);
TestPrintResult FontTestUsb(OperationState& state, std::uint8_t model);
TestPrintResult FontTestTcp(OperationState& state, const std::string& port);

// The worker's test prints over the open device handle of a COM port; the
// handle is closed afterwards. Failed when no handle is open or a frame did
// not go out.
TestPrintResult DeviceSelfTest(OperationState& state);
TestPrintResult DeviceFontTest(OperationState& state);

// The test print's outcome: a box when it did not go out ("Self test
// FAILED", "Fonts test FAILED" with the reason, or the busy printer's), none
// when it did; then its end.
void ShowTestPrintOutcome(OperationState& state, Operation operation, TestPrintResult result);

}  // namespace operations
