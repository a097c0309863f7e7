// The read over TCP/IP: every request is followed by the 200 ms pause, then
// the reply is taken (the model name and the information values wait up to
// the client's receive bound for a first byte). Each request's answers are counted and proven
// before the next goes out (reply_ledger.h).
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
#include "operations/tcp_link.h"
#include "operations/watchdog.h"

namespace operations {

namespace {

using namespace std::chrono_literals;

constexpr int kBankSends = 4;

class TcpRequests {
 public:
  TcpRequests(OperationState& state, StreamLink& link, ReadPass& pass)
      : state_(state),
        link_(link),
        pass_(pass),
        ledger_(
            pass.pacing, [this](std::vector<std::uint8_t>& into) { return TakeWaiting(link_, into); },
            [this](std::chrono::milliseconds limit) { link_.AwaitBytes(limit); }) {}

  ReplyLedger& Ledger() { return ledger_; }

  // Sends the frame and takes what came within its window: after the pause
  // (and, `receive`, waiting up to the client's receive bound for a first
  // byte when none has come), or for the quick read as soon as every send of
  // the request has had its answer end. A send that fails raises the error
  // event: LinkFailed() tells. Gives the bytes taken.
  std::vector<std::uint8_t> Ask(const protocol::Frame& frame, bool receive = true) {
    ledger_.Asked();
    std::vector<std::uint8_t> taken;
    if (!pass_.quick) {
      SendFrame(state_, link_, frame);
      pass_.pacing.Sleep(kReplyTimeout);
      TakeWaiting(link_, taken);
      if (taken.empty() && receive) {
        std::array<std::uint8_t, kTcpReceiveMax> chunk{};
        const int count = link_.Receive(chunk);
        if (count > 0) taken.assign(chunk.begin(), chunk.begin() + count);
      }
      ledger_.Took(taken);
      return taken;
    }
    const auto start = pass_.pacing.Now();
    link_.Send(frame);
    std::array<std::uint8_t, 2 * kTcpReceiveMax> chunk{};
    bool looked = false;
    WaitWithinPause(pass_.pacing, start, kReplyTimeout, [&] {
      // The reply cannot be there yet: the first look waits for its bytes,
      // and keeps them for the take that follows.
      if (!looked) {
        looked = true;
        link_.PeekWithin(chunk, std::chrono::ceil<std::chrono::milliseconds>(
                                    start + pass_.pacing.Scaled(kReplyTimeout) - pass_.pacing.Now()));
      }
      const int count = link_.Take(chunk);
      if (count < 0) return true;
      const auto bytes = std::span(chunk).first(static_cast<std::size_t>(count));
      taken.insert(taken.end(), bytes.begin(), bytes.end());
      ledger_.Took(bytes);
      return ledger_.Answered();
    }, [&](std::chrono::milliseconds limit) { link_.AwaitBytes(limit); });
    return taken;
  }

  // The printer hung up, or a socket call failed.
  bool LinkFailed() const { return link_.Failed(); }

 private:
  OperationState& state_;
  StreamLink& link_;
  ReadPass& pass_;
  ReplyLedger ledger_;
};

PassEnd ExchangeTcp(OperationState& state, StreamLink& printer, ReadPass& pass) {
  FrontEnd& shown = pass.shown;
  ClearPrinterInformation(pass);
  state.TraceLine("(ReadData) Port = \"TCP/IP\"");
  TcpRequests link(state, printer, pass);
  ReplyLedger& ledger = link.Ledger();
  PassLink asking{ledger, [&](const protocol::Frame& frame) { link.Ask(frame); }, [&] { return link.LinkFailed(); },
                  protocol::MakeIdQuery(protocol::kIdModelName, protocol::LinkKind::Tcp), kReplyTimeout};
  PassEnd end = PassEnd::Finished;
  std::vector<ReplyLedger::Answer> answers;

  std::array<std::uint8_t, 128> reply{};
  if (!ledger.Forget(pass.QuietBeforeStart(kReplyTimeout))) return FailPass(pass, ledger);
  for (int attempt = 1; attempt <= kModelNameSends; ++attempt) {
    reply.fill(0);
    const auto taken = link.Ask(protocol::MakeIdQuery(protocol::kIdModelName, protocol::LinkKind::Tcp));
    std::copy_n(taken.begin(), std::min(taken.size(), kTcpReceiveMax), reply.begin());
    TraceModelNameAttempt(state, "TCP", attempt, reply);
  }
  if (!SettleModelName(pass, asking, end)) return end;
  RecognizeModel(state, pass.modelName);
  if (!ShowRecognizedModelName(state, pass, pass.modelName)) return FailPass(pass, ledger);

  for (int bank = 1; bank <= protocol::kBankCount; ++bank) {
    protocol::BankSlot& slot = state.SwitchReplyBuffer[bank - 1];
    for (int attempt = 1; attempt <= kBankSends; ++attempt) {
      // A bank's reply is taken only when it is waiting.
      link.Ask(protocol::MakeBankQuery(bank), false);
      if (ledger.HeaderSeen() || link.LinkFailed()) break;
    }
    if (!SettleRequest(pass, asking, end, answers)) return end;
    CopyLastReply(answers, slot, slot.size());
    shown.Tell(event::LogLine{BankLogLine(bank, protocol::ReplyText(slot))});
    shown.Tell(event::ProgressStepped{});
  }

  for (const InfoRequest& request : InfoRequests()) {
    link.Ask(RequestFrame(request, protocol::LinkKind::Tcp));
    if (!SettleRequest(pass, asking, end, answers)) return end;
    const bool answered = CopyLastReply(answers, reply, kTcpReceiveMax);
    shown.Tell(event::LogLine{ReadLogLine(request.logName, protocol::ReplyText(reply))});
    ShowInfoValue(pass, request, reply, answered, false);
    if (request.stepsOnTcpAndSerial) shown.Tell(event::ProgressStepped{});
  }
  return FinishPass(pass, asking);
}

}  // namespace

ReadResult ReadDataTcp(OperationState& state, StreamLink& link) {
  if (!ClaimWatchdog(state)) {
    ReleaseLinks(state);
    return ReadResult::Failed;
  }
  PrinterReading reading;
  const PassEnd end = RunReadPasses(state, reading, [&](ReadPass& pass) { return ExchangeTcp(state, link, pass); });
  return end == PassEnd::Finished ? ApplySwitchReplies(state, std::move(reading), protocol::LinkKind::Tcp)
                                  : FailRead(state);
}

}  // namespace operations
