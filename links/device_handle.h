#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <span>

#include "links/pacing.h"

namespace links {

// The open device of a USB printer or of a serial port reached by path: a file
// descriptor, -1 when none is open (never 0). One operation uses it at a time,
// possibly from different threads at different times; every call is
// serialised, so a Close from one thread never lands inside a read on another.
//
// A device that fails under a call (unplugged: ENODEV, EIO, ENXIO, a hang-up,
// or any other hard error) is closed at once by that call, which reports the
// failure; nothing it sent is handed out as an answer.
class DeviceHandle {
 public:
  // At most this many bytes are taken by one Read.
  static constexpr std::size_t kReadLimit = 64;
  // Bound on one Write when the device stops taking bytes (nominal, paced).
  static constexpr std::chrono::milliseconds kWriteLimit{2000};
  // Bound on WaitForCompletion (nominal, paced).
  static constexpr std::chrono::milliseconds kCompletionLimit{500};

  explicit DeviceHandle(Pacing pacing = Pacing());
  ~DeviceHandle();
  DeviceHandle(const DeviceHandle&) = delete;
  DeviceHandle& operator=(const DeviceHandle&) = delete;

  bool IsOpen() const { return fd_.load() >= 0; }

  // Takes ownership of fd (-1 for none), closing the descriptor held before.
  void Adopt(int fd);

  // Writes all bytes, waiting for the device to take them, but never longer
  // than kWriteLimit in all. True when every byte went out; false when no
  // device is open, the limit ran out, or the device failed.
  bool Write(std::span<const std::byte> bytes);

  // Takes what has arrived, up to kReadLimit bytes and the buffer's size,
  // without waiting. Returns the count (0 when nothing is there) or -1 when no
  // device is open or it failed. Only the bytes read are stored: the rest of
  // the buffer keeps its contents.
  int Read(std::span<std::byte> buffer);

  // Blocks until input may be there to read, at most `limit` (real time);
  // may return early. Not serialised with the other calls: a close on
  // another thread does not wait for it.
  void AwaitInput(std::chrono::milliseconds limit) const;

  // Waits until the device has sent what was written, at most
  // kCompletionLimit. True when done; false at the limit, with no device, or
  // when it failed.
  bool WaitForCompletion();

  // Drops whatever waits in the device's input and output queues: a reply
  // that came late for an earlier request is not taken for the next one.
  // False when no device is open or it failed.
  bool Purge();

  // Closes the device; the handle is -1 afterwards.
  void Close();

 private:
  // Called with mutex_ held. CloseFailed closes a device that failed under a
  // call and returns false for the call to pass on.
  void CloseLocked();
  bool CloseFailed();

  Pacing pacing_;
  std::mutex mutex_;
  std::atomic<int> fd_{-1};
};

}  // namespace links
