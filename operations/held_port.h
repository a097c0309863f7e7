#pragma once

// The front end of a read whose values may yet be thrown away: the events
// that show what the read got (log lines, progress, values, switches,
// language values) are held back and reach the front end only when the read
// is kept. Everything else (the watchdog, enables, boxes, the inputs) goes
// to the front end at once. Inputs therefore do not see values still held.
// Used by the worker alone.

#include <functional>
#include <string>
#include <vector>

#include "operations/window_port.h"

namespace operations {

class HeldPort final : public WindowPort {
 public:
  explicit HeldPort(WindowPort& window) : window_(window) {}

  // Tells what was held, in the order it came, and holds nothing more.
  void Release();

  void Tell(const Event& event) override;
  bool ConfirmWrite(const links::MessageBox& box) override { return window_.ConfirmWrite(box); }
  void RunOnUiThread(const std::function<void()>& work) override { window_.RunOnUiThread(work); }
  std::string PortText() override { return window_.PortText(); }
  bool IpAddress(std::uint32_t& address) override { return window_.IpAddress(address); }
  std::string PortBoxText() override { return window_.PortBoxText(); }
  protocol::BankSwitches SwitchStates(int bank) override { return window_.SwitchStates(bank); }
  int SelectedCodePageIndex() override { return window_.SelectedCodePageIndex(); }
  std::string CodePageNameText() override { return window_.CodePageNameText(); }
  int SelectedCharSetIndex() override { return window_.SelectedCharSetIndex(); }
  std::string CharSetText() override { return window_.CharSetText(); }
  int SelectedNew8x16FontIndex() override { return window_.SelectedNew8x16FontIndex(); }

 private:
  WindowPort& window_;
  std::vector<Event> held_;
  bool released_ = false;
};

}  // namespace operations
