#pragma once

// Bytes written out by hand in the tests: the wire as the printer sees it,
// independent of the tables the program builds its frames from. The
// end-to-end tests expect a read's requests from here too.

#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/command_codec.h"
#include "protocol/read_plan.h"

namespace wire {

using Bytes = std::vector<std::uint8_t>;

// "1D 49 43" -> bytes.
inline Bytes Hex(const std::string& text) {
  std::istringstream in(text);
  Bytes bytes;
  unsigned value = 0;
  while (in >> std::hex >> value) bytes.push_back(static_cast<std::uint8_t>(value));
  return bytes;
}

inline Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The model-name query, the first request of every read.
inline const char* ModelNameQuery(protocol::LinkKind link) {
  return link == protocol::LinkKind::DeviceHandle ? "1D 49 43" : "1D 49 43 00";
}

// The information requests of a read, in the order they go out; the device
// handle sends the model-name and firmware queries without the trailing NUL.
struct PlannedRequest {
  protocol::Asked value;
  const char* name;
  const char* tcpAndSerial;
  const char* deviceHandle;

  const char* On(protocol::LinkKind link) const {
    return link == protocol::LinkKind::DeviceHandle ? deviceHandle : tcpAndSerial;
  }
};

inline const PlannedRequest kInformationRequests[] = {
    {protocol::Asked::FirmwareRevision, "Firmware Revision", "1D 49 41 00", "1D 49 41"},
    {protocol::Asked::HoursPowered, "Hours Powered", "1D 67 34 10", "1D 67 34 10"},
    {protocol::Asked::CutPaperCount, "Cut Paper Count", "1D 67 34 15", "1D 67 34 15"},
    {protocol::Asked::InstallationDate, "Installation Date", "1D 67 34 09", "1D 67 34 09"},
    {protocol::Asked::FailedPaperCut, "Failed Paper Cut", "1D 67 34 16", "1D 67 34 16"},
    {protocol::Asked::LinesPrinted, "Line Printed", "1D 67 34 1B", "1D 67 34 1B"},
    {protocol::Asked::SerialNumber, "Serial Number", "1D 67 34 05", "1D 67 34 05"},
    {protocol::Asked::LanguageModel, "Language Model", "1D 67 34 24", "1D 67 34 24"},
    {protocol::Asked::FontRom, "Font ROM", "1D 49 45 00", "1D 49 45 00"},
    {protocol::Asked::CodePage, "Code Page", "1D 67 34 21", "1D 67 34 21"},
    {protocol::Asked::CharacterSet, "International Character Set", "1D 67 34 22", "1D 67 34 22"},
    {protocol::Asked::New8x16Font, "New 8x16 Font", "1D 67 34 25", "1D 67 34 25"},
};

// The queries of banks 1 to 6, the same on every link.
inline const char* const kBankQueries[] = {"1D 67 34 27", "1D 67 34 28", "1D 67 34 29",
                                           "1D 67 34 2A", "1D 67 34 2B", "1D 67 34 2D"};

inline const char kUnlock[] = "1D 67 75 6E 6C 00";
inline const char kLock[] = "1D 67 6C 63 6B 00";

// A bank's write over TCP: GS g 8, the bank's selector, the value's digits,
// NUL up to 9 bytes.
inline Bytes TcpBankWrite(int bank, int value) {
  const char* const selectors[] = {"27", "28", "29", "2A", "2B", "2D"};
  Bytes frame = Cat({Hex("1D 67 38"), Hex(selectors[bank - 1]), Text(std::to_string(value))});
  frame.resize(9, 0x00);
  return frame;
}

// The seven frames of the font test page.
inline std::vector<Bytes> FontTestFrames() {
  Bytes printable;  // 0x21..0x7F
  for (int b = 0x21; b <= 0x7F; ++b) printable.push_back(static_cast<std::uint8_t>(b));
  Bytes upperHalf;  // 0x80..0xFF
  for (int b = 0x80; b <= 0xFF; ++b) upperHalf.push_back(static_cast<std::uint8_t>(b));
  const Bytes lineEnd = Hex("0D 0A");
  return {
      Hex("1B 21 01 46 4F 4E 54 3A 30 38 58 31 36 0D 0A"),  // ESC ! 1 "FONT:08X16"
      Cat({printable, lineEnd}),
      Cat({upperHalf, lineEnd}),
      Hex("1B 21 02 46 4F 4E 54 3A 31 32 58 32 34 0D 0A"),  // ESC ! 2 "FONT:12X24"
      Cat({printable, lineEnd}),
      Cat({upperHalf, lineEnd}),
      Hex("1B 40 0D 0A 1B 69"),  // ESC @, a line end, ESC i
  };
}

// The requests of a read on `link` that all get their answer, back to back:
// the model-name query `modelSends` times, banks 1 to `banks`, the twelve
// information requests, and the model-name query once more, whose answer
// shows that every answer was its request's.
inline Bytes ReadRequests(protocol::LinkKind link, int modelSends, int banks) {
  Bytes all;
  for (int i = 0; i < modelSends; ++i) all = Cat({all, Hex(ModelNameQuery(link))});
  for (int bank = 1; bank <= banks; ++bank) all = Cat({all, Hex(kBankQueries[bank - 1])});
  for (const PlannedRequest& request : kInformationRequests) all = Cat({all, Hex(request.On(link))});
  return Cat({all, Hex(ModelNameQuery(link))});
}

}  // namespace wire
