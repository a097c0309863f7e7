#include "operations/port_text.h"

#include "links/com_port_names.h"

namespace operations {

PortKind KindOfPort(std::string_view portText) {
  if (portText == "TCP/IP") return PortKind::Tcp;
  if (portText == "USB") return PortKind::Usb;
  if (portText.find("COM") != std::string_view::npos) return PortKind::Com;
  return PortKind::None;
}

bool UsesSerialComponent(std::string_view portText) {
  return KindOfPort(portText) == PortKind::Com && links::ComPortNumber(portText) <= 4;
}

}  // namespace operations
