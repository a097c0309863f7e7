#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "links/serial_settings.h"

namespace links {

enum class SerialControlLine { DTR, RTS };
enum class SerialQueues { Input, InputAndOutput };

// The operating-system calls behind one serial port: TComm holds one of these
// and never touches the device itself, so its logic can be tested against a
// scripted port. Every call returns within a bounded time. Reads, writes and
// status queries may come from two threads at once (the worker does I/O while
// the UI thread polls); implementations make that safe, and make Close wait
// for calls in flight.
class SerialPlatform {
 public:
  virtual ~SerialPlatform() = default;

  // Opens the device for reading and writing, held by no one else. False when
  // it is missing, not a serial line, or already held, with errno telling
  // why (EBUSY when another opener holds it).
  virtual bool Open(const std::filesystem::path& device) = 0;
  virtual bool IsOpen() const = 0;
  // Closes the device if open; safe to call when closed.
  virtual void Close() = 0;

  // Asks for driver queues of these sizes.
  virtual bool SetBufferSizes(std::size_t input, std::size_t output) = 0;
  // Discards what is queued, unread input and (for InputAndOutput) unsent output.
  virtual bool Purge(SerialQueues queues) = 0;
  // Sets speed, framing, flow control and the RTS line from the settings;
  // the bytes themselves always pass raw.
  virtual bool Apply(const SerialLineSettings& settings) = 0;

  // Line errors since the last query and bytes waiting; nullopt when the
  // query fails.
  virtual std::optional<SerialLineStatus> LineStatus() = 0;
  // The modem lines that are on, as kModem* bits; nullopt when they cannot be read.
  virtual std::optional<std::uint32_t> ModemLines() = 0;
  virtual bool SetControlLine(SerialControlLine line, bool on) = 0;

  // Reads up to into.size() bytes, waiting a bounded time for the rest once
  // the waiting ones are taken. Returns the count read; 0 when nothing could be.
  virtual std::size_t Read(std::span<std::uint8_t> into) = 0;
  // Writes the bytes in order, giving up when the line stays busy past a
  // bounded time or fails. Returns the count written.
  virtual std::size_t Write(std::span<const std::uint8_t> bytes) = 0;
  // Blocks until input may be there to read, at most `limit` (real time);
  // may return early. A port that cannot be waited on looks again after a
  // millisecond.
  virtual void AwaitInput(std::chrono::milliseconds limit);

  // 0 while the line is there; once a call found the device gone (an adapter
  // unplugged, a line hung up: EIO, ENXIO, ENODEV), that error, until the
  // port is opened again.
  virtual int LostError() const = 0;
};

}  // namespace links
