#pragma once

// A FrontEnd for tests: it keeps the window's state in plain members and
// records every change in order, so a test can check what a flow showed
// without a window. Calls may come from the test thread (standing in for the
// UI thread) and from a worker; a mutex keeps them whole and ordered.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "operations/front_end.h"
#include "tests/support/capturing_sinks.h"

namespace flowtest {

using testsupport::CapturingMessages;
using testsupport::CapturingTrace;

class RecordingPort : public operations::FrontEnd {
 public:
  using PrinterValue = operations::PrinterValue;
  using Control = operations::event::Control;
  using BankStates = protocol::BankSwitches;

  RecordingPort() {
    for (auto& bank : switches) bank.fill(-1);
  }

  // --- state a test reads (under Lock() while a worker may run)
  std::vector<std::string> log;
  int progressStep = 0;
  int progressPosition = 0;
  std::vector<int> progressHistory;  // the position after every change
  std::map<PrinterValue, std::string> values;
  std::array<BankStates, 6> switches{};
  std::vector<int> captionLoads;  // kinds, in load order
  std::vector<long> codePagesShown, charSetsShown;
  std::vector<std::string> fontRepliesShown;
  std::map<Control, bool> controls{{Control::Read, true},     {Control::Write, false},   {Control::SelfTest, false},
                                   {Control::FontTest, false}, {Control::PortList, true}, {Control::Address, true}};
  bool watchdogArmed = false;
  int armCount = 0;
  std::vector<links::MessageBox> boxes;
  std::vector<operations::event::Finished> ends;  // every operation's end, in order
  std::vector<std::string> events;                // every event, by kind, in order

  // --- what the window's controls hold, which a click turns into the
  // connection and the values to write (with `switches` above)
  std::string portText = "TCP/IP";
  std::uint32_t ipAddress = 0x7F000001;
  bool hasIpControl = true;
  std::string portBoxText = "9100";
  int codePageIndex = -1;
  std::string codePageName;
  int charSetIndex = -1;
  int fontIndex = -1;
  std::string charSetText;
  // A window that fails under a log line, for the flows' guards.
  bool throwOnLogLine = false;

  std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(mutex_); }

  // Waits until `pred` holds (checked under the lock after every call).
  template <class Pred>
  bool WaitFor(Pred pred, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, pred);
  }

  std::string ValueText(PrinterValue value) {
    auto lock = Lock();
    auto it = values.find(value);
    return it == values.end() ? std::string() : it->second;
  }
  bool Enabled(Control control) {
    auto lock = Lock();
    return controls[control];
  }
  std::vector<links::MessageBox> Boxes() {
    auto lock = Lock();
    return boxes;
  }
  std::vector<std::string> Log() {
    auto lock = Lock();
    return log;
  }
  bool Armed() {
    auto lock = Lock();
    return watchdogArmed;
  }

  void Tell(const operations::Event& event) override {
    namespace e = operations::event;
    if (std::holds_alternative<e::LogLine>(event) && Read(throwOnLogLine)) throw std::runtime_error("the window failed");
    {
      std::lock_guard lock(mutex_);
      std::visit(operations::Overloaded{
                     [&](const e::LogCleared&) { Note("LogCleared", [&] { log.clear(); }); },
                     [&](const e::LogLine& x) { Note("LogLine", [&] { log.push_back(x.line); }); },
                     [&](const e::ProgressStepSet& x) { Note("ProgressStepSet", [&] { progressStep = x.step; }); },
                     [&](const e::ProgressSet& x) {
                       Note("ProgressSet", [&] { progressHistory.push_back(progressPosition = x.position); });
                     },
                     [&](const e::ProgressStepped&) {
                       Note("ProgressStepped", [&] {
                         progressHistory.push_back(progressPosition = std::min(100, progressPosition + progressStep));
                       });
                     },
                     [&](const e::ValuesCleared&) { Note("ValuesCleared", [&] { values.clear(); }); },
                     [&](const e::ValueRead& x) { Note("ValueRead", [&] { values[x.value] = x.text; }); },
                     [&](const e::BankShown& x) { Note("BankShown", [&] { switches.at(x.bank - 1) = x.states; }); },
                     [&](const e::BankEditable&) { Note("BankEditable", [] {}); },
                     [&](const e::CaptionsLoaded& x) { Note("CaptionsLoaded", [&] { captionLoads.push_back(x.kind); }); },
                     [&](const e::CodePageRead& x) { Note("CodePageRead", [&] { codePagesShown.push_back(x.number); }); },
                     [&](const e::CharacterSetRead& x) {
                       Note("CharacterSetRead", [&] { charSetsShown.push_back(x.number); });
                     },
                     [&](const e::New8x16FontRead& x) {
                       Note("New8x16FontRead", [&] { fontRepliesShown.push_back(x.reply); });
                     },
                     [&](const e::Busy&) {
                       Note("Busy", [&] {
                         for (Control c : {Control::Read, Control::Write, Control::SelfTest, Control::FontTest,
                                           Control::PortList}) {
                           controls[c] = false;
                         }
                       });
                     },
                     [&](const e::Idle&) {
                       Note("Idle", [&] {
                         for (Control c : {Control::Write, Control::FontTest, Control::SelfTest}) controls[c] = false;
                         for (Control c : {Control::Read, Control::PortList, Control::Address}) controls[c] = true;
                       });
                     },
                     [&](const e::ControlEnabled& x) { Note("ControlEnabled", [&] { controls[x.control] = x.enabled; }); },
                     [&](const e::WatchdogArmed&) {
                       Note("WatchdogArmed", [&] {
                         watchdogArmed = true;
                         ++armCount;
                       });
                     },
                     [&](const e::WatchdogDisarmed&) { Note("WatchdogDisarmed", [&] { watchdogArmed = false; }); },
                     [&](const e::WriteEnded&) { Note("WriteEnded", [] {}); },
                     [&](const e::OutcomeShown& x) {
                       Note("OutcomeShown", [&] {
                         if (const auto box = operations::OutcomeBox(x.outcome.kind)) boxes.push_back(*box);
                       });
                     },
                     [&](const e::Finished& x) { Note("Finished", [&] { ends.push_back(x); }); },
                 },
                 event);
    }
    changed_.notify_all();
  }
  // The warning before a write is recorded as a box, and the write goes on.
  bool ConfirmWrite(const links::MessageBox& box) override {
    Change("ConfirmWrite", [&] { boxes.push_back(box); });
    return true;
  }
  void RunOnUiThread(const std::function<void()>& work) override {
    // The test thread may be waiting on the lock's condition; the work runs
    // outside the lock, as the window would run it between two events.
    work();
  }

 private:
  // Under the lock.
  template <class F>
  void Note(const char* name, F&& f) {
    events.emplace_back(name);
    f();
  }
  template <class F>
  void Change(const char* name, F&& f) {
    {
      std::lock_guard lock(mutex_);
      events.emplace_back(name);
      f();
    }
    changed_.notify_all();
  }
  template <class T>
  T Read(const T& value) {
    std::lock_guard lock(mutex_);
    return value;
  }

  std::mutex mutex_;
  std::condition_variable changed_;
};

}  // namespace flowtest
