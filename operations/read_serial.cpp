// The read over COM1 to COM4 through the serial component: each request is
// sent, 200 ms later the bytes that have arrived are its reply. A request
// that brings no new bytes counts as unanswered; the bytes of an earlier
// reply are never taken for it.
#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "operations/read_flows.h"
#include "operations/read_requests.h"
#include "operations/reply_wait.h"
#include "operations/watchdog.h"

namespace operations {

namespace {

using namespace std::chrono_literals;

constexpr auto kReplyPause = 200ms;
constexpr int kModelNameSends = 3;
constexpr std::size_t kReplyBufferSize = 128;

class SerialRequests {
 public:
  explicit SerialRequests(OperationState& state) : state_(state), comm_(state.Comm1) {}

  // Late replies of earlier requests are dropped before a new one goes out.
  void DropLateReplies() { comm_.SetInDataCount(0); }

  void Send(const Frame& frame) {
    sentAt_ = std::chrono::steady_clock::now();
    comm_.OutputByte(frame);
    if (!state_.QuickReplies()) state_.Pacing().Sleep(kReplyPause);
  }

  // The bytes that arrived since the last take; nothing when none did. The
  // quick read gathers them until the reply is whole or the pause is over.
  std::optional<std::vector<std::uint8_t>> Take() {
    if (!state_.QuickReplies()) return TakeArrived();
    std::vector<std::uint8_t> gathered;
    WaitWithinPause(state_.Pacing(), sentAt_, kReplyPause, [&] {
      if (auto bytes = TakeArrived()) gathered.insert(gathered.end(), bytes->begin(), bytes->end());
      return ReplyEnded(gathered);
    });
    if (auto rest = TakeArrived()) gathered.insert(gathered.end(), rest->begin(), rest->end());
    if (gathered.empty()) return std::nullopt;
    return gathered;
  }

  // What has arrived, without waiting.
  std::optional<std::vector<std::uint8_t>> TakeArrived() {
    if (comm_.ReadInDataCount() <= 0) return std::nullopt;
    return comm_.ReadInputByte();
  }

  bool LinkFailed() const { return state_.LinkErrorFlag; }

 private:
  OperationState& state_;
  links::TComm& comm_;
  std::chrono::steady_clock::time_point sentAt_;
};

// Copies at most the first `size - 1` bytes, so the buffer always ends in NUL.
template <std::size_t N>
void CopyReply(const std::vector<std::uint8_t>& bytes, std::array<std::uint8_t, N>& into, std::size_t limit) {
  into.fill(0);
  std::copy_n(bytes.begin(), std::min({bytes.size(), limit, N}), into.begin());
}

}  // namespace

int ReadDataSerial(OperationState& state) {
  state.TraceLine("(ReadData) Port = \"COM\"");
  if (!ClaimWatchdog(state)) {
    ReleaseLinks(state);
    return -1;
  }
  WindowPort& port = state.Port();
  ClearPrinterInformation(state);
  // Bank 6 is asked for only on the models that have it: no slot may keep
  // what an earlier read put there.
  state.SwitchReplyBuffer = {};
  SerialRequests link(state);
  link.TakeArrived();
  link.DropLateReplies();

  std::array<std::uint8_t, kReplyBufferSize> reply{};
  std::string name;
  for (int attempt = 1; attempt <= kModelNameSends; ++attempt) {
    reply.fill(0);
    link.Send(MakeIdQuery(kIdModelName, LinkKind::Serial));
    if (auto bytes = link.Take()) CopyReply(*bytes, reply, kReplyBufferSize - 1);
    TakeModelNameAttempt(state, "COM", attempt, reply, name);
  }
  if (link.LinkFailed() || !ShowRecognizedModelName(state, name)) return FailRead(state);

  const int banks = state.HasBank6 ? kBankCount : kBankCount - 1;
  for (int bank = 1; bank <= banks; ++bank) {
    BankSlot& slot = state.SwitchReplyBuffer[bank - 1];
    link.DropLateReplies();
    link.Send(MakeBankQuery(bank));
    const auto bytes = link.Take();
    // A printer that does not answer the first bank is not there.
    if ((bank == 1 && !bytes) || link.LinkFailed()) return FailRead(state);
    slot.fill(0);
    if (bytes) CopyReply(*bytes, slot, slot.size());
    port.AddLogLine(BankLogLine(bank, ReplyText(slot)));
    port.StepProgress();
  }

  for (const InfoRequest& request : InfoRequests()) {
    reply.fill(0);
    link.DropLateReplies();
    link.Send(RequestFrame(request, LinkKind::Serial));
    const auto bytes = link.Take();
    if (link.LinkFailed()) return FailRead(state);
    if (bytes) CopyReply(*bytes, reply, kReplyBufferSize - 1);
    const bool answered = bytes && KeepAnswer(reply);
    port.AddLogLine(ReadLogLine(request.logName, ReplyText(reply)));
    ShowInfoValue(state, request, reply, answered, false);
    if (request.stepsOnTcpAndSerial) port.StepProgress();
  }
  return ApplySwitchReplies(state);
}

}  // namespace operations
