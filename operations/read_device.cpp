// The exchange over a device handle (USB, COM5 and up): each request is
// written once and its reply looked for in up to three reads 250 ms apart.
// A request without a reply leaves its box empty; the read goes on. A device
// that answered not one request (a node that swallows everything) fails the
// read: there is nothing to show.
#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>
#include <chrono>
#include <span>
#include <string>

#include "catalog/model_catalog.h"
#include "operations/device_access.h"
#include "operations/read_flows.h"
#include "operations/read_requests.h"
#include "operations/reply_wait.h"
#include "operations/watchdog.h"

namespace operations {

namespace {

using namespace std::chrono_literals;

constexpr auto kReadPause = 250ms;
constexpr int kReadsPerRequest = 3;
constexpr std::size_t kBankBytesKept = 5;

class DeviceRequests {
 public:
  explicit DeviceRequests(OperationState& state) : state_(state), device_(state.DeviceHandle) {}

  // Writes the request and looks for a reply starting with '_' in `reply`.
  bool Ask(const Frame& frame, std::array<std::uint8_t, 256>& reply) {
    reply.fill(0);
    WriteFrame(state_, frame);
    return state_.QuickReplies() ? GatherReply(reply) : ReadPaced(reply);
  }

  // The extra pause of the slow models; the quick read does not need it, as
  // it waits for every reply to end.
  std::chrono::milliseconds SlowModelPause() const {
    return state_.QuickReplies() ? 0ms : catalog::DeviceHandlePause(state_.ModelKind);
  }

  // The device went away under a call: the handle closed itself.
  bool LinkFailed() const { return !device_.IsOpen(); }

 private:
  bool ReadPaced(std::array<std::uint8_t, 256>& reply) {
    for (int read = 0; read < kReadsPerRequest; ++read) {
      state_.Pacing().Sleep(kReadPause);
      const auto into = std::as_writable_bytes(std::span(reply).first(links::DeviceHandle::kReadLimit));
      const int count = device_.Read(into);
      if (count < 0) return false;
      if (count > 0 && reply[0] == kReplyHeader) return true;
    }
    return false;
  }

  // Gathers what arrives until a reply has ended, within the pauses of all
  // the paced reads. Bytes that do not start a reply are passed over, as a
  // paced read that does not start with '_' is.
  bool GatherReply(std::array<std::uint8_t, 256>& reply) {
    std::vector<std::uint8_t> gathered;
    bool failed = false;
    WaitWithinPause(state_.Pacing(), std::chrono::steady_clock::now(), kReadsPerRequest * kReadPause, [&] {
      std::array<std::byte, links::DeviceHandle::kReadLimit> chunk{};
      const int count = device_.Read(std::span(chunk).first(links::DeviceHandle::kReadLimit - gathered.size()));
      if (count < 0) return failed = true;
      for (int i = 0; i < count; ++i) gathered.push_back(std::to_integer<std::uint8_t>(chunk[i]));
      if (!gathered.empty() && gathered[0] != kReplyHeader) gathered.clear();
      return ReplyEnded(gathered) || gathered.size() == links::DeviceHandle::kReadLimit;
    });
    std::copy(gathered.begin(), gathered.end(), reply.begin());
    return !failed && !gathered.empty();
  }

  OperationState& state_;
  links::DeviceHandle& device_;
};

}  // namespace

int ReadDeviceData(OperationState& state) {
  if (!state.DeviceHandle.IsOpen()) return -1;
  if (!ClaimWatchdog(state)) {
    ReleaseLinks(state);
    return -1;
  }
  WindowPort& port = state.Port();
  ClearPrinterInformation(state);
  state.DeviceHandle.Purge();
  state.SwitchReplyBuffer = {};
  DeviceRequests link(state);

  std::array<std::uint8_t, 256> reply{};
  int answers = 0;
  if (link.Ask(MakeIdQuery(kIdModelName, LinkKind::DeviceHandle), reply)) {
    ++answers;
    const std::string name = ReplyText(reply);
    port.AddLogLine(ReadLogLine("Model Name", name));
    port.StepProgress();
    port.SetFieldText(Field::KRInfoModelName, name + " ");
  }
  RecognizeModel(state, ReplyText(reply));
  if (link.LinkFailed()) return FailRead(state);
  const auto slowPause = link.SlowModelPause();
  state.Pacing().Sleep(slowPause);

  const int banks = state.HasBank6 ? kBankCount : kBankCount - 1;
  for (int bank = 1; bank <= banks; ++bank) {
    if (link.Ask(MakeBankQuery(bank), reply)) {
      ++answers;
      BankSlot& slot = state.SwitchReplyBuffer[bank - 1];
      slot.fill(0);
      std::copy_n(reply.begin(), kBankBytesKept, slot.begin());
      port.AddLogLine(BankLogLine(bank, ReplyText(slot)));
      port.StepProgress();
    }
    if (link.LinkFailed()) return FailRead(state);
    state.Pacing().Sleep(slowPause);
  }

  for (const InfoRequest& request : InfoRequests()) {
    for (int pause = 0; pause < request.slowModelPauses; ++pause) state.Pacing().Sleep(slowPause);
    const bool answered = link.Ask(RequestFrame(request, LinkKind::DeviceHandle), reply);
    if (link.LinkFailed()) return FailRead(state);
    if (!answered) continue;
    ++answers;
    port.AddLogLine(ReadLogLine(request.logName, ReplyText(reply)));
    port.StepProgress();
    ShowInfoValue(state, request, reply, true, true);
  }

  if (answers == 0) return FailRead(state);
  state.DeviceHandle.Purge();
  state.DeviceHandle.Close();
  return 0;
}

}  // namespace operations
