// The read over TCP/IP: every request is followed by the 200 ms pause, then
// the reply is taken; the printer's replies are never waited for beyond the
// client's receive bound. Before the next request goes out, answers still
// owed are waited for (bounded) and whatever else came is dropped, so that
// no answer is taken for another request's.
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
  TcpRequests(OperationState& state, StreamLink& link, bool quick)
      : state_(state),
        link_(link),
        quick_(quick),
        ledger_(
            state.Pacing(), quick, [this](std::vector<std::uint8_t>& into) { return TakeWaiting(link_, into); },
            [this](std::chrono::milliseconds limit) { link_.AwaitBytes(limit); }) {}

  ReplyLedger& Ledger() { return ledger_; }

  // A send that fails raises the error event: LinkFailed() tells. The quick
  // read goes on once the reply is whole, or the printer hung up.
  void Send(const protocol::Frame& frame) {
    ledger_.Asked();
    if (!quick_) {
      SendPaced(state_, link_, frame, kReplyTimeout);
      return;
    }
    const auto start = std::chrono::steady_clock::now();
    link_.Send(frame);
    std::array<std::uint8_t, 2 * kTcpReceiveMax> waiting{};
    bool looked = false;
    WaitWithinPause(state_.Pacing(), start, kReplyTimeout, [&] {
      // The reply cannot be there yet: the first look waits for its bytes.
      const auto count = looked ? link_.Peek(waiting)
                                : link_.PeekWithin(waiting, std::chrono::ceil<std::chrono::milliseconds>(
                                                                start + state_.Pacing().Scaled(kReplyTimeout) -
                                                                std::chrono::steady_clock::now()));
      looked = true;
      return count < 0 || protocol::ReplyEnded(std::span(waiting).first(static_cast<std::size_t>(count)));
    }, [&](std::chrono::milliseconds limit) { link_.AwaitBytes(limit); });
  }

  // Receives up to `max` bytes into `into`; true when any came.
  bool Receive(std::uint8_t* into, std::size_t max) {
    const auto count = link_.Receive(std::span(into, max));
    if (count <= 0) return false;
    ledger_.Took(std::span(into, static_cast<std::size_t>(count)));
    return true;
  }

  bool ReplyWaiting() { return link_.Waiting(); }

  // The printer hung up, or a socket call failed.
  bool LinkFailed() const { return link_.Failed(); }

 private:
  OperationState& state_;
  StreamLink& link_;
  const bool quick_;
  ReplyLedger ledger_;
};

PassEnd ExchangeTcp(OperationState& state, StreamLink& printer, ReadPass& pass) {
  FrontEnd& shown = pass.shown;
  ClearPrinterInformation(pass);
  state.TraceLine("(ReadData) Port = \"TCP/IP\"");
  TcpRequests link(state, printer, pass.quick);
  ReplyLedger& ledger = link.Ledger();
  PassEnd end = PassEnd::Finished;
  const auto settled = [&] {
    return SettleRequest(state, pass, ledger, kReplyTimeout, [&] { return link.LinkFailed(); }, end);
  };

  std::array<std::uint8_t, 128> reply{};
  std::string name;
  ledger.Forget(pass.QuietBeforeStart(kReplyTimeout));
  for (int attempt = 1; attempt <= kModelNameSends; ++attempt) {
    link.Send(protocol::MakeIdQuery(protocol::kIdModelName, protocol::LinkKind::Tcp));
    link.Receive(reply.data(), kTcpReceiveMax);
    TakeModelNameAttempt(state, "TCP", attempt, reply, name);
  }
  if (!settled()) return end;
  if (!ShowRecognizedModelName(state, pass, name)) return FailPass(state, pass, ledger);

  for (int bank = 1; bank <= protocol::kBankCount; ++bank) {
    protocol::BankSlot& slot = state.SwitchReplyBuffer[bank - 1];
    for (int attempt = 1; attempt <= kBankSends; ++attempt) {
      slot.fill(0);
      link.Send(protocol::MakeBankQuery(bank));
      if (link.ReplyWaiting()) link.Receive(slot.data(), slot.size());
      if (slot[0] == protocol::kReplyHeader || link.LinkFailed()) break;
    }
    if (!settled()) return end;
    shown.Tell(event::LogLine{BankLogLine(bank, protocol::ReplyText(slot))});
    shown.Tell(event::ProgressStepped{});
  }

  for (const InfoRequest& request : InfoRequests()) {
    reply.fill(0);
    link.Send(RequestFrame(request, protocol::LinkKind::Tcp));
    const bool answered = link.Receive(reply.data(), kTcpReceiveMax) && protocol::KeepAnswer(reply);
    if (!settled()) return end;
    shown.Tell(event::LogLine{ReadLogLine(request.logName, protocol::ReplyText(reply))});
    ShowInfoValue(pass, request, reply, answered, false);
    if (request.stepsOnTcpAndSerial) shown.Tell(event::ProgressStepped{});
  }
  return FinishPass(state, pass, ledger, kReplyTimeout);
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
