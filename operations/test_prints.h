#pragma once

#include "operations/operation_state.h"

namespace operations {

// The test prints over the links served on the UI thread: a USB printer (left
// open for the next test) and the TCP connection. They read nothing back and
// report nothing; a link that cannot be had means nothing is sent.
void SelfTestUsb(OperationState& state);
void SelfTestTcp(OperationState& state);
void FontTestUsb(OperationState& state);
void FontTestTcp(OperationState& state);

// The worker's test prints over the open device handle of a COM port; the
// handle is closed afterwards. -1 when no handle is open.
int DeviceSelfTest(OperationState& state);
int DeviceFontTest(OperationState& state);

}  // namespace operations
