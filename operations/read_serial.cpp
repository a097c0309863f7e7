// The read over COM1 to COM4 through the serial component: each request is
// sent, 200 ms later the bytes that have arrived are its reply. A request
// that brings no new bytes counts as unanswered; the bytes of an earlier
// reply are never taken for it, and an answer still owed is waited for
// (bounded) and dropped before the next request goes out.
#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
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
  SerialRequests(OperationState& state, PrinterLink& link, bool quick)
      : state_(state),
        link_(link),
        quick_(quick),
        ledger_(state.Pacing(), quick, [this](std::vector<std::uint8_t>& into) {
          TakeArrived(into);
          return !LinkFailed();
        }, [this](std::chrono::milliseconds limit) { link_.AwaitBytes(limit); }) {}

  ReplyLedger& Ledger() { return ledger_; }

  void Send(const protocol::Frame& frame) {
    ledger_.Asked();
    sentAt_ = std::chrono::steady_clock::now();
    link_.Send(frame);
    if (!quick_) state_.Pacing().Sleep(kSerialReplyPause);
  }

  // The bytes that arrived since the last take; nothing when none did. The
  // quick read gathers them until the reply is whole or the pause is over.
  std::optional<std::vector<std::uint8_t>> Take() {
    std::vector<std::uint8_t> gathered;
    if (quick_) {
      WaitWithinPause(state_.Pacing(), sentAt_, kSerialReplyPause, [&] {
        TakeArrived(gathered);
        return protocol::ReplyEnded(gathered);
      }, [&](std::chrono::milliseconds limit) { link_.AwaitBytes(limit); });
    }
    TakeArrived(gathered);
    if (gathered.empty()) return std::nullopt;
    ledger_.Took(gathered);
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

  OperationState& state_;
  PrinterLink& link_;
  const bool quick_;
  ReplyLedger ledger_;
  std::chrono::steady_clock::time_point sentAt_;
};

// Copies at most the first `size - 1` bytes, so the buffer always ends in NUL.
template <std::size_t N>
void CopyReply(const std::vector<std::uint8_t>& bytes, std::array<std::uint8_t, N>& into, std::size_t limit) {
  into.fill(0);
  std::copy_n(bytes.begin(), std::min({bytes.size(), limit, N}), into.begin());
}

PassEnd ExchangeSerial(OperationState& state, PrinterLink& serial, ReadPass& pass) {
  FrontEnd& shown = pass.shown;
  ClearPrinterInformation(pass);
  // Bank 6 is asked for only on the models that have it: no slot may keep
  // what an earlier read put there.
  state.SwitchReplyBuffer = {};
  SerialRequests link(state, serial, pass.quick);
  ReplyLedger& ledger = link.Ledger();
  ledger.Forget(pass.QuietBeforeStart(kSerialReplyPause));
  serial.Drop();
  PassEnd end = PassEnd::Finished;
  const auto settled = [&] {
    return SettleRequest(state, pass, ledger, kSerialReplyPause, [&] { return link.LinkFailed(); }, end);
  };

  std::array<std::uint8_t, kReplyBufferSize> reply{};
  std::string name;
  for (int attempt = 1; attempt <= kModelNameSends; ++attempt) {
    reply.fill(0);
    link.Send(protocol::MakeIdQuery(protocol::kIdModelName, protocol::LinkKind::Serial));
    if (auto bytes = link.Take()) CopyReply(*bytes, reply, kReplyBufferSize - 1);
    TakeModelNameAttempt(state, "COM", attempt, reply, name);
  }
  if (!settled()) return end;
  if (!ShowRecognizedModelName(state, pass, name)) return FailPass(state, pass, ledger);

  const int banks = state.HasBank6 ? protocol::kBankCount : protocol::kBankCount - 1;
  for (int bank = 1; bank <= banks; ++bank) {
    protocol::BankSlot& slot = state.SwitchReplyBuffer[bank - 1];
    link.Send(protocol::MakeBankQuery(bank));
    const auto bytes = link.Take();
    if (!settled()) return end;
    // A printer that does not answer the first bank is not there, or answers
    // too late for its answers to be told apart.
    if (bank == 1 && !bytes) return FailPass(state, pass, ledger);
    slot.fill(0);
    if (bytes) CopyReply(*bytes, slot, slot.size());
    shown.Tell(event::LogLine{BankLogLine(bank, protocol::ReplyText(slot))});
    shown.Tell(event::ProgressStepped{});
  }

  for (const InfoRequest& request : InfoRequests()) {
    reply.fill(0);
    link.Send(RequestFrame(request, protocol::LinkKind::Serial));
    const auto bytes = link.Take();
    if (!settled()) return end;
    if (bytes) CopyReply(*bytes, reply, kReplyBufferSize - 1);
    const bool answered = bytes && protocol::KeepAnswer(reply);
    shown.Tell(event::LogLine{ReadLogLine(request.logName, protocol::ReplyText(reply))});
    ShowInfoValue(pass, request, reply, answered, false);
    if (request.stepsOnTcpAndSerial) shown.Tell(event::ProgressStepped{});
  }
  return FinishPass(state, pass, ledger, kSerialReplyPause);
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
