// The exchange over a device handle (USB, COM5 and up): each request is
// written once and its reply looked for in up to three reads 250 ms apart.
// A request without a reply leaves its box empty; the read goes on. Before
// the next request goes out, an answer still owed is waited for (bounded)
// and whatever came after the reply is dropped, so that no answer is taken
// for another request's. A device that answered not one request (a node
// that swallows everything) fails the read: there is nothing to show.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "catalog/model_catalog.h"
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

constexpr std::size_t kBankBytesKept = 5;

using Chunk = std::array<std::uint8_t, links::DeviceHandle::kReadLimit>;

class DeviceRequests {
 public:
  DeviceRequests(OperationState& state, PrinterLink& link, bool quick)
      : state_(state),
        link_(link),
        quick_(quick),
        ledger_(
            state.Pacing(), quick, [this](std::vector<std::uint8_t>& into) { return TakeWaiting(link_, into); },
            [this](std::chrono::milliseconds limit) { link_.AwaitBytes(limit); }) {}

  ReplyLedger& Ledger() { return ledger_; }

  // Writes the request and looks for a reply starting with '_' in `reply`.
  bool Ask(const protocol::Frame& frame, std::array<std::uint8_t, 256>& reply) {
    ledger_.Asked();
    reply.fill(0);
    SendFrame(state_, link_, frame);
    return quick_ ? GatherReply(reply) : ReadPaced(reply);
  }

  // The extra pause of the slow models; the quick read does not need it, as
  // it waits for every reply to end.
  std::chrono::milliseconds SlowModelPause() const {
    return quick_ ? 0ms : catalog::DeviceHandlePause(state_.ModelKind);
  }

  // The device went away under a call: the handle closed itself.
  bool LinkFailed() const { return link_.Failed(); }

 private:
  bool ReadPaced(std::array<std::uint8_t, 256>& reply) {
    for (int read = 0; read < kDeviceReadsPerRequest; ++read) {
      state_.Pacing().Sleep(kDeviceReadPause);
      const int count = link_.Take(std::span(reply).first(links::DeviceHandle::kReadLimit));
      if (count < 0) return false;
      ledger_.Took(std::span(reply).first(static_cast<std::size_t>(count)));
      if (count > 0 && reply[0] == protocol::kReplyHeader) return true;
    }
    return false;
  }

  // Gathers what arrives until a reply has ended, within the pauses of all
  // the paced reads. Bytes that do not start a reply are passed over, as a
  // paced read that does not start with '_' is.
  bool GatherReply(std::array<std::uint8_t, 256>& reply) {
    std::vector<std::uint8_t> gathered;
    bool failed = false;
    WaitWithinPause(state_.Pacing(), std::chrono::steady_clock::now(), kDeviceReadsPerRequest * kDeviceReadPause, [&] {
      Chunk chunk{};
      const int count = link_.Take(std::span(chunk).first(links::DeviceHandle::kReadLimit - gathered.size()));
      if (count < 0) return failed = true;
      const auto bytes = std::span(chunk).first(static_cast<std::size_t>(count));
      ledger_.Took(bytes);
      gathered.insert(gathered.end(), bytes.begin(), bytes.end());
      if (!gathered.empty() && gathered[0] != protocol::kReplyHeader) gathered.clear();
      return protocol::ReplyEnded(gathered) || gathered.size() == links::DeviceHandle::kReadLimit;
    }, [&](std::chrono::milliseconds limit) { link_.AwaitBytes(limit); });
    std::copy(gathered.begin(), gathered.end(), reply.begin());
    return !failed && !gathered.empty();
  }

  OperationState& state_;
  PrinterLink& link_;
  const bool quick_;
  ReplyLedger ledger_;
};

PassEnd ExchangeDevice(OperationState& state, PrinterLink& device, ReadPass& pass) {
  FrontEnd& shown = pass.shown;
  ClearPrinterInformation(pass);
  state.SwitchReplyBuffer = {};
  DeviceRequests link(state, device, pass.quick);
  ReplyLedger& ledger = link.Ledger();
  ledger.Forget(pass.QuietBeforeStart(kDeviceReadPause));
  device.Drop();
  PassEnd end = PassEnd::Finished;
  const auto settled = [&] {
    return SettleRequest(state, pass, ledger, kDeviceReadPause, [&] { return link.LinkFailed(); }, end);
  };

  std::array<std::uint8_t, 256> reply{};
  int answers = 0;
  const bool named = link.Ask(protocol::MakeIdQuery(protocol::kIdModelName, protocol::LinkKind::DeviceHandle), reply);
  if (!settled()) return end;
  if (named) {
    ++answers;
    const std::string name = protocol::ReplyText(reply);
    shown.Tell(event::LogLine{ReadLogLine("Model Name", name)});
    shown.Tell(event::ProgressStepped{});
    ShowModelName(pass, name + " ");
  }
  RecognizeModel(state, protocol::ReplyText(reply));
  const auto slowPause = link.SlowModelPause();
  state.Pacing().Sleep(slowPause);

  const int banks = state.HasBank6 ? protocol::kBankCount : protocol::kBankCount - 1;
  for (int bank = 1; bank <= banks; ++bank) {
    const bool answered = link.Ask(protocol::MakeBankQuery(bank), reply);
    if (!settled()) return end;
    if (answered) {
      ++answers;
      protocol::BankSlot& slot = state.SwitchReplyBuffer[bank - 1];
      slot.fill(0);
      std::copy_n(reply.begin(), kBankBytesKept, slot.begin());
      shown.Tell(event::LogLine{BankLogLine(bank, protocol::ReplyText(slot))});
      shown.Tell(event::ProgressStepped{});
    }
    state.Pacing().Sleep(slowPause);
  }

  for (const InfoRequest& request : InfoRequests()) {
    for (int pause = 0; pause < request.slowModelPauses; ++pause) state.Pacing().Sleep(slowPause);
    const bool answered = link.Ask(RequestFrame(request, protocol::LinkKind::DeviceHandle), reply);
    if (!settled()) return end;
    if (!answered) continue;
    ++answers;
    shown.Tell(event::LogLine{ReadLogLine(request.logName, protocol::ReplyText(reply))});
    shown.Tell(event::ProgressStepped{});
    ShowInfoValue(pass, request, reply, true, true);
  }
  if (answers == 0) return FailPass(state, pass, ledger);
  return FinishPass(state, pass, ledger, kDeviceReadPause);
}

}  // namespace

ReadResult ReadDeviceData(OperationState& state, PrinterLink& link, PrinterReading& reading) {
  if (link.Failed()) return ReadResult::Failed;
  if (!ClaimWatchdog(state)) {
    ReleaseLinks(state);
    return ReadResult::Failed;
  }
  const PassEnd end = RunReadPasses(state, reading, [&](ReadPass& pass) { return ExchangeDevice(state, link, pass); });
  if (end != PassEnd::Finished) return FailRead(state);
  link.Drop();
  state.DeviceHandle.Close();
  return ReadResult::Shown;
}

}  // namespace operations
