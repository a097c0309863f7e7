// The write over TCP/IP, on the UI thread, and the two bank rewrites that
// follow it.
#include <exception>
#include <string>
#include <vector>

#include "operations/tcp_link.h"
#include "operations/write_flows.h"

namespace operations {

namespace {

int RewriteBank(OperationState& state, int bank, const char* tag) {
  try {
    if (!BankWritable(state, bank)) return 0;
    const WriteValues values = TakeWriteValues(state);
    const std::vector<WriteStep> steps{{{protocol::MakeUnlock()}, 0, {}},
                                       {protocol::MakeBankWrite(bank, values.banks[bank - 1], protocol::LinkKind::Tcp), bank, {}},
                                       {{protocol::MakeLock()}, 0, {}}};
    if (!ConnectTcpLink(state)) return -1;
    const bool sent = SendWriteSteps(
        steps, [&](const protocol::Frame& frame) { return SendPaced(state, frame); }, [](const WriteStep&) {});
    return sent ? 0 : -1;
  } catch (const std::exception& e) {
    state.TraceLine(std::string(tag) + e.what());
    return -1;
  }
}

}  // namespace

int WriteSW4(OperationState& state) { return RewriteBank(state, 4, "(WriteSW4)"); }
int WriteSW1(OperationState& state) { return RewriteBank(state, 1, "(WriteSW1)"); }

bool WriteTcp(OperationState& state) {
  BuildTcpHostText(state);
  if (!ConnectTcpLink(state) || !SameModelBeforeWrite(state, protocol::LinkKind::Tcp)) return false;
  bool sent = SendWriteSteps(
      WriteSequence(state, TakeWriteValues(state), protocol::LinkKind::Tcp),
      [&](const protocol::Frame& frame) { return SendPaced(state, frame); },
      [&](const WriteStep& step) {
        if (!step.logLine.empty()) state.Port().Tell(event::LogLine{step.logLine});
      });
  state.Pause(kReplyTimeout);
  sent = WriteSW4(state) == 0 && sent;
  state.Pause(kReplyTimeout);
  sent = WriteSW1(state) == 0 && sent;
  state.Pause(kReplyTimeout);
  return sent;
}

}  // namespace operations
