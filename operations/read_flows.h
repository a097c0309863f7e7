#pragma once

#include <functional>

#include "operations/command_codec.h"
#include "operations/operation_state.h"

namespace operations {

// The read of a printer's settings, run by the worker once the link is open.
// A failure arms the watchdog again (it then reports the failure) and gives -1.

// Runs `read`, the variant of the link (USB and COM5 and up only apply what
// ReadDeviceData stored; COM1 to COM4 read over the serial component; TCP/IP
// over the TCP client); an exception fails the read. 0 when it finished.
int ReadData(OperationState& state, const std::function<int()>& read);

// The whole read over the connected TCP client.
int ReadDataTcp(OperationState& state);
// The whole read over the open serial component (COM1 to COM4).
int ReadDataSerial(OperationState& state);
// The exchange over the open device handle (USB, COM5 and up); ReadData then
// applies it. -1 when no handle is open, the device failed on the way, or it
// answered not one request.
int ReadDeviceData(OperationState& state);

// The last step of every read over `link`: switch states from the bank
// replies, the model's captions, and the window set up for writing.
int ApplySwitchReplies(OperationState& state, LinkKind link);

}  // namespace operations
