#include "operations/tcp_link.h"

#include <chrono>

#include "operations/tcp_printer_link.h"

namespace operations {

namespace {
using namespace std::chrono_literals;
constexpr auto kConnectDataWait = 2000ms;
}  // namespace

void TakeTcpHost(TcpSession& session, const TcpConnection& tcp) {
  if (tcp.host) session.TcpHostText = *tcp.host;
}

namespace {

// A host or port that differs from the stored one closes an open socket.
void SetRemote(TcpSession& session, const std::string& port) {
  session.TcpClient1.SetRemoteHost(session.TcpHostText);
  session.TcpClient1.SetRemotePort(port);
}

bool Connected(links::TcpClient& tcp) { return tcp.active() && tcp.connected(); }

}  // namespace

void AddressTcpLink(TcpSession& session, const TcpConnection& tcp) {
  // A read talks to the printer the window names: a connection to another
  // address or port is closed here, and only one to this very printer is
  // used again.
  SetRemote(session, tcp.port);
  if (!Connected(session.TcpClient1)) session.TcpClient1.WaitForData(kConnectDataWait);
}

bool SendPaced(OperationState& state, const protocol::Frame& frame, std::chrono::milliseconds pause) {
  TcpPrinterLink link(state.TcpClient1, state.LinkErrorFlag);
  return SendPaced(state, link, frame, pause);
}

bool ConnectTcpLink(TcpSession& session, const std::string& port) {
  links::TcpClient& tcp = session.TcpClient1;
  if (!Connected(tcp)) {
    tcp.Activate();
    SetRemote(session, port);
    // Returns at once while no socket is open.
    tcp.WaitForData(kConnectDataWait);
    tcp.Connect();
  }
  return tcp.connected();
}

}  // namespace operations
