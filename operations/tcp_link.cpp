#include "operations/tcp_link.h"

#include <chrono>
#include <cstdint>

namespace operations {

namespace {
using namespace std::chrono_literals;
constexpr auto kConnectDataWait = 2000ms;
}  // namespace

void BuildTcpHostText(OperationState& state) {
  std::uint32_t address = 0;
  if (state.Port().IpAddress(address)) state.TcpHostText = links::TcpHostText(address);
}

namespace {

// A host or port that differs from the stored one closes an open socket.
void SetRemote(OperationState& state) {
  state.TcpClient1.SetRemoteHost(state.TcpHostText);
  state.TcpClient1.SetRemotePort(state.Port().PortBoxText());
}

void Address(OperationState& state) {
  SetRemote(state);
  // Returns at once while no socket is open.
  state.TcpClient1.WaitForData(kConnectDataWait);
}

bool Connected(links::TcpClient& tcp) { return tcp.active() && tcp.connected(); }

}  // namespace

void AddressTcpLink(OperationState& state) {
  // A read talks to the printer the window names: a connection to another
  // address or port is closed here, and only one to this very printer is
  // used again.
  SetRemote(state);
  if (!Connected(state.TcpClient1)) state.TcpClient1.WaitForData(kConnectDataWait);
}

bool SendPaced(OperationState& state, const protocol::Frame& frame, std::chrono::milliseconds pause) {
  const auto sent = state.TcpClient1.Send(frame.data(), frame.size());
  const bool whole = sent >= 0 && static_cast<std::size_t>(sent) == frame.size();
  if (state.FrameSent) state.FrameSent(frame, whole);
  state.Pause(pause);
  return whole;
}

bool ConnectTcpLink(OperationState& state) {
  links::TcpClient& tcp = state.TcpClient1;
  if (!Connected(tcp)) {
    tcp.Activate();
    Address(state);
    tcp.Connect();
  }
  return tcp.connected();
}

}  // namespace operations
