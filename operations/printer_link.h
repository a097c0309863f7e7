#pragma once

// What a flow needs from the link to a printer: send a frame, take what has
// arrived. One adapter per concrete link (TCP client, serial component,
// device handle) lets the flows run over any of them, and a test run them
// over a scripted fake.

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include "protocol/command_codec.h"
#include "operations/operation_state.h"

namespace operations {

class PrinterLink {
 public:
  virtual ~PrinterLink() = default;

  // Hands the whole frame to the link; true when every byte went out.
  virtual bool Send(std::span<const std::uint8_t> frame) = 0;
  // Takes what has arrived, at most `into.size()` bytes, without waiting:
  // the count, 0 when nothing waits, -1 when the link failed or the printer
  // hung up. Only the bytes taken are stored.
  virtual int Take(std::span<std::uint8_t> into) = 0;
  // Drops whatever waits to be taken.
  virtual void Drop() = 0;
  // The link failed, or the printer hung up, under a call of this operation.
  virtual bool Failed() const = 0;
  // Blocks until bytes may have arrived, at most `limit` (real time); may
  // return early. A link that cannot be waited on looks again after a
  // millisecond.
  virtual void AwaitBytes(std::chrono::milliseconds limit);
};

// A link whose replies can be waited for and looked at before they are
// taken: the TCP connection.
class StreamLink : public PrinterLink {
 public:
  // Waits up to the link's receive bound for the first byte, then takes as
  // Take does: the count, 0 when nothing came, -1 on failure or hang-up.
  virtual int Receive(std::span<std::uint8_t> into) = 0;
  // Copies what waits, at most `into.size()` bytes, without taking it: the
  // count, 0 when nothing waits, -1 when the printer hung up or the link
  // failed.
  virtual int Peek(std::span<std::uint8_t> into) = 0;
  // Whether bytes (or a hang-up) wait to be taken; takes nothing.
  virtual bool Waiting() = 0;
  // Waits up to `limit` (real time) for bytes, then looks as Peek does.
  virtual int PeekWithin(std::span<std::uint8_t> into, std::chrono::milliseconds limit) {
    AwaitBytes(limit);
    return Peek(into);
  }
};

// Appends what has arrived to `into`, without waiting for more and taking at
// most a bounded number of chunks; false when the link failed.
bool TakeWaiting(PrinterLink& link, std::vector<std::uint8_t>& into);

// Sends `frame` and tells the state's FrameSent whether it all went out.
bool SendFrame(OperationState& state, PrinterLink& link, const protocol::Frame& frame);
// The same, then the pause `pause`.
bool SendPaced(OperationState& state, PrinterLink& link, const protocol::Frame& frame,
               std::chrono::milliseconds pause);

}  // namespace operations
