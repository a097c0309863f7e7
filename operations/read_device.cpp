// The exchange over a device handle (USB, COM5 and up): each request is
// written once and its reply looked for in up to three reads 250 ms apart.
// A request without a reply leaves its box empty; the read goes on. A device
// that answered not one request (a node that swallows everything) fails the
// read: there is nothing to show.
#include <array>
#include <chrono>
#include <span>
#include <string>

#include "catalog/model_catalog.h"
#include "operations/device_access.h"
#include "operations/read_flows.h"
#include "operations/read_requests.h"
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
    for (int read = 0; read < kReadsPerRequest; ++read) {
      state_.Pacing().Sleep(kReadPause);
      const auto into = std::as_writable_bytes(std::span(reply).first(links::DeviceHandle::kReadLimit));
      const int count = device_.Read(into);
      if (count < 0) return false;
      if (count > 0 && reply[0] == kReplyHeader) return true;
    }
    return false;
  }

  // The device went away under a call: the handle closed itself.
  bool LinkFailed() const { return !device_.IsOpen(); }

 private:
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
  const auto slowPause = catalog::DeviceHandlePause(state.ModelKind);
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
