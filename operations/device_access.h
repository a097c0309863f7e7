#pragma once

#include <mutex>
#include <cstdint>

#include "protocol/command_codec.h"
#include "operations/operation_state.h"

namespace operations {

// The device handle for a worker's whole operation. A worker started while
// another still uses the device waits for it (bounded); the lock is not
// owned when the wait ran out.
std::unique_lock<std::recursive_timed_mutex> AcquireDevice(DeviceSession& device, const links::Pacing& pacing);

// The device handle for a test print on the UI thread, which must never wait
// for a worker (the worker may be waiting for the UI thread): not owned
// while a worker uses the device.
std::unique_lock<std::recursive_timed_mutex> TryAcquireDevice(DeviceSession& device);

// Writes one frame to the open device handle (Write's bound); true when every
// byte went out.
bool WriteFrame(OperationState& state, const protocol::Frame& frame);

// Opens COMn into DeviceHandle by its device path. 0 on success, else the
// error code. What a port that does not open leaves behind: nothing, its
// reason in FailureReason, or the reason in the log too (a read's log says
// why).
enum class OpenFailure { Silent, Reason, ReasonAndLog };
int OpenComDevice(OperationState& state, long portNumber, OpenFailure report);

// Opens the USB printer discovery accepts for `model` (0: any) into
// DeviceHandle; its product row may set ModelKind. 0 on success, else 1.
int OpenUsbDevice(OperationState& state, std::uint8_t model);

// Checks that COM1 to COM4 can be had before the serial component opens it:
// 0 when the port opens unshared and takes its buffers, -1 otherwise, with
// the reason in the log and in FailureReason.
int ProbeSerialPort(OperationState& state, long portNumber);

}  // namespace operations
