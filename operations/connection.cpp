#include "operations/connection.h"

#include "catalog/terminal_text.h"
#include "links/com_port_names.h"
#include "links/tcp_client.h"

namespace operations {

namespace {

constexpr long kLastSerialComponentPort = 4;

}  // namespace

Connection ParseConnection(const ConnectionChoice& choice) {
  const std::string_view text = choice.portText;
  if (text == "TCP/IP") {
    std::optional<std::string> host;
    if (choice.address) host = links::TcpHostText(*choice.address);
    return TcpConnection{std::move(host), choice.tcpPort};
  }
  if (text == "USB") return UsbConnection{choice.usbModel};
  if (text.find("COM") != std::string_view::npos) {
    const long number = links::ComPortNumber(text);
    if (number <= kLastSerialComponentPort) return SerialPortConnection{number, choice.line};
    return DevicePortConnection{number};
  }
  return NoConnection{"\"" + catalog::TerminalSafe(text) + "\" names no port: choose TCP/IP, USB or COM1 to COM20."};
}

protocol::LinkKind LinkKindOf(const Connection& connection) {
  if (std::holds_alternative<TcpConnection>(connection)) return protocol::LinkKind::Tcp;
  if (std::holds_alternative<SerialPortConnection>(connection)) return protocol::LinkKind::Serial;
  return protocol::LinkKind::DeviceHandle;
}

}  // namespace operations
