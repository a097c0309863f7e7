#include "cli/terminal_output.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace cli {

namespace {

constexpr int kBarWidth = 40;

}  // namespace

std::string TerminalSafe(std::string_view text) {
  std::string safe;
  char escape[8];
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (byte < 0x20 || byte == 0x7F) {
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      safe += escape;
    } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
      std::snprintf(escape, sizeof escape, "\\u00%02x", next);
      safe += escape;
      ++i;
    } else {
      safe += text[i];
    }
  }
  return safe;
}

void TerminalOutput::Line(std::string_view text) {
  std::lock_guard lock(mutex_);
  const std::optional<int> bar = bar_;
  WipeBar();
  err_ << TerminalSafe(text) << '\n';
  if (bar) DrawBar(*bar);
  err_.flush();
}

void TerminalOutput::Progress(int position) {
  if (!terminal_) return;
  std::lock_guard lock(mutex_);
  position = std::clamp(position, 0, 100);
  if (bar_ == position) return;
  DrawBar(position);
  err_.flush();
}

void TerminalOutput::EndProgress() {
  std::lock_guard lock(mutex_);
  WipeBar();
  err_.flush();
}

void TerminalOutput::DrawBar(int position) {
  const int filled = position * kBarWidth / 100;
  err_ << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
       << std::string(static_cast<std::size_t>(kBarWidth - filled), ' ') << "] " << position << "%\x1b[K";
  bar_ = position;
}

void TerminalOutput::WipeBar() {
  if (!bar_) return;
  err_ << "\r\x1b[K";
  bar_.reset();
}

}  // namespace cli
