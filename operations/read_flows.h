#pragma once

#include <functional>

#include "protocol/command_codec.h"
#include "operations/operation_state.h"
#include "operations/printer_link.h"
#include "operations/printer_reading.h"

namespace operations {

// The read of a printer's settings, run by the worker once the link is open.
// A failure arms the watchdog again (it then reports the failure).
enum class ReadResult { Shown, Failed };

// Runs `read`, the variant of the link (USB and COM5 and up only apply what
// ReadDeviceData got into its reading; COM1 to COM4 read over the serial
// component; TCP/IP over the TCP client); an exception fails the read.
ReadResult ReadData(OperationState& state, const std::function<ReadResult()>& read);

// The whole read over `link`, the connected TCP client's.
ReadResult ReadDataTcp(OperationState& state, StreamLink& link);
// The whole read over `link`, the open serial component's (COM1 to COM4).
ReadResult ReadDataSerial(OperationState& state, PrinterLink& link);
// The exchange over `link`, the open device handle's (USB, COM5 and up),
// into `reading`; ReadData then applies it. Failed when no handle is open,
// the device failed on the way, or it answered not one request.
ReadResult ReadDeviceData(OperationState& state, PrinterLink& link, PrinterReading& reading);

// The last step of every read over `link`: switch states from the bank
// replies, the model's captions, the window set up for writing, and the
// read's end with `reading` completed.
ReadResult ApplySwitchReplies(OperationState& state, PrinterReading reading, protocol::LinkKind link);

}  // namespace operations
