#include "cli/error_capture.h"

#include <string_view>

namespace cli {

namespace {

// A line longer than this keeps its start: enough for any reason given.
constexpr std::size_t kLongestLineKept = 4096;

std::string_view TrimmedLine(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

ErrorCapture::ErrorCapture(Terminal& terminal)
    : terminal_(terminal), tee_(std::make_unique<Tee>(terminal.err.rdbuf())) {
  terminal_.err.rdbuf(tee_.get());
}

ErrorCapture::~ErrorCapture() {
  // A worker still running may yet write a line through the tee: it stays
  // for the rest of the process, which ends without waiting for the worker.
  if (terminal_.workerStillRunning) {
    static_cast<void>(tee_.release());
    return;
  }
  terminal_.err.rdbuf(tee_->next);
}

std::string ErrorCapture::LastLine() const {
  terminal_.err.flush();
  return tee_->LastLine();
}

std::string ErrorCapture::Tee::LastLine() const {
  std::lock_guard lock(mutex_);
  const std::string_view current = TrimmedLine(line_);
  return std::string(current.empty() ? TrimmedLine(last_) : current);
}

void ErrorCapture::Tee::Keep(char c) {
  if (inEscape_) {
    inEscape_ = c < '@' || c > '~' || c == '[';  // up to the sequence's final byte
    return;
  }
  if (c == '\x1b') {
    inEscape_ = true;
  } else if (c == '\r') {
    line_.clear();
  } else if (c == '\n') {
    if (!TrimmedLine(line_).empty()) last_ = line_;
    line_.clear();
  } else if (line_.size() < kLongestLineKept) {
    line_ += c;
  }
}

ErrorCapture::Tee::int_type ErrorCapture::Tee::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  std::lock_guard lock(mutex_);
  Keep(traits_type::to_char_type(c));
  return next->sputc(traits_type::to_char_type(c));
}

std::streamsize ErrorCapture::Tee::xsputn(const char* text, std::streamsize count) {
  std::lock_guard lock(mutex_);
  for (std::streamsize i = 0; i < count; ++i) Keep(text[i]);
  return next->sputn(text, count);
}

}  // namespace cli
