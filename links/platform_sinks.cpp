#include "links/platform_sinks.h"

#include <cstdio>
#include <string>

namespace links {

namespace {

bool IsControlByte(unsigned char byte) { return byte < 0x20 || (byte >= 0x7F && byte <= 0x9F); }

}  // namespace

void StderrTraceSink::Write(std::string_view line) {
  std::string shown;
  shown.reserve(line.size() + 1);
  for (char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsControlByte(byte)) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      shown += escape;
    } else {
      shown += c;
    }
  }
  shown += '\n';
  std::lock_guard lock(mutex_);
  std::fwrite(shown.data(), 1, shown.size(), stderr);
  std::fflush(stderr);
}

}  // namespace links
