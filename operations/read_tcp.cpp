// The read over TCP/IP: every request is followed by the 200 ms pause, then
// the reply is taken; the printer's replies are never waited for beyond the
// client's receive bound.
#include <array>
#include <chrono>
#include <string>

#include "operations/read_flows.h"
#include "operations/read_requests.h"
#include "operations/reply_wait.h"
#include "operations/tcp_link.h"
#include "operations/watchdog.h"

namespace operations {

namespace {

using namespace std::chrono_literals;

constexpr auto kReadinessLimit = 50ms;
constexpr int kModelNameSends = 3;
constexpr int kBankSends = 4;
constexpr std::size_t kReceiveMax = 64;
// Far more than any late reply leaves behind; a peer that never stops
// sending cannot hold the read in the drop.
constexpr int kDropReadsMax = 64;

class TcpRequests {
 public:
  explicit TcpRequests(OperationState& state) : state_(state), tcp_(state.TcpClient1) {}

  // A reply that came too late for its own request must not be taken for
  // the next one: drop whatever is waiting before a new request goes out.
  void DropLateReplies() {
    std::array<std::uint8_t, kReceiveMax> scrap{};
    for (int read = 0; read < kDropReadsMax && tcp_.ReplyWaiting(0ms); ++read) {
      if (tcp_.Receive(scrap.data(), scrap.size()) <= 0) break;
    }
  }

  // A send that fails raises the error event: LinkFailed() tells. The quick
  // read goes on once the reply is whole, or the printer hung up.
  void Send(const Frame& frame) {
    if (!state_.QuickReplies()) {
      SendPaced(state_, frame);
      return;
    }
    const auto start = std::chrono::steady_clock::now();
    tcp_.Send(frame.data(), frame.size());
    std::array<std::uint8_t, 2 * kReceiveMax> waiting{};
    WaitWithinPause(state_.Pacing(), start, kReplyTimeout, [&] {
      const auto count = tcp_.Peek(waiting.data(), waiting.size());
      return count < 0 || ReplyEnded(std::span(waiting).first(static_cast<std::size_t>(count)));
    });
  }

  // Receives up to `max` bytes into `into`; true when any came.
  bool Receive(std::uint8_t* into, std::size_t max) { return tcp_.Receive(into, max) > 0; }

  bool ReplyWaiting() { return tcp_.ReplyWaiting(kReadinessLimit); }

  // The printer hung up, or a socket call failed.
  bool LinkFailed() const { return state_.LinkErrorFlag; }

 private:
  OperationState& state_;
  links::TcpClient& tcp_;
};

}  // namespace

int ReadDataTcp(OperationState& state) {
  if (!ClaimWatchdog(state)) {
    ReleaseLinks(state);
    return -1;
  }
  WindowPort& port = state.Port();
  ClearPrinterInformation(state);
  state.TraceLine("(ReadData) Port = \"TCP/IP\"");
  TcpRequests link(state);

  std::array<std::uint8_t, 128> reply{};
  std::string name;
  link.DropLateReplies();
  for (int attempt = 1; attempt <= kModelNameSends; ++attempt) {
    link.Send(MakeIdQuery(kIdModelName, LinkKind::Tcp));
    link.Receive(reply.data(), kReceiveMax);
    TakeModelNameAttempt(state, "TCP", attempt, reply, name);
  }
  if (link.LinkFailed() || !ShowRecognizedModelName(state, name)) return FailRead(state);

  for (int bank = 1; bank <= kBankCount; ++bank) {
    BankSlot& slot = state.SwitchReplyBuffer[bank - 1];
    link.DropLateReplies();
    for (int attempt = 1; attempt <= kBankSends; ++attempt) {
      slot.fill(0);
      link.Send(MakeBankQuery(bank));
      if (link.ReplyWaiting()) link.Receive(slot.data(), slot.size());
      if (slot[0] == kReplyHeader || link.LinkFailed()) break;
    }
    if (link.LinkFailed()) return FailRead(state);
    port.AddLogLine(BankLogLine(bank, ReplyText(slot)));
    port.StepProgress();
  }

  for (const InfoRequest& request : InfoRequests()) {
    reply.fill(0);
    link.DropLateReplies();
    link.Send(RequestFrame(request, LinkKind::Tcp));
    const bool answered = link.Receive(reply.data(), kReceiveMax) && KeepAnswer(reply);
    if (link.LinkFailed()) return FailRead(state);
    port.AddLogLine(ReadLogLine(request.logName, ReplyText(reply)));
    ShowInfoValue(state, request, reply, answered, false);
    if (request.stepsOnTcpAndSerial) port.StepProgress();
  }
  return ApplySwitchReplies(state);
}

}  // namespace operations
