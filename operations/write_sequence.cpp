// What a write sends, and in which order.
#include <chrono>
#include <string>
#include <utility>

#include "operations/write_flows.h"

namespace operations {

namespace {

using namespace std::chrono_literals;

constexpr int kBankWriteOrder[] = {3, 5, 6, 2, 4, 1};
// The pause after every frame of a write over TCP/IP or the serial component.
constexpr auto kWriteFramePause = 200ms;

bool BankChanged(const ReadResults& read, const WriteValues& values, int bank) {
  return values.banks[bank - 1] != read.BankShownValue[bank - 1];
}

}  // namespace

std::string WriteLogLine(int bank, int value) {
  return "Write Software Switch " + std::to_string(bank) + " = " + std::to_string(value) + "\r\n";
}

namespace {

WriteStep Single(protocol::Frame frame) { return WriteStep{{std::move(frame)}, 0, {}}; }

}  // namespace

std::vector<WriteStep> WriteSequence(const ReadResults& read, const WriteValues& values, protocol::LinkKind link) {
  std::vector<WriteStep> steps;
  steps.push_back(Single(protocol::MakeUnlock()));
  steps.push_back(Single(protocol::MakeCodePageWrite(values.codePage)));
  steps.push_back(Single(protocol::MakeCodePageNameWrite(values.codePageName)));
  if (values.characterSet) steps.push_back(Single(protocol::MakeCharacterSetWrite(*values.characterSet)));
  steps.push_back(Single(protocol::MakeNew8x16FontWrite(values.new8x16Font)));
  for (int bank : kBankWriteOrder) {
    if (bank == 6 && !read.HasBank6) continue;
    if (!BankWritable(read, bank) || !BankChanged(read, values, bank)) continue;
    const int value = values.banks[bank - 1];
    steps.push_back({protocol::MakeBankWrite(bank, value, link), bank, WriteLogLine(bank, value)});
  }
  steps.push_back(Single(protocol::MakeLock()));
  return steps;
}

bool SendWriteSteps(const std::vector<WriteStep>& steps, const std::function<bool(const protocol::Frame&)>& send,
                    const std::function<void(const WriteStep&, bool)>& after, const std::function<bool()>& stopAsked) {
  bool sent = true;
  std::size_t begun = 0;  // steps whose frames have been sent
  try {
    for (const WriteStep& step : steps) {
      // The last step is the lock: after a stop it is all that goes out.
      if (&step != &steps.back() && stopAsked()) {
        if (begun > 0) send(protocol::MakeLock());
        return false;
      }
      ++begun;
      bool stepSent = true;
      for (const protocol::Frame& frame : step.frames) stepSent = send(frame) && stepSent;
      sent = sent && stepSent;
      after(step, stepSent);
    }
  } catch (...) {
    // The last step is the lock: send it unless it went out already.
    if (begun > 0 && begun < steps.size()) send(protocol::MakeLock());
    throw;
  }
  return sent;
}

bool SendWritePaced(OperationState& state, PrinterLink& link, const WriteValues& values, protocol::LinkKind kind) {
  return SendWriteSteps(
      WriteSequence(state, values, kind),
      [&](const protocol::Frame& frame) { return SendPaced(state, link, frame, kWriteFramePause); },
      [&](const WriteStep& step, bool stepSent) {
        if (stepSent && !step.logLine.empty()) state.Front().Tell(event::LogLine{step.logLine});
      },
      [&] { return state.StopAsked(); });
}

bool BankWritable(const ReadResults& read, int bank) { return read.BankGot[bank - 1]; }

void ShowWriteOutcome(OperationState& state, bool written) {
  state.Front().Tell(event::WriteEnded{written});
  if (!written) state.SetFailureReason(kNotEveryFrameSent);
  const Outcome outcome{written ? OutcomeKind::Written : OutcomeKind::WriteFailed,
                        written ? std::string() : state.FailureReason()};
  state.Front().Tell(event::OutcomeShown{outcome});
  state.Front().Tell(event::Finished{outcome, std::nullopt});
}

}  // namespace operations
