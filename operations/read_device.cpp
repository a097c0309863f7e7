// The exchange over a device handle (USB, COM5 and up): each request is
// written once and its reply looked for in up to three reads 250 ms apart.
// A request without a reply leaves its box empty; the read goes on once the
// silence is proven. Each request's answers are counted and proven before
// the next goes out (reply_ledger.h). A device that answered not one
// request (a node that swallows everything) fails the read: there is
// nothing to show.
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
  DeviceRequests(OperationState& state, PrinterLink& link, ReadPass& pass)
      : state_(state),
        link_(link),
        pass_(pass),
        ledger_(
            pass.pacing, [this](std::vector<std::uint8_t>& into) { return TakeWaiting(link_, into); },
            [this](std::chrono::milliseconds limit) { link_.AwaitBytes(limit); }) {}

  ReplyLedger& Ledger() { return ledger_; }

  // Writes the request and takes what comes within its window: up to three
  // paced reads until an answer begins with '_', or for the quick read
  // until one has ended, within the pauses of all the paced reads.
  void Ask(const protocol::Frame& frame) {
    ledger_.Asked();
    SendFrame(state_, link_, frame);
    if (pass_.quick) {
      WaitWithinPause(pass_.pacing, pass_.pacing.Now(), kDeviceReadsPerRequest * kDeviceReadPause, [&] {
        return !TakeOnce() || ledger_.Answered();
      }, [&](std::chrono::milliseconds limit) { link_.AwaitBytes(limit); });
      return;
    }
    for (int read = 0; read < kDeviceReadsPerRequest && !ledger_.HeaderSeen(); ++read) {
      pass_.pacing.Sleep(kDeviceReadPause);
      if (!TakeOnce()) return;
    }
  }

  // The extra pause of the slow models; the quick read does not need it, as
  // it waits for every reply to end.
  std::chrono::milliseconds SlowModelPause() const {
    return pass_.quick ? 0ms : catalog::DeviceHandlePause(state_.ModelKind);
  }

  // The device went away under a call: the handle closed itself.
  bool LinkFailed() const { return link_.Failed(); }

 private:
  // One read of the device; false when it failed.
  bool TakeOnce() {
    Chunk chunk{};
    const int count = link_.Take(chunk);
    if (count < 0) return false;
    ledger_.Took(std::span(chunk).first(static_cast<std::size_t>(count)));
    return true;
  }

  OperationState& state_;
  PrinterLink& link_;
  ReadPass& pass_;
  ReplyLedger ledger_;
};

PassEnd ExchangeDevice(OperationState& state, PrinterLink& device, ReadPass& pass) {
  FrontEnd& shown = pass.shown;
  ClearPrinterInformation(pass);
  state.SwitchReplyBuffer = {};
  DeviceRequests link(state, device, pass);
  ReplyLedger& ledger = link.Ledger();
  if (!ledger.Forget(pass.QuietBeforeStart(kDeviceReadPause))) return FailPass(pass, ledger);
  device.Drop();
  PassLink asking{ledger, [&](const protocol::Frame& frame) { link.Ask(frame); }, [&] { return link.LinkFailed(); },
                  protocol::MakeIdQuery(protocol::kIdModelName, protocol::LinkKind::DeviceHandle), kDeviceReadPause};
  PassEnd end = PassEnd::Finished;
  std::vector<ReplyLedger::Answer> answers;

  std::array<std::uint8_t, 256> reply{};
  int answered = 0;
  link.Ask(protocol::MakeIdQuery(protocol::kIdModelName, protocol::LinkKind::DeviceHandle));
  if (!SettleModelName(pass, asking, end)) return end;
  if (CopyLastReply(ledger.Answers(), reply, links::DeviceHandle::kReadLimit)) {
    ++answered;
    shown.Tell(event::LogLine{ReadLogLine("Model Name", pass.modelName)});
    shown.Tell(event::ProgressStepped{});
    ShowModelName(pass, pass.modelName + " ");
  }
  RecognizeModel(state, pass.modelName);
  const auto slowPause = link.SlowModelPause();
  pass.pacing.Sleep(slowPause);

  const int banks = state.HasBank6 ? protocol::kBankCount : protocol::kBankCount - 1;
  for (int bank = 1; bank <= banks; ++bank) {
    link.Ask(protocol::MakeBankQuery(bank));
    if (!SettleRequest(pass, asking, end, answers)) return end;
    if (CopyLastReply(answers, reply, links::DeviceHandle::kReadLimit)) {
      ++answered;
      protocol::BankSlot& slot = state.SwitchReplyBuffer[bank - 1];
      slot.fill(0);
      std::copy_n(reply.begin(), kBankBytesKept, slot.begin());
      shown.Tell(event::LogLine{BankLogLine(bank, protocol::ReplyText(slot))});
      shown.Tell(event::ProgressStepped{});
    }
    pass.pacing.Sleep(slowPause);
  }

  for (const InfoRequest& request : InfoRequests()) {
    for (int pause = 0; pause < request.slowModelPauses; ++pause) pass.pacing.Sleep(slowPause);
    link.Ask(RequestFrame(request, protocol::LinkKind::DeviceHandle));
    if (!SettleRequest(pass, asking, end, answers)) return end;
    if (!CopyLastReply(answers, reply, links::DeviceHandle::kReadLimit)) continue;
    ++answered;
    shown.Tell(event::LogLine{ReadLogLine(request.logName, protocol::ReplyText(reply))});
    shown.Tell(event::ProgressStepped{});
    ShowInfoValue(pass, request, reply, true, true);
  }
  if (answered == 0) return FailPass(pass, ledger);
  return FinishPass(pass, asking);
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
