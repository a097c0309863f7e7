#pragma once

#include <functional>
#include <string>
#include <vector>

#include "protocol/command_codec.h"
#include "operations/connection.h"
#include "operations/operation_state.h"
#include "operations/printer_link.h"
#include "operations/write_values.h"

namespace operations {

// One step of the write sequence: its frames (a bank on the device handle
// takes two writes), and for a bank the bank and its log line.
struct WriteStep {
  std::vector<protocol::Frame> frames;
  int bank = 0;
  std::string logLine;
};

// Unlock, code page, code page name, character set, new 8x16 font, the banks
// the user changed since the read in the order 3, 5, 6, 2, 4, 1 (bank 6 only
// on the models that have it, and never a bank the read did not get), lock.
std::vector<WriteStep> WriteSequence(const ReadResults& read, const WriteValues& values, protocol::LinkKind link);

// Sends the steps in order: each frame through `send` (true when it went
// out), then `after(step, whether all its frames went out)`. The first step is the unlock; once it has gone
// out the lock follows, even when a step throws on the way (the exception
// then goes on), so the printer is never left taking setting writes. Only a
// link that has failed keeps the lock from the printer. `stopAsked` is asked
// before each step: once it holds, only the lock owed goes out (none before
// the unlock) and the steps end. True when every frame went out.
bool SendWriteSteps(const std::vector<WriteStep>& steps, const std::function<bool(const protocol::Frame&)>& send,
                    const std::function<void(const WriteStep&, bool)>& after, const std::function<bool()>& stopAsked);

// The write's steps over `link` (TCP/IP or the serial component), on the
// UI thread: each frame followed by its 200 ms pause, each bank's log line
// once its frame has gone out (a bank the printer never got is not logged). True when every frame went out.
bool SendWritePaced(OperationState& state, PrinterLink& link, const WriteValues& values, protocol::LinkKind kind);

// Whether the printer on the open link still reports ModelBeforeWrite, asked
// once right before the write's unlock; true when no check is asked for.
// When it reports another name or none, the failure reason names both and
// the write must send nothing.
bool SameModelBeforeWrite(OperationState& state, protocol::LinkKind link);

// "Write Software Switch <bank> = <value>\r\n".
std::string WriteLogLine(int bank, int value);

// Whether a write may send a bank: only when the read got it from the
// printer. A bank the printer did not answer shows all OFF, but its real bits
// are unknown: a write of it, changed or not, would flip switches nobody chose.
bool BankWritable(const ReadResults& read, int bank);

// The Write Settings click, on the UI thread, for the links it serves there:
// true when every frame went out.
bool WriteTcp(OperationState& state, const TcpConnection& tcp, const WriteValues& values);
bool WriteSerial(OperationState& state, const SerialPortConnection& serial, const WriteValues& values);

// Banks 4 and 1 of `values` once more after a TCP write, each between unlock
// and lock, connecting to TcpHostText and `port` unless connected. 0 when
// sent (or nothing to send), -1 when not connected, a send failed or an
// exception was raised.
int WriteSW4(OperationState& state, const std::string& port, const WriteValues& values);
int WriteSW1(OperationState& state, const std::string& port, const WriteValues& values);

// The write over the open device handle, on the worker; closes the handle.
// True when every frame went out.
bool WriteDeviceSW(OperationState& state, const WriteValues& values);

// The failure reason of a write or test print when the link gave none.
inline constexpr char kNotEveryFrameSent[] = "Not every frame reached the printer.";

// The write's end: Written when the frames went out, else WriteFailed with
// the reason; its box, then its end.
void ShowWriteOutcome(OperationState& state, bool written);

}  // namespace operations
