#include "catalog/caption_display.h"

namespace catalog {
namespace {

void AppendLatin1(std::string& text, unsigned char byte) {
  if (byte < 0x80) {
    text += static_cast<char>(byte);
  } else {
    text += static_cast<char>(0xC0 | (byte >> 6));
    text += static_cast<char>(0x80 | (byte & 0x3F));
  }
}

}  // namespace

std::string CaptionDisplayText(std::string_view caption) {
  std::string text;
  text.reserve(caption.size() + caption.size() / 2);
  for (std::size_t i = 0; i < caption.size(); ++i) {
    const auto byte = static_cast<unsigned char>(caption[i]);
    if (byte == 0xA1 && i + 1 < caption.size()) {
      const auto next = static_cast<unsigned char>(caption[i + 1]);
      if (next == 0xA7 || next == 0xA8) {
        text += next == 0xA7 ? "\xE2\x80\x9C" : "\xE2\x80\x9D";
        ++i;
        continue;
      }
    }
    AppendLatin1(text, byte);
  }
  return text;
}

std::string Latin1Text(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 2);
  for (char c : bytes) AppendLatin1(text, static_cast<unsigned char>(c));
  return text;
}

}  // namespace catalog
