#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace protocol {

enum class FrameKind {
  IdQuery,       // GS I n
  InfoQuery,     // GS g 4 n
  Unlock,        // GS g u n l
  Lock,          // GS g l c k
  SettingWrite,  // GS g 8 n payload
  SelfTest,      // GS ( A pL pH params
  PrintMode,     // ESC ! n
  Initialise,    // ESC @
  Cut,           // ESC i
  PrintData,     // bytes to print, up to and including a line feed
  Unknown,       // bytes skipped: an unknown or cut-off command, an oversized payload
};

const char* FrameKindName(FrameKind kind);

// One frame as the printer took it from the stream, without the 0x00
// padding that followed it. A setting write's payload is bytes[4..].
struct ParsedFrame {
  FrameKind kind = FrameKind::Unknown;
  std::vector<std::uint8_t> bytes;
};

// Splits the byte stream a printer receives into frames, the way the printer
// reads it: commands start at GS or ESC; a command's parameter bytes are
// taken whatever their value, ESC's 0x1B included (only a GS in place of a
// query's or write's selector, which names nothing, cuts the frame); 0x00
// between frames is padding; a setting payload ends at its first 0x00 or where the next command
// starts; a frame cut by the end of one read is completed by the next; other
// bytes are print data. Every buffer is bounded, and bad input comes out as an
// Unknown frame and is skipped.
class FrameParser {
 public:
  static constexpr std::size_t kMaxPayload = 32;     // the longest real payload is 21
  static constexpr std::size_t kMaxPrintRun = 256;   // print data is cut into runs of this
  static constexpr std::size_t kMaxTestParams = 8;   // GS ( A parameters

  using Sink = std::function<void(ParsedFrame)>;

  void Feed(std::span<const std::uint8_t> bytes, const Sink& sink);
  // Drops a half-read frame and unprinted data.
  void Reset();

 private:
  void Push(std::uint8_t byte, const Sink& sink);
  void PushPayload(std::uint8_t byte, const Sink& sink);
  void Emit(FrameKind kind, const Sink& sink);
  void FlushPrintData(const Sink& sink);

  std::vector<std::uint8_t> pending_;  // a command begun and not yet complete
  std::vector<std::uint8_t> print_;    // print data since the last line feed
  bool skippingPayload_ = false;       // dropping an oversized payload
};

}  // namespace protocol
