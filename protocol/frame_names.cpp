#include "protocol/frame_names.h"

#include "protocol/hex_bytes.h"

namespace protocol {

namespace {

constexpr std::size_t kSettingHeader = 4;  // GS g 8 n

// The digits or letters a setting write carries, up to its 0x00 fill.
std::string Payload(const Frame& frame) {
  std::string text;
  for (std::size_t i = kSettingHeader; i < frame.size() && frame[i] != 0; ++i) {
    const auto byte = frame[i];
    if (byte < 0x20 || byte > 0x7E) return text;
    text += static_cast<char>(byte);
  }
  return text;
}

}  // namespace

std::string FrameName(const Frame& frame) {
  if (!frame.empty() && frame[0] >= '0' && frame[0] <= '9') {
    // A bank's value on a device handle, after its header.
    std::string digits;
    for (std::uint8_t byte : frame) {
      if (byte == 0) break;
      digits += static_cast<char>(byte);
    }
    return "value " + digits;
  }
  if (frame.size() < 3 || frame[0] != kGS || frame[1] != 'g') return HexBytes(frame);
  if (frame[2] == 'u') return "unlock";
  if (frame[2] == 'l') return "lock";
  if (frame[2] != '8' || frame.size() < kSettingHeader) return HexBytes(frame);
  const auto target = DecodeSetting(frame[3]);
  if (!target) return HexBytes(frame);
  const std::string value = Payload(frame);
  switch (target->setting) {
    case Setting::CodePage:
      return "code page " + value;
    case Setting::CodePageName:
      return "code page name " + value;
    case Setting::CharacterSet:
      return "character set " + value;
    case Setting::New8x16Font:
      return std::string("new 8x16 font ") + (value.empty() ? "OFF" : value);
    case Setting::Bank:
      // On a device handle the value follows in a write of its own.
      return "SW" + std::to_string(target->bank) + (frame.size() == kSettingHeader ? " (header)" : " = " + value);
  }
  return HexBytes(frame);
}

}  // namespace protocol
