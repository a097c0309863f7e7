#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "links/serial_settings.h"
#include "operations/overloaded.h"
#include "protocol/command_codec.h"

namespace operations {

// The line settings the user chooses for COM1 to COM4 (the rest of the line,
// 8 data bits, 1 stop bit, RTS on, is fixed).
struct SerialLine {
  int baudRate = 115200;
  links::TParity parity = links::TParity::None;
  links::TSwHandShaking handshake = links::TSwHandShaking::shNone;

  bool operator==(const SerialLine&) const = default;
};

// The printer's raw data port over TCP/IP.
struct TcpConnection {
  // The address as "%u.%u.%u.%u"; none when the front end has no address
  // control, and then the address of the last read or write is used again.
  std::optional<std::string> host;
  // The port box's text as typed; the TCP client reads its number.
  std::string port;
};

// COM1 to COM4, through the serial component. A "COM" text whose number is
// below 1 lands here too, with that number: it names no device, and the
// operation fails when it opens the port.
struct SerialPortConnection {
  long number = 0;
  SerialLine line;
};

// COM5 and up, through a device handle.
struct DevicePortConnection {
  long number = 0;
};

// The USB printer that discovery accepts for the chosen model (0: any).
struct UsbConnection {
  std::uint8_t model = 0;
};

// A port text that names no link; `reason` tells the user why.
struct NoConnection {
  std::string reason;
};

// How the printer of an operation is reached, decided once when the user
// starts it.
using Connection = std::variant<TcpConnection, SerialPortConnection, DevicePortConnection, UsbConnection, NoConnection>;

// What the user chose in the connection controls.
struct ConnectionChoice {
  std::string portText;                  // CMB_KRPortSelection
  std::optional<std::uint32_t> address;  // the IP address control's value, first field in the top byte
  std::string tcpPort;                   // TXT_Port
  SerialLine line;                       // the COM settings box
  std::uint8_t usbModel = 0;             // the USB settings box's model (ChosenModelKind)
};

// Exactly "TCP/IP" is the TCP link and exactly "USB" a USB printer; a text
// containing "COM" is a serial port whose number starts at its fourth
// character (COM1 to COM4 through the serial component, COM5 and up through a
// device handle); anything else names no link.
Connection ParseConnection(const ConnectionChoice& choice);

// The frames a connection's writes are built for: TCP/IP, the serial
// component, or a device handle (USB, COM5 and up, and no link at all).
protocol::LinkKind LinkKindOf(const Connection& connection);

}  // namespace operations
