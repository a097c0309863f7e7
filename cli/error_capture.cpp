#include "cli/error_capture.h"

#include <string_view>

namespace cli {

namespace {

// A line longer than this keeps its start: enough for any reason given.
constexpr std::size_t kLongestLineKept = 4096;

std::string_view TrimmedLine(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

std::string ErrorCapture::LastLine() const {
  const std::string_view current = TrimmedLine(tee_.line);
  return std::string(current.empty() ? TrimmedLine(tee_.lastLine) : current);
}

void ErrorCapture::Tee::Keep(char c) {
  if (c != '\n') {
    if (line.size() < kLongestLineKept) line.push_back(c);
    return;
  }
  if (!TrimmedLine(line).empty()) lastLine = line;
  line.clear();
}

int ErrorCapture::Tee::overflow(int c) {
  if (c == traits_type::eof()) return traits_type::not_eof(c);
  Keep(static_cast<char>(c));
  return next->sputc(static_cast<char>(c));
}

std::streamsize ErrorCapture::Tee::xsputn(const char* text, std::streamsize count) {
  for (std::streamsize i = 0; i < count; ++i) Keep(text[i]);
  return next->sputn(text, count);
}

}  // namespace cli
