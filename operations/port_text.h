#pragma once

#include <string_view>

namespace operations {

// The link an operation uses, from the port list's text at the moment it is
// needed: exactly "TCP/IP", exactly "USB", any text containing "COM", or none.
enum class PortKind { Tcp, Usb, Com, None };

PortKind KindOfPort(std::string_view portText);

// COM1 to COM4 go through the serial component; COM5 and up (and a "COM"
// text whose number is below 1) through a device handle or nowhere.
bool UsesSerialComponent(std::string_view portText);

}  // namespace operations
