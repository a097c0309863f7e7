// The read over COM1 to COM4 through the serial component: each request is
// sent, 200 ms later the bytes that have arrived are its reply. A request
// that brings no new bytes counts as unanswered; the bytes of an earlier
// reply are never taken for it. Each request's answers are counted and
// proven before the next goes out (reply_ledger.h).
#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "operations/read_flows.h"
#include "operations/read_passes.h"
#include "operations/read_requests.h"
#include "operations/reply_ledger.h"
#include "operations/reply_timing.h"
#include "operations/reply_wait.h"
#include "protocol/replies.h"
#include "operations/watchdog.h"

namespace operations {

namespace {

using namespace std::chrono_literals;

constexpr std::size_t kReplyBufferSize = 128;

class SerialRequests {
 public:
  SerialRequests(PrinterLink& link, ReadPass& pass)
      : link_(link),
        pass_(pass),
        ledger_(pass.pacing, [this](std::vector<std::uint8_t>& into) {
          TakeArrived(into);
          return !LinkFailed();
        }, [this](std::chrono::milliseconds limit) { link_.AwaitBytes(limit); }) {}

  ReplyLedger& Ledger() { return ledger_; }

  // Sends the frame and takes the bytes that arrived within its window:
  // the pause, or for the quick read until every send of the request has
  // had its answer end. Gives the bytes taken.
  std::vector<std::uint8_t> Ask(const protocol::Frame& frame) {
    ledger_.Asked();
    const auto sentAt = pass_.pacing.Now();
    link_.Send(frame);
    std::vector<std::uint8_t> gathered;
    if (pass_.quick) {
      WaitWithinPause(pass_.pacing, sentAt, kSerialReplyPause, [&] {
        const auto had = gathered.size();
        TakeArrived(gathered);
        ledger_.Took(std::span(gathered).subspan(had));
        return ledger_.Answered() || LinkFailed();
      }, [&](std::chrono::milliseconds limit) { link_.AwaitBytes(limit); });
    } else {
      pass_.pacing.Sleep(kSerialReplyPause);
      TakeArrived(gathered);
      ledger_.Took(gathered);
    }
    return gathered;
  }

  bool LinkFailed() const { return link_.Failed(); }

 private:
  // Appends what has arrived, without waiting.
  void TakeArrived(std::vector<std::uint8_t>& into) {
    std::array<std::uint8_t, links::TComm::kReceiveBufferSize> chunk{};
    const int count = link_.Take(chunk);
    if (count > 0) into.insert(into.end(), chunk.begin(), chunk.begin() + count);
  }

  PrinterLink& link_;
  ReadPass& pass_;
  ReplyLedger ledger_;
};

PassEnd ExchangeSerial(OperationState& state, PrinterLink& serial, ReadPass& pass) {
  FrontEnd& shown = pass.shown;
  ClearPrinterInformation(pass);
  // Bank 6 is asked for only on the models that have it: no slot may keep
  // what an earlier read put there.
  state.SwitchReplyBuffer = {};
  SerialRequests link(serial, pass);
  ReplyLedger& ledger = link.Ledger();
  if (!ledger.Forget(pass.QuietBeforeStart(kSerialReplyPause))) return FailPass(pass, ledger);
  serial.Drop();
  PassLink asking{ledger, [&](const protocol::Frame& frame) { link.Ask(frame); }, [&] { return link.LinkFailed(); },
                  protocol::MakeIdQuery(protocol::kIdModelName, protocol::LinkKind::Serial), kSerialReplyPause};
  PassEnd end = PassEnd::Finished;
  std::vector<ReplyLedger::Answer> answers;

  std::array<std::uint8_t, kReplyBufferSize> reply{};
  for (int attempt = 1; attempt <= kModelNameSends; ++attempt) {
    reply.fill(0);
    const auto taken = link.Ask(protocol::MakeIdQuery(protocol::kIdModelName, protocol::LinkKind::Serial));
    std::copy_n(taken.begin(), std::min(taken.size(), kReplyBufferSize - 1), reply.begin());
    TraceModelNameAttempt(state, "COM", attempt, reply);
  }
  if (!SettleModelName(pass, asking, end)) return end;
  RecognizeModel(state, pass.modelName);
  if (!ShowRecognizedModelName(state, pass, pass.modelName)) return FailPass(pass, ledger);

  const int banks = state.HasBank6 ? protocol::kBankCount : protocol::kBankCount - 1;
  for (int bank = 1; bank <= banks; ++bank) {
    protocol::BankSlot& slot = state.SwitchReplyBuffer[bank - 1];
    link.Ask(protocol::MakeBankQuery(bank));
    // A printer that does not answer the first bank is not there.
    if (!SettleRequest(pass, asking, end, answers, bank == 1)) return end;
    CopyLastReply(answers, slot, slot.size());
    shown.Tell(event::LogLine{BankLogLine(bank, protocol::ReplyText(slot))});
    shown.Tell(event::ProgressStepped{});
  }

  for (const InfoRequest& request : InfoRequests()) {
    link.Ask(RequestFrame(request, protocol::LinkKind::Serial));
    if (!SettleRequest(pass, asking, end, answers)) return end;
    const bool answered = CopyLastReply(answers, reply, kReplyBufferSize - 1);
    shown.Tell(event::LogLine{ReadLogLine(request.logName, protocol::ReplyText(reply))});
    ShowInfoValue(pass, request, reply, answered, false);
    if (request.stepsOnTcpAndSerial) shown.Tell(event::ProgressStepped{});
  }
  return FinishPass(pass, asking);
}

}  // namespace

ReadResult ReadDataSerial(OperationState& state, PrinterLink& link) {
  state.TraceLine("(ReadData) Port = \"COM\"");
  if (!ClaimWatchdog(state)) {
    ReleaseLinks(state);
    return ReadResult::Failed;
  }
  PrinterReading reading;
  const PassEnd end = RunReadPasses(state, reading, [&](ReadPass& pass) { return ExchangeSerial(state, link, pass); });
  return end == PassEnd::Finished ? ApplySwitchReplies(state, std::move(reading), protocol::LinkKind::Serial)
                                  : FailRead(state);
}

}  // namespace operations
