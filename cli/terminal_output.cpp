#include "cli/terminal_output.h"

#include <algorithm>
#include <string>

#include "catalog/terminal_text.h"

namespace cli {

namespace {

constexpr int kBarWidth = 40;

}  // namespace

void TerminalOutput::Line(std::string_view text) {
  std::lock_guard lock(mutex_);
  const std::optional<int> bar = bar_;
  WipeBar();
  err_ << catalog::TerminalSafe(text) << '\n';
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
