#pragma once

// The window of a read whose values may yet be thrown away: what the read
// shows (log lines, progress, boxes, switches, language values) is held back
// and reaches the window only when the read is kept. Everything else (the
// watchdog, enables, boxes) goes to the window at once. Used by the worker
// alone.

#include <functional>
#include <string>
#include <vector>

#include "operations/window_port.h"

namespace operations {

class HeldPort final : public WindowPort {
 public:
  explicit HeldPort(WindowPort& window) : window_(window) {}

  // Shows what was held, in the order it was shown, and holds nothing more.
  void Release();

  void ClearLog() override;
  void AddLogLine(const std::string& line) override;
  void SetProgressStep(int step) override;
  void SetProgressPosition(int position) override;
  void StepProgress() override;
  void SetFieldText(Field field, const std::string& text) override;
  void SetSwitchStates(int bank, const BankSwitches& states) override;
  void LoadSwitchCaptions(std::uint8_t kind) override;
  void SetBankEditable(int bank, bool editable) override;
  void ShowCodePage(long number) override;
  void ShowInternationalCharSet(long number) override;
  void ShowNew8x16Font(const std::string& reply) override;

  void SetButtonEnabled(Button button, bool enabled) override { window_.SetButtonEnabled(button, enabled); }
  void SetPortListEnabled(bool enabled) override { window_.SetPortListEnabled(enabled); }
  void SetIpControlEnabled(bool enabled) override { window_.SetIpControlEnabled(enabled); }
  void ArmWatchdog() override { window_.ArmWatchdog(); }
  void DisarmWatchdog() override { window_.DisarmWatchdog(); }
  void ShowMessage(const links::MessageBox& box) override { window_.ShowMessage(box); }
  void RunOnUiThread(const std::function<void()>& work) override { window_.RunOnUiThread(work); }

 private:
  void Hold(std::function<void(WindowPort&)> change);

  WindowPort& window_;
  std::vector<std::function<void(WindowPort&)>> held_;
  bool released_ = false;
};

}  // namespace operations
