#pragma once

#include <cstdint>

namespace links {

// RTS line control: off, on, or driven by the driver as RTS/CTS handshake.
enum class THwHandShaking : std::uint8_t { hhNone, hhNoneRTSON, hhRTSCTS };
// XON/XOFF flow control for both directions, or none.
enum class TSwHandShaking : std::uint8_t { shNone, shXonXoff };
// 5 to 8 data bits: the byte size is the value plus 5.
enum class TDataBits : std::uint8_t { DB5, DB6, DB7, DB8 };
enum class TParity : std::uint8_t { None, Odd, Even, Mark, Space };
enum class TStopBits : std::uint8_t { SB1, SB1_5, SB2 };

// Everything a serial line is configured with.
struct SerialLineSettings {
  int baudRate = 9600;
  THwHandShaking hwHandShaking = THwHandShaking::hhNone;
  TSwHandShaking swHandShaking = TSwHandShaking::shNone;
  TDataBits dataBits = TDataBits::DB8;
  TParity parity = TParity::None;
  TStopBits stopBits = TStopBits::SB1;

  bool operator==(const SerialLineSettings&) const = default;
};

// Line-error flags (CommError, OnReceiveError). The values are the ones the
// rest of the program and its traces have always used for these errors.
inline constexpr std::uint32_t kLineErrorRxOverflow = 0x0001;  // input buffer overflow
inline constexpr std::uint32_t kLineErrorOverrun = 0x0002;     // hardware overrun
inline constexpr std::uint32_t kLineErrorParity = 0x0004;
inline constexpr std::uint32_t kLineErrorFraming = 0x0008;
inline constexpr std::uint32_t kLineErrorBreak = 0x0010;

// Modem-line bits of CommEvent: the lines that are on.
inline constexpr std::uint32_t kModemCts = 0x0008;
inline constexpr std::uint32_t kModemDsr = 0x0010;
inline constexpr std::uint32_t kModemCarrierDetect = 0x0020;
inline constexpr std::uint32_t kModemRing = 0x0100;
inline constexpr std::uint32_t kModemLineMask = kModemCts | kModemDsr | kModemCarrierDetect | kModemRing;

// One status query: the line errors since the previous query, and the bytes
// waiting to be read.
struct SerialLineStatus {
  std::uint32_t errors = 0;
  int waiting = 0;
};

}  // namespace links
