// What the user chose, turned into the link an operation uses.
#include "operations/connection.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>

namespace {

using operations::Connection;
using operations::ConnectionChoice;

constexpr operations::SerialLine kEvenXon{38400, links::TParity::Even, links::TSwHandShaking::shXonXoff};

ConnectionChoice Choice(std::string portText) {
  ConnectionChoice choice;
  choice.portText = std::move(portText);
  choice.address = 0xC0A8C0A8u;
  choice.tcpPort = "9100abc";
  choice.line = kEvenXon;
  choice.usbModel = 7;
  return choice;
}

// The connection as one line, so that a table row names all of it.
std::string Describe(const Connection& connection) {
  return std::visit(operations::Overloaded{
                        [](const operations::TcpConnection& tcp) {
                          return "tcp " + tcp.host.value_or("(kept)") + " port " + tcp.port;
                        },
                        [](const operations::SerialPortConnection& serial) {
                          return "serial " + std::to_string(serial.number) +
                                 (serial.line == kEvenXon ? " with the chosen line" : " with another line");
                        },
                        [](const operations::DevicePortConnection& device) {
                          return "device " + std::to_string(device.number);
                        },
                        [](const operations::UsbConnection& usb) { return "usb model " + std::to_string(usb.model); },
                        [](const operations::NoConnection& none) { return "none: " + none.reason; },
                    },
                    connection);
}

TEST(Connection, PortTexts) {
  struct Case {
    const char* portText;
    const char* connection;
  } cases[] = {
      {"TCP/IP", "tcp 192.168.192.168 port 9100abc"},
      {"USB", "usb model 7"},
      {"COM1", "serial 1 with the chosen line"},
      {"COM4", "serial 4 with the chosen line"},
      {"COM5", "device 5"},
      {"COM20", "device 20"},
      {"COM 12", "device 12"},  // the number is read as atol reads it
      {"COM3x", "serial 3 with the chosen line"},
      // A "COM" text without a number goes to the serial component, where no
      // device answers to it.
      {"COM", "serial 0 with the chosen line"},
      {"COMx", "serial 0 with the chosen line"},
      {"xCOM5", "serial 0 with the chosen line"},  // the number starts at the fourth character
      {"USBCOM7", "serial 0 with the chosen line"},  // "COM" anywhere wins over "USB"
      {"tcp/ip", "none: \"tcp/ip\" names no port: choose TCP/IP, USB or COM1 to COM20."},
      {"USB2", "none: \"USB2\" names no port: choose TCP/IP, USB or COM1 to COM20."},
      {"", "none: \"\" names no port: choose TCP/IP, USB or COM1 to COM20."},
      {"LPT1\x1b[2J", "none: \"LPT1\\x1b[2J\" names no port: choose TCP/IP, USB or COM1 to COM20."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Describe(operations::ParseConnection(Choice(c.portText))), c.connection) << c.portText;
  }
}

TEST(Connection, WithoutAnAddressControlTheLastHostIsKept) {
  ConnectionChoice choice = Choice("TCP/IP");
  choice.address.reset();
  EXPECT_EQ(Describe(operations::ParseConnection(choice)), "tcp (kept) port 9100abc");
}

TEST(Connection, LinkKindOfEachConnection) {
  struct Case {
    const char* portText;
    protocol::LinkKind link;
  } cases[] = {{"TCP/IP", protocol::LinkKind::Tcp},      {"COM2", protocol::LinkKind::Serial},
               {"COM9", protocol::LinkKind::DeviceHandle}, {"USB", protocol::LinkKind::DeviceHandle},
               {"LPT1", protocol::LinkKind::DeviceHandle}};
  for (const auto& c : cases) {
    EXPECT_EQ(operations::LinkKindOf(operations::ParseConnection(Choice(c.portText))), c.link) << c.portText;
  }
}

}  // namespace
