#include "links/platform_sinks.h"

#include <cstdio>

namespace links {

void StderrTraceSink::Write(std::string_view line) {
  std::lock_guard lock(mutex_);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

}  // namespace links
