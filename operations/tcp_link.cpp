#include "operations/tcp_link.h"

#include <chrono>

namespace operations {

namespace {
using namespace std::chrono_literals;
constexpr auto kConnectDataWait = 2000ms;
}  // namespace

void TakeTcpHost(OperationState& state, const TcpConnection& tcp) {
  if (tcp.host) state.TcpHostText = *tcp.host;
}

namespace {

// A host or port that differs from the stored one closes an open socket.
void SetRemote(OperationState& state, const std::string& port) {
  state.TcpClient1.SetRemoteHost(state.TcpHostText);
  state.TcpClient1.SetRemotePort(port);
}

bool Connected(links::TcpClient& tcp) { return tcp.active() && tcp.connected(); }

}  // namespace

void AddressTcpLink(OperationState& state, const TcpConnection& tcp) {
  // A read talks to the printer the window names: a connection to another
  // address or port is closed here, and only one to this very printer is
  // used again.
  SetRemote(state, tcp.port);
  if (!Connected(state.TcpClient1)) state.TcpClient1.WaitForData(kConnectDataWait);
}

bool SendPaced(OperationState& state, const Frame& frame, std::chrono::milliseconds pause) {
  const auto sent = state.TcpClient1.Send(frame.data(), frame.size());
  const bool whole = sent >= 0 && static_cast<std::size_t>(sent) == frame.size();
  if (state.FrameSent) state.FrameSent(frame, whole);
  state.Pause(pause);
  return whole;
}

bool ConnectTcpLink(OperationState& state, const std::string& port) {
  links::TcpClient& tcp = state.TcpClient1;
  if (!Connected(tcp)) {
    tcp.Activate();
    SetRemote(state, port);
    // Returns at once while no socket is open.
    tcp.WaitForData(kConnectDataWait);
    tcp.Connect();
  }
  return tcp.connected();
}

}  // namespace operations
