#include "cli/flow_front_end.h"

#include <algorithm>
#include <chrono>
#include <variant>

#include "catalog/caption_display.h"

namespace cli {

using namespace std::chrono_literals;
namespace event = operations::event;

protocol::BankSwitches SwitchesToWrite(const WriteChoice& choice, int bank) {
  const auto& value = choice.banks[static_cast<std::size_t>(bank - 1)];
  if (value) return protocol::SwitchesOfBank(*value);
  protocol::BankSwitches none;
  none.fill(protocol::kSwitchNone);
  return none;
}

operations::WriteValues ValuesToWrite(const WriteChoice& choice) {
  operations::WriteChoices choices;
  choices.codePageIndex = choice.lists.codePage;
  choices.codePageName = CodePageNameItem(choice.lists.codePageName);
  choices.charSetIndex = choice.lists.characterSet;
  choices.charSetText = CharacterSetItem(choice.lists.characterSet);
  choices.new8x16FontIndex = choice.lists.new8x16Font;
  for (int bank = 1; bank <= protocol::kBankCount; ++bank) {
    choices.switches[static_cast<std::size_t>(bank - 1)] = SwitchesToWrite(choice, bank);
  }
  return operations::ValuesToWrite(choices);
}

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
                   if (e.reading) {
                     // The switches and lists now show what was read.
                     for (std::size_t bank = 0; bank < choice_.banks.size(); ++bank) {
                       if (e.reading->banksShown[bank]) choice_.banks[bank] = e.reading->banksShown[bank];
                     }
                     choice_.lists = ListsAfterRead(choice_.lists, e.reading->language);
                   }
                   onFinished_();
                 },
                 // The rest changes nothing a terminal shows.
                 [](const auto&) {},
             },
             event);
}

void FlowFrontEnd::RunOnUiThread(const std::function<void()>& work) { ui_.Run(work); }

}  // namespace cli
