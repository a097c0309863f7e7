#include "operations/held_port.h"

#include <utility>

namespace operations {

void HeldPort::Hold(std::function<void(WindowPort&)> change) {
  if (released_) {
    change(window_);
  } else {
    held_.push_back(std::move(change));
  }
}

void HeldPort::Release() {
  released_ = true;
  for (const auto& change : held_) change(window_);
  held_.clear();
}

void HeldPort::ClearLog() {
  Hold([](WindowPort& w) { w.ClearLog(); });
}
void HeldPort::AddLogLine(const std::string& line) {
  Hold([line](WindowPort& w) { w.AddLogLine(line); });
}
void HeldPort::SetProgressStep(int step) {
  Hold([step](WindowPort& w) { w.SetProgressStep(step); });
}
void HeldPort::SetProgressPosition(int position) {
  Hold([position](WindowPort& w) { w.SetProgressPosition(position); });
}
void HeldPort::StepProgress() {
  Hold([](WindowPort& w) { w.StepProgress(); });
}
void HeldPort::SetFieldText(Field field, const std::string& text) {
  Hold([field, text](WindowPort& w) { w.SetFieldText(field, text); });
}
void HeldPort::SetSwitchStates(int bank, const protocol::BankSwitches& states) {
  Hold([bank, states](WindowPort& w) { w.SetSwitchStates(bank, states); });
}
void HeldPort::LoadSwitchCaptions(std::uint8_t kind) {
  Hold([kind](WindowPort& w) { w.LoadSwitchCaptions(kind); });
}
void HeldPort::SetBankEditable(int bank, bool editable) {
  Hold([bank, editable](WindowPort& w) { w.SetBankEditable(bank, editable); });
}
void HeldPort::ShowCodePage(long number) {
  Hold([number](WindowPort& w) { w.ShowCodePage(number); });
}
void HeldPort::ShowInternationalCharSet(long number) {
  Hold([number](WindowPort& w) { w.ShowInternationalCharSet(number); });
}
void HeldPort::ShowNew8x16Font(const std::string& reply) {
  Hold([reply](WindowPort& w) { w.ShowNew8x16Font(reply); });
}

}  // namespace operations
