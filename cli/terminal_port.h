#pragma once

#include <QTimer>

#include <functional>
#include <memory>

#include "cli/screen.h"
#include "cli/terminal_output.h"
#include "cli/ui_thread.h"
#include "links/pacing.h"
#include "operations/window_port.h"

namespace cli {

// The window interface of the operations for a terminal. The flows change a
// Screen as they would change the window; the progress bar and, with
// `verbose`, the log lines go to the terminal as they come. Every call is
// carried over to the UI thread (the one that made the port) and waited for,
// as the window does; the watchdog is a timer of that thread.
class TerminalPort : public operations::WindowPort {
 public:
  TerminalPort(Screen screen, std::shared_ptr<TerminalOutput> output, bool verbose, links::Pacing pacing);

  // The connected model kind, for the switch handlers (the window reads its own).
  void SetModelKindSource(std::function<catalog::ModelKind()> source) { modelKind_ = std::move(source); }
  // Called on every watchdog tick while it is armed.
  void SetWatchdogTick(std::function<void()> tick) { tick_ = std::move(tick); }

  // UI thread: what is shown now.
  const Screen& Shown() const { return screen_; }
  // UI thread, while no worker runs: what a user would change before a
  // write (switches, language lists), and the boxes to forget.
  Screen& Edit() { return screen_; }
  // UI thread: the read has ended, one way or the other: the Read button is
  // enabled again (the read's last step, or the failure routine).
  bool ReadEnded() const { return screen_.readButtonEnabled; }
  // UI thread: no change is made any more, the watchdog stops; calls from a
  // worker still running return at once.
  void Close();

  void ClearLog() override;
  void AddLogLine(const std::string& line) override;
  void SetProgressStep(int step) override;
  void SetProgressPosition(int position) override;
  void StepProgress() override;
  void SetFieldText(operations::Field field, const std::string& text) override;
  void SetSwitchStates(int bank, const operations::BankSwitches& states) override;
  void LoadSwitchCaptions(std::uint8_t kind) override;
  void ShowCodePage(long number) override;
  void ShowInternationalCharSet(long number) override;
  void ShowNew8x16Font(const std::string& reply) override;
  void SetButtonEnabled(operations::Button button, bool enabled) override;
  void SetPortListEnabled(bool enabled) override;
  void SetIpControlEnabled(bool enabled) override;
  void ArmWatchdog() override;
  void DisarmWatchdog() override;
  void ShowMessage(const links::MessageBox& box) override;
  void RunOnUiThread(const std::function<void()>& work) override;

 private:
  // Runs a change of the screen on the UI thread.
  void Change(const std::function<void()>& change) { ui_.Run(change); }

  Screen screen_;
  std::shared_ptr<TerminalOutput> output_;
  const bool verbose_;
  std::function<catalog::ModelKind()> modelKind_ = [] { return catalog::MODEL_NONE; };
  std::function<void()> tick_ = [] {};
  QTimer watchdog_;
  UiThread ui_;  // last: closed first when the port goes
};

}  // namespace cli
