#include "catalog/caption_json.h"

#include <cstdio>

#include "catalog/caption_display.h"

namespace catalog {

std::string JsonString(std::string_view text, bool bytes) {
  std::string json = "\"";
  char escape[8];
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (byte == '"' || byte == '\\') {
      json += '\\';
      json += text[i];
    } else if (byte < 0x20 || byte == 0x7F || (bytes && byte >= 0x80)) {
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      json += escape;
    } else if (!bytes && byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
      std::snprintf(escape, sizeof escape, "\\u%04x", next);  // U+0080 to U+009F
      json += escape;
      ++i;
    } else {
      json += text[i];
    }
  }
  return json + '"';
}

std::string CaptionJson(std::string_view caption) {
  return "{\"raw\": " + JsonString(caption, true) + ", \"text\": " + JsonString(CaptionDisplayText(caption), false) +
         "}";
}

}  // namespace catalog
