#include "cli/frame_names.h"

#include <cstdio>

namespace cli {

namespace {

constexpr std::size_t kSettingHeader = 4;  // GS g 8 n

// The digits or letters a setting write carries, up to its 0x00 fill.
std::string Payload(const operations::Frame& frame) {
  std::string text;
  for (std::size_t i = kSettingHeader; i < frame.size() && frame[i] != 0; ++i) {
    const auto byte = frame[i];
    if (byte < 0x20 || byte > 0x7E) return text;
    text += static_cast<char>(byte);
  }
  return text;
}

std::string Hex(const operations::Frame& frame) {
  std::string text;
  char byte[4];
  for (std::uint8_t value : frame) {
    std::snprintf(byte, sizeof byte, "%02X", value);
    text += (text.empty() ? "" : " ") + std::string(byte);
  }
  return text;
}

}  // namespace

std::string FrameName(const operations::Frame& frame) {
  using namespace operations;
  if (!frame.empty() && frame[0] >= '0' && frame[0] <= '9') {
    // A bank's value on a device handle, after its header.
    std::string digits;
    for (std::uint8_t byte : frame) {
      if (byte == 0) break;
      digits += static_cast<char>(byte);
    }
    return "value " + digits;
  }
  if (frame.size() < 3 || frame[0] != kGS || frame[1] != 'g') return Hex(frame);
  if (frame[2] == 'u') return "unlock";
  if (frame[2] == 'l') return "lock";
  if (frame[2] != '8' || frame.size() < kSettingHeader) return Hex(frame);
  const std::uint8_t n = frame[3];
  const std::string value = Payload(frame);
  switch (n) {
    case setting::kCodePage:
      return "code page " + value;
    case setting::kCodePageName:
      return "code page name " + value;
    case setting::kCharacterSet:
      return "character set " + value;
    case setting::kNew8x16Font:
      return std::string("new 8x16 font ") + (value.empty() ? "OFF" : value);
    default:
      break;
  }
  if (const int bank = BankOfSelector(n); bank != 0) {
    // On a device handle the value follows in a write of its own.
    return "SW" + std::to_string(bank) + (frame.size() == kSettingHeader ? " (header)" : " = " + value);
  }
  return Hex(frame);
}

}  // namespace cli
