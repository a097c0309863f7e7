/*
 * Makes a text harmless to print by walking it once and replacing control characters and malformed
 * bytes with visible escapes. TerminalSafe handles ASCII itself and asks SequenceLength whether a
 * longer UTF-8 sequence starts at the current byte. Each step consumes at least one byte, so the
 * loop ends on any input.
 */
#include "catalog/terminal_text.h"

#include <cstdio>

namespace catalog {

namespace {

bool Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence of two bytes or more that
// starts at text[i], or 0 when none does (no overlong forms, no surrogates,
// nothing above U+10FFFF).
std::size_t SequenceLength(std::string_view text, std::size_t i) {
  // Past the end this yields 0, which is no continuation byte, so a sequence cut short is rejected
  // without reading beyond the text.
  const auto at = [&](std::size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0; };
  const unsigned char lead = at(0);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // The narrowed second-byte ranges shut out overlong forms after E0 and F0, surrogates after
    // ED, and values above U+10FFFF after F4.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at(1) < low || at(1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (!Continuation(at(k))) return 0;
  }
  return length;
}

void AppendEscape(std::string& out, const char* format, unsigned char byte) {
  char escape[8];
  std::snprintf(escape, sizeof escape, format, byte);
  out += escape;
}

}  // namespace

std::string TerminalSafe(std::string_view text) {
  std::string safe;
  safe.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      if (byte < 0x20 || byte == 0x7F) {
        AppendEscape(safe, "\\x%02x", byte);
      } else {
        safe += text[i];
      }
      ++i;
      continue;
    }
    const std::size_t length = SequenceLength(text, i);
    if (length == 0) {
      AppendEscape(safe, "\\x%02x", byte);
      // Only the bad byte is skipped, so the next one is judged afresh: E2 41 gives \xe2 and then
      // A.
      ++i;
    } else if (byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      AppendEscape(safe, "\\u00%02x", static_cast<unsigned char>(text[i + 1]));
      i += 2;
    } else {
      safe.append(text.substr(i, length));
      i += length;
    }
  }
  return safe;
}

}  // namespace catalog
