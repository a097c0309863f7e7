#pragma once

#include <linux/serial.h>
#include <termios.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <shared_mutex>

#include "links/serial_platform.h"

namespace links {

// How long a read or write may wait without any byte moving, and how long a
// close waits for unsent output to drain, at full pace.
inline constexpr std::chrono::milliseconds kSerialIoBound{1000};

// A serial port on a Linux tty through termios and the serial ioctls.
class TermiosSerialPlatform : public SerialPlatform {
 public:
  explicit TermiosSerialPlatform(std::chrono::milliseconds ioBound);
  ~TermiosSerialPlatform() override;
  TermiosSerialPlatform(const TermiosSerialPlatform&) = delete;
  TermiosSerialPlatform& operator=(const TermiosSerialPlatform&) = delete;

  bool Open(const std::filesystem::path& device) override;
  bool IsOpen() const override;
  void Close() override;
  bool SetBufferSizes(std::size_t input, std::size_t output) override;
  bool Purge(SerialQueues queues) override;
  bool Apply(const SerialLineSettings& settings) override;
  std::optional<SerialLineStatus> LineStatus() override;
  std::optional<std::uint32_t> ModemLines() override;
  bool SetControlLine(SerialControlLine line, bool on) override;
  std::size_t Read(std::span<std::uint8_t> into) override;
  std::size_t Write(std::span<const std::uint8_t> bytes) override;
  void AwaitInput(std::chrono::milliseconds limit) override;
  int LostError() const override { return lost_; }

 private:
  void DrainOutputBounded() const;
  void TakeCounterBaseline();

  const std::chrono::milliseconds ioBound_;
  // Shared for every call on an open fd, exclusive to open or close it, so a
  // close on one thread never pulls the fd from under a read on another.
  mutable std::shared_mutex fdMutex_;
  int fd_ = -1;
  std::mutex countersMutex_;
  std::optional<serial_icounter_struct> lastCounters_;
  std::atomic<int> lost_{0};
};

// The speed constant for a standard rate; nullopt for any other rate.
std::optional<speed_t> StandardSpeed(int baudRate);

// The termios a port gets for `settings`, starting from what it has now:
// raw bytes (no echo, no line editing, no CR/LF translation, breaks ignored),
// receiver on, modem status lines ignored, reads returning at once, input
// parity checking off. nullopt when the rate is not a standard one.
std::optional<termios> TermiosFor(const termios& current, const SerialLineSettings& settings);

// The level RTS is set to for a handshaking mode; nullopt when the driver
// drives RTS itself (RTS/CTS).
std::optional<bool> RtsLevelFor(THwHandShaking handShaking);

// The kLineError* flags of the counters that grew from `before` to `after`.
std::uint32_t LineErrorsBetween(const serial_icounter_struct& before, const serial_icounter_struct& after);

// The kModem* bits of a TIOCMGET line mask.
std::uint32_t ModemBitsFor(int tiocmLines);

}  // namespace links
