#pragma once

#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace cli {

// Standard error of the command-line tool: whole lines from any thread, and
// the progress bar, drawn only when standard error is a terminal. A line
// wipes the bar, and the bar comes back under it.
class TerminalOutput {
 public:
  TerminalOutput(std::ostream& err, bool terminal) : err_(err), terminal_(terminal) {}

  // One line (without its line end), from any thread; made catalog::TerminalSafe.
  void Line(std::string_view text);
  // The progress bar at `position` (0..100).
  void Progress(int position);
  // Removes the bar, for what is printed next.
  void EndProgress();

 private:
  void DrawBar(int position);
  void WipeBar();

  std::mutex mutex_;
  std::ostream& err_;
  const bool terminal_;
  std::optional<int> bar_;  // the position drawn, while the bar is on screen
};

}  // namespace cli
