// The write over TCP/IP, on the UI thread, and the two bank rewrites that
// follow it.
#include <exception>
#include <string>
#include <vector>

#include "operations/tcp_link.h"
#include "operations/tcp_printer_link.h"
#include "operations/write_flows.h"

namespace operations {

namespace {

int RewriteBank(OperationState& state, const std::string& port, const WriteValues& values, int bank,
                const char* tag) {
  try {
    if (!BankWritable(state, bank)) return 0;
    if (state.StopAsked()) return -1;  // a stop begins no new unlock
    const std::vector<WriteStep> steps{{{protocol::MakeUnlock()}, 0, {}},
                                       {protocol::MakeBankWrite(bank, values.banks[bank - 1], protocol::LinkKind::Tcp), bank, {}},
                                       {{protocol::MakeLock()}, 0, {}}};
    if (!ConnectTcpLink(state, port)) return -1;
    const bool sent = SendWriteSteps(
        steps, [&](const protocol::Frame& frame) { return SendPaced(state, frame); }, [](const WriteStep&, bool) {},
        [&] { return state.StopAsked(); });
    return sent ? 0 : -1;
  } catch (const std::exception& e) {
    state.TraceLine(std::string(tag) + e.what());
    return -1;
  }
}

}  // namespace

int WriteSW4(OperationState& state, const std::string& port, const WriteValues& values) {
  return RewriteBank(state, port, values, 4, "(WriteSW4)");
}
int WriteSW1(OperationState& state, const std::string& port, const WriteValues& values) {
  return RewriteBank(state, port, values, 1, "(WriteSW1)");
}

bool WriteTcp(OperationState& state, const TcpConnection& tcp, const WriteValues& values) {
  TakeTcpHost(state, tcp);
  if (!ConnectTcpLink(state, tcp.port) || !SameModelBeforeWrite(state, protocol::LinkKind::Tcp)) return false;
  TcpPrinterLink link(state.TcpClient1, state.LinkErrorFlag);
  bool sent = SendWritePaced(state, link, values, protocol::LinkKind::Tcp);
  if (state.StopAsked()) return false;  // the rewrites would begin new unlocks
  state.Pause(kReplyTimeout);
  sent = WriteSW4(state, tcp.port, values) == 0 && sent;
  state.Pause(kReplyTimeout);
  sent = WriteSW1(state, tcp.port, values) == 0 && sent;
  state.Pause(kReplyTimeout);
  return sent;
}

}  // namespace operations
