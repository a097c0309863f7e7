#include "cli/terminal_port.h"

#include <chrono>

#include "catalog/caption_display.h"
#include "catalog/language_settings.h"

namespace cli {

using namespace std::chrono_literals;

TerminalPort::TerminalPort(Screen screen, std::shared_ptr<TerminalOutput> output, bool verbose,
                           links::Pacing pacing)
    : screen_(std::move(screen)), output_(std::move(output)), verbose_(verbose) {
  watchdog_.setInterval(pacing.Scaled(500ms));
  QObject::connect(&watchdog_, &QTimer::timeout, [this] { tick_(); });
}

void TerminalPort::Close() {
  ui_.Close();
  watchdog_.stop();
}

void TerminalPort::ClearLog() {
  Change([&] { screen_.log.clear(); });
}

void TerminalPort::AddLogLine(const std::string& line) {
  Change([&] {
    screen_.log.push_back(line);
    if (!verbose_) return;
    std::string_view shown = line;
    if (shown.ends_with("\r\n")) shown.remove_suffix(2);
    output_->Line(catalog::CaptionDisplayText(shown));
  });
}

void TerminalPort::SetProgressStep(int step) {
  Change([&] { screen_.progressStep = step; });
}

void TerminalPort::SetProgressPosition(int position) {
  Change([&] {
    screen_.SetProgressPosition(position);
    output_->Progress(screen_.progressPosition);
  });
}

void TerminalPort::StepProgress() {
  Change([&] {
    screen_.StepProgress();
    output_->Progress(screen_.progressPosition);
  });
}

void TerminalPort::SetFieldText(operations::Field field, const std::string& text) {
  Change([&] { screen_.Field(field) = text; });
}

void TerminalPort::SetSwitchStates(int bank, const operations::BankSwitches& states) {
  Change([&] { screen_.SetSwitchStates(bank, states, modelKind_()); });
}

void TerminalPort::LoadSwitchCaptions(std::uint8_t kind) {
  Change([&] { screen_.LoadSwitchCaptions(kind); });
}

void TerminalPort::ShowCodePage(long number) {
  Change([&] { screen_.ShowCodePage(number); });
}

void TerminalPort::ShowInternationalCharSet(long number) {
  Change([&] { screen_.ShowInternationalCharSet(number); });
}

void TerminalPort::ShowNew8x16Font(const std::string& reply) {
  Change([&] { screen_.ShowNew8x16Font(reply); });
}

void TerminalPort::SetButtonEnabled(operations::Button button, bool enabled) {
  // Only the Read button tells a terminal anything: it comes back when the read has ended.
  if (button != operations::Button::ReadSW) return;
  Change([&] { screen_.readButtonEnabled = enabled; });
}

// The port list and the IP address control are not on a terminal.
void TerminalPort::SetPortListEnabled(bool) {}
void TerminalPort::SetIpControlEnabled(bool) {}

void TerminalPort::ArmWatchdog() {
  Change([&] { watchdog_.start(); });
}

void TerminalPort::DisarmWatchdog() {
  Change([&] { watchdog_.stop(); });
}

void TerminalPort::ShowMessage(const links::MessageBox& box) {
  // Printed once the operation has ended, after the bar is gone.
  Change([&] { screen_.messages.push_back(box); });
}

void TerminalPort::RunOnUiThread(const std::function<void()>& work) { ui_.Run(work); }

}  // namespace cli
