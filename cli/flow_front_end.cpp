#include "cli/flow_front_end.h"

#include <algorithm>
#include <chrono>
#include <variant>

#include "catalog/caption_display.h"

namespace cli {

using namespace std::chrono_literals;
namespace event = operations::event;

FlowFrontEnd::FlowFrontEnd(WriteChoice choice, std::shared_ptr<TerminalOutput> output, bool verbose,
                           links::Pacing pacing)
    : choice_(std::move(choice)), output_(std::move(output)), verbose_(verbose) {
  watchdog_.setInterval(pacing.Scaled(500ms));
  QObject::connect(&watchdog_, &QTimer::timeout, [this] { tick_(); });
}

void FlowFrontEnd::Close() {
  ui_.Close();
  watchdog_.stop();
}

void FlowFrontEnd::Tell(const operations::Event& event) {
  ui_.Run([&] { Apply(event); });
}

void FlowFrontEnd::ShowProgress(int position) {
  progressPosition_ = std::clamp(position, 0, 100);
  output_->Progress(progressPosition_);
}

void FlowFrontEnd::Apply(const operations::Event& event) {
  std::visit(operations::Overloaded{
                 [&](const event::LogLine& e) {
                   if (!verbose_) return;
                   std::string_view shown = e.line;
                   if (shown.ends_with("\r\n")) shown.remove_suffix(2);
                   output_->Line(catalog::CaptionDisplayText(shown));
                 },
                 [&](const event::ProgressStepSet& e) { progressStep_ = e.step; },
                 [&](const event::ProgressSet& e) { ShowProgress(e.position); },
                 [&](const event::ProgressStepped&) { ShowProgress(progressPosition_ + progressStep_); },
                 [&](const event::WatchdogArmed&) { watchdog_.start(); },
                 [&](const event::WatchdogDisarmed&) { watchdog_.stop(); },
                 [&](const event::Finished& e) {
                   finished_ = e;
                   if (!e.reading) return;
                   // The switches and lists now show what was read.
                   for (std::size_t bank = 0; bank < choice_.banks.size(); ++bank) {
                     if (e.reading->banksShown[bank]) choice_.banks[bank] = e.reading->banksShown[bank];
                   }
                   choice_.lists = ListsAfterRead(choice_.lists, e.reading->language);
                 },
                 // The rest changes nothing a terminal shows.
                 [](const auto&) {},
             },
             event);
}

void FlowFrontEnd::RunOnUiThread(const std::function<void()>& work) { ui_.Run(work); }

std::string FlowFrontEnd::PortText() {
  return Read<std::string>({}, [&] { return choice_.portText; });
}

bool FlowFrontEnd::IpAddress(std::uint32_t& address) {
  return Read<bool>(false, [&] {
    address = choice_.ipAddress;
    return true;
  });
}

std::string FlowFrontEnd::PortBoxText() {
  return Read<std::string>({}, [&] { return choice_.portBoxText; });
}

protocol::BankSwitches FlowFrontEnd::SwitchStates(int bank) {
  protocol::BankSwitches none;
  none.fill(protocol::kSwitchNone);
  return Read<protocol::BankSwitches>(none, [&] {
    const auto& value = choice_.banks[static_cast<std::size_t>(bank - 1)];
    return value ? protocol::SwitchesOfBank(*value) : none;
  });
}

int FlowFrontEnd::SelectedCodePageIndex() {
  return Read<int>(catalog::kNoEntry, [&] { return choice_.lists.codePage; });
}

std::string FlowFrontEnd::CodePageNameText() {
  return Read<std::string>({}, [&] { return CodePageNameItem(choice_.lists.codePageName); });
}

int FlowFrontEnd::SelectedCharSetIndex() {
  return Read<int>(catalog::kNoEntry, [&] { return choice_.lists.characterSet; });
}

std::string FlowFrontEnd::CharSetText() {
  return Read<std::string>({}, [&] { return CharacterSetItem(choice_.lists.characterSet); });
}

int FlowFrontEnd::SelectedNew8x16FontIndex() {
  return Read<int>(catalog::kNoEntry, [&] { return choice_.lists.new8x16Font; });
}

}  // namespace cli
