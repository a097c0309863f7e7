#pragma once

// A WindowPort for tests: it keeps the window's state in plain members and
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

#include "operations/window_port.h"
#include "tests/support/capturing_sinks.h"

namespace flowtest {

using testsupport::CapturingMessages;
using testsupport::CapturingTrace;

class RecordingPort : public operations::WindowPort {
 public:
  using Field = operations::Field;
  using Button = operations::Button;
  using BankStates = operations::BankSwitches;

  RecordingPort() {
    for (auto& bank : switches) bank.fill(-1);
  }

  // --- state a test reads (under Lock() while a worker may run)
  std::vector<std::string> log;
  int progressStep = 0;
  int progressPosition = 0;
  std::vector<int> progressHistory;  // the position after every change
  std::map<Field, std::string> fields;
  std::array<BankStates, 6> switches{};
  std::vector<int> captionLoads;  // kinds, in load order
  std::vector<long> codePagesShown, charSetsShown;
  std::vector<std::string> fontRepliesShown;
  std::map<Button, bool> buttons{{Button::ReadSW, true}, {Button::WriteSW, false},
                                 {Button::SelfTest, false}, {Button::FontTest, false}};
  bool portListEnabled = true;
  bool ipControlEnabled = true;
  bool watchdogArmed = false;
  int armCount = 0;
  std::vector<links::MessageBox> boxes;
  std::vector<std::string> events;  // every call, by name, in order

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

  std::string FieldText(Field f) {
    auto lock = Lock();
    auto it = fields.find(f);
    return it == fields.end() ? std::string() : it->second;
  }
  bool Enabled(Button b) {
    auto lock = Lock();
    return buttons[b];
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

  void ClearLog() override { Change("ClearLog", [&] { log.clear(); }); }
  void AddLogLine(const std::string& line) override {
    if (Read(throwOnLogLine)) throw std::runtime_error("the window failed");
    Change("AddLogLine", [&] { log.push_back(line); });
  }
  void SetProgressStep(int step) override { Change("SetProgressStep", [&] { progressStep = step; }); }
  void SetProgressPosition(int p) override {
    Change("SetProgressPosition", [&] { progressHistory.push_back(progressPosition = p); });
  }
  void StepProgress() override {
    Change("StepProgress", [&] {
      progressHistory.push_back(progressPosition = std::min(100, progressPosition + progressStep));
    });
  }
  void SetFieldText(operations::Field f, const std::string& text) override {
    Change("SetFieldText", [&] { fields[f] = text; });
  }
  void SetSwitchStates(int bank, const BankStates& states) override {
    Change("SetSwitchStates", [&] { switches.at(bank - 1) = states; });
  }
  void LoadSwitchCaptions(std::uint8_t kind) override {
    Change("LoadSwitchCaptions", [&] { captionLoads.push_back(kind); });
  }
  void ShowCodePage(long number) override {
    Change("ShowCodePage", [&] { codePagesShown.push_back(number); });
  }
  void ShowInternationalCharSet(long number) override {
    Change("ShowInternationalCharSet", [&] { charSetsShown.push_back(number); });
  }
  void ShowNew8x16Font(const std::string& reply) override {
    Change("ShowNew8x16Font", [&] { fontRepliesShown.push_back(reply); });
  }
  void SetButtonEnabled(Button b, bool on) override { Change("SetButtonEnabled", [&] { buttons[b] = on; }); }
  void SetPortListEnabled(bool on) override { Change("SetPortListEnabled", [&] { portListEnabled = on; }); }
  void SetIpControlEnabled(bool on) override { Change("SetIpControlEnabled", [&] { ipControlEnabled = on; }); }
  void ArmWatchdog() override {
    Change("ArmWatchdog", [&] {
      watchdogArmed = true;
      ++armCount;
    });
  }
  void DisarmWatchdog() override { Change("DisarmWatchdog", [&] { watchdogArmed = false; }); }
  void ShowMessage(const links::MessageBox& box) override {
    Change("ShowMessage", [&] { boxes.push_back(box); });
  }
  void RunOnUiThread(const std::function<void()>& work) override {
    // The test thread may be waiting on the lock's condition; the work runs
    // outside the lock, as the window would run it between two events.
    work();
  }

 private:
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
