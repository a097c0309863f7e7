#pragma once

#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cli/read_shown.h"
#include "cli/terminal_output.h"
#include "cli/ui_thread.h"
#include "links/pacing.h"
#include "operations/front_end.h"
#include "operations/write_values.h"

namespace cli {

// What a write sends: the read sets the banks it showed and the language
// lists' entries, a plan changes them.
struct WriteChoice {
  BankValues banks{};
  LanguageLists lists;
};
// The switches of bank 1..6 a write sends; none selected for a bank without a value.
protocol::BankSwitches SwitchesToWrite(const WriteChoice& choice, int bank);
// What the chosen lists and switches make a write send, read as the window's lists.
operations::WriteValues ValuesToWrite(const WriteChoice& choice);

// The flows' front end on a terminal: the progress bar and, with `verbose`,
// the log lines go to standard error as they come; an operation's end is
// kept with its outcome and, for a read, what it got. Every call is carried
// over to the UI thread (the one that made this object) and waited for, as
// the window does; the watchdog is a timer of that thread.
class FlowFrontEnd : public operations::FrontEnd {
 public:
  FlowFrontEnd(WriteChoice choice, std::shared_ptr<TerminalOutput> output, bool verbose, links::Pacing pacing);

  // Called on every watchdog tick while it is armed.
  void SetWatchdogTick(std::function<void()> tick) { tick_ = std::move(tick); }

  // Called on the UI thread when an operation has told its end.
  void SetOnFinished(std::function<void()> finished) { onFinished_ = std::move(finished); }
  // Queues work for the UI thread without waiting; dropped after Close.
  std::function<void(std::function<void()>)> UiPoster() { return ui_.Poster(); }

  // UI thread: forgets the last operation's end, before the next one starts.
  void Forget() { finished_.reset(); }
  // UI thread: the last operation's end, once it has ended.
  const std::optional<operations::event::Finished>& Finished() const { return finished_; }
  // UI thread, while no worker runs: what a write will send.
  WriteChoice& Choice() { return choice_; }
  // UI thread: no event is taken any more, the watchdog stops; calls from a
  // worker still running return at once.
  void Close();

  void Tell(const operations::Event& event) override;
  void RunOnUiThread(const std::function<void()>& work) override;

 private:
  // UI thread.
  void Apply(const operations::Event& event);
  void ShowProgress(int position);

  WriteChoice choice_;
  std::shared_ptr<TerminalOutput> output_;
  const bool verbose_;
  int progressStep_ = 10;
  int progressPosition_ = 0;
  std::optional<operations::event::Finished> finished_;
  std::function<void()> tick_ = [] {};
  std::function<void()> onFinished_ = [] {};
  QTimer watchdog_;
  UiThread ui_;  // last: closed first when the front end goes
};

}  // namespace cli
