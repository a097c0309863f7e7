#include "cli/options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string_view>
#include <vector>

#include "catalog/model_catalog.h"

namespace cli {

namespace {

constexpr int kHighestComPort = 20;
constexpr int kHighestSerialComponentPort = 4;

bool SameLetters(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

bool AllDigits(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// A decimal number of at most `maxDigits` digits, no sign, no blanks.
std::optional<long> Decimal(std::string_view text, std::size_t maxDigits) {
  if (!AllDigits(text) || text.size() > maxDigits) return std::nullopt;
  long value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return value;
}

// The port list item a PORT argument names, whatever its letter case.
std::optional<std::string> PortItem(std::string_view text) {
  if (SameLetters(text, "TCP/IP")) return "TCP/IP";
  if (SameLetters(text, "USB")) return "USB";
  if (text.size() > 3 && SameLetters(text.substr(0, 3), "COM")) {
    const std::string_view digits = text.substr(3);
    const auto number = Decimal(digits, 2);
    if (number && digits[0] != '0' && *number >= 1 && *number <= kHighestComPort) {
      return "COM" + std::to_string(*number);
    }
  }
  return std::nullopt;
}

// Four decimal fields 0..255 joined by dots; nothing is looked up.
std::optional<std::uint32_t> Ipv4(std::string_view text) {
  std::uint32_t address = 0;
  for (int field = 0; field < 4; ++field) {
    const std::size_t dot = text.find('.');
    const std::string_view part = field < 3 ? text.substr(0, dot) : text;
    if (field < 3 && dot == std::string_view::npos) return std::nullopt;
    const auto value = Decimal(part, 3);
    if (!value || *value > 255 || (part.size() > 1 && part[0] == '0')) return std::nullopt;
    address = (address << 8) | static_cast<std::uint32_t>(*value);
    if (field < 3) text.remove_prefix(dot + 1);
  }
  return address;
}

std::optional<double> PaceScale(const std::string& text) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  if (value <= 0.0 || value > 1.0) return std::nullopt;
  return value;
}

// The index of `text` among `items`, whatever its letter case.
std::optional<int> ItemIndex(std::string_view text, std::initializer_list<std::string_view> items) {
  int index = 0;
  for (std::string_view item : items) {
    if (SameLetters(text, item)) return index;
    ++index;
  }
  return std::nullopt;
}

[[noreturn]] void Fail(const std::string& message) { throw UsageError(message); }

struct Option {
  std::string_view name;  // as typed: "--host", "-v"
  bool takesValue;
  std::function<void(ReadOptions&, const std::string&)> apply;
};

const std::vector<Option>& Options() {
  static const std::vector<Option> options = {
      {"--host", true,
       [](ReadOptions& o, const std::string& v) {
         const auto address = Ipv4(v);
         if (!address) Fail("--host takes an IPv4 address A.B.C.D, not \"" + v + "\"");
         o.host = *address;
       }},
      {"--port", true,
       [](ReadOptions& o, const std::string& v) {
         const auto port = Decimal(v, 5);
         if (!port || *port < 1 || *port > 65535) Fail("--port takes a number from 1 to 65535, not \"" + v + "\"");
         o.tcpPort = static_cast<std::uint16_t>(*port);
       }},
      {"--baud", true,
       [](ReadOptions& o, const std::string& v) {
         const auto index = ItemIndex(v, {"9600", "19200", "38400", "115200"});
         if (!index) Fail("--baud takes 9600, 19200, 38400 or 115200, not \"" + v + "\"");
         o.baudRate = std::atoi(v.c_str());
       }},
      {"--parity", true,
       [](ReadOptions& o, const std::string& v) {
         const auto index = ItemIndex(v, {"NONE", "EVEN"});
         if (!index) Fail("--parity takes NONE or EVEN, not \"" + v + "\"");
         o.parityIndex = *index;
       }},
      {"--handshake", true,
       [](ReadOptions& o, const std::string& v) {
         const auto index = ItemIndex(v, {"DTR/DSR", "XON/XOFF"});
         if (!index) Fail("--handshake takes DTR/DSR or XON/XOFF, not \"" + v + "\"");
         o.handshakeIndex = *index;
       }},
      {"--model", true,
       [](ReadOptions& o, const std::string& v) {
         for (std::string_view item : catalog::ModelListItems()) {
           if (SameLetters(v, item)) {
             o.model = std::string(item);
             return;
           }
         }
         Fail("--model takes an item of the USB model list (KR3100, KR5400, ...), not \"" + v + "\"");
       }},
      {"-v", false, [](ReadOptions& o, const std::string&) { o.verbose = true; }},
      {"--trace", false, [](ReadOptions& o, const std::string&) { o.trace = true; }},
      {"--json", false, [](ReadOptions& o, const std::string&) { o.json = true; }},
      {"--pace-scale", true,
       [](ReadOptions& o, const std::string& v) {
         const auto scale = PaceScale(v);
         if (!scale) Fail("--pace-scale takes a number above 0 and at most 1, not \"" + v + "\"");
         o.paceScale = *scale;
       }},
      {"--sysfs-root", true, [](ReadOptions& o, const std::string& v) { o.sysfsRoot = v; }},
      {"--device-folder", true, [](ReadOptions& o, const std::string& v) { o.deviceFolder = v; }},
      {"--port-map-folder", true, [](ReadOptions& o, const std::string& v) { o.portMapFolder = v; }},
  };
  return options;
}

const Option* FindOption(std::string_view name) {
  for (const Option& option : Options()) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// Which options make sense for which port.
void CheckOptionsFitPort(const ReadOptions& o, const std::set<std::string, std::less<>>& given) {
  const bool tcp = o.port == "TCP/IP";
  const bool usb = o.port == "USB";
  const bool com = !tcp && !usb;
  const bool serialComponent = com && std::atoi(o.port.c_str() + 3) <= kHighestSerialComponentPort;
  const auto only = [&](std::string_view option, bool fits, const char* where) {
    if (given.contains(option) && !fits) Fail(std::string(option) + " applies to " + where + " only");
  };
  only("--host", tcp, "TCP/IP");
  only("--port", tcp, "TCP/IP");
  only("--baud", serialComponent, "COM1 to COM4");
  only("--parity", serialComponent, "COM1 to COM4");
  only("--handshake", serialComponent, "COM1 to COM4");
  only("--model", usb, "USB");
  only("--sysfs-root", usb, "USB");
  only("--device-folder", usb, "USB");
  only("--port-map-folder", com, "COM ports");
  if (tcp && !given.contains("--host")) Fail("TCP/IP needs --host A.B.C.D");
}

Command ParseRead(std::span<const std::string> args) {
  Command command{Command::Kind::Read, {}};
  ReadOptions& o = command.read;
  std::set<std::string, std::less<>> given;
  std::optional<std::string> port;

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-h" || arg == "--help") return Command{Command::Kind::Help, {}};
    if (arg.size() < 2 || arg[0] != '-') {
      if (port) Fail("unexpected argument \"" + arg + "\"");
      const auto item = PortItem(arg);
      if (!item) Fail("PORT is TCP/IP, USB or COM1 to COM20, not \"" + arg + "\"");
      port = *item;
      continue;
    }
    const std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string::npos;
    const std::string name = arg.substr(0, equals);
    const Option* option = FindOption(name);
    if (!option) Fail("unknown option " + name);
    if (!given.insert(name).second) Fail(name + " is given twice");
    std::string value;
    if (equals != std::string::npos) {
      if (!option->takesValue) Fail(name + " takes no value");
      value = arg.substr(equals + 1);
    } else if (option->takesValue) {
      if (i + 1 == args.size()) Fail(name + " needs a value");
      value = args[++i];
    }
    if (option->takesValue && value.empty()) Fail(name + " needs a value");
    option->apply(o, value);
  }
  if (!port) Fail("PORT is missing");
  o.port = *port;
  CheckOptionsFitPort(o, given);
  return command;
}

}  // namespace

Command ParseCommandLine(std::span<const std::string> args) {
  if (args.empty()) Fail("no command given");
  if (args[0] == "-h" || args[0] == "--help") {
    if (args.size() > 1) Fail("unexpected argument \"" + args[1] + "\"");
    return Command{Command::Kind::Help, {}};
  }
  if (args[0] != "read") Fail("unknown command \"" + args[0] + "\"");
  return ParseRead(args.subspan(1));
}

std::string UsageLine() { return "usage: swutil-cli read PORT [options]   (swutil-cli --help for all options)"; }

std::string HelpText() {
  return "usage: swutil-cli read PORT [options]\n"
         "\n"
         "Reads a printer's model, information values, language values and software\n"
         "switches, as \"Read Settings\" in the window does, and prints them.\n"
         "\n"
         "PORT and its settings:\n"
         "  TCP/IP             --host A.B.C.D (required), --port N (default 9100)\n"
         "  COM1 .. COM4       --baud 9600|19200|38400|115200 (default 115200),\n"
         "                     --parity NONE|EVEN (default NONE),\n"
         "                     --handshake DTR/DSR|XON/XOFF (default DTR/DSR)\n"
         "  COM5 .. COM20      the line settings the port already has\n"
         "  USB                --model ITEM, an item of the USB model list (default KR5400)\n"
         "\n"
         "Output:\n"
         "  -v                 the operation log lines on standard error\n"
         "  --trace            the developer trace on standard error\n"
         "  --json             the result as one JSON document\n"
         "  -h, --help         this text\n"
         "\n"
         "For tests and demonstrations:\n"
         "  --pace-scale S     every pause of the read times S (0 < S <= 1)\n"
         "  --sysfs-root DIR   USB: the sysfs tree to look for printers in (default /sys)\n"
         "  --device-folder DIR  USB: where the printer nodes lpN lie (default /dev/usb)\n"
         "  --port-map-folder DIR  COM: the folder of COMn links (default\n"
         "                     $XDG_CONFIG_HOME/swutil/ports, else ~/.config/swutil/ports)\n"
         "\n"
         "Exit status: 0 read, 1 the read failed, 2 bad arguments.\n";
}

}  // namespace cli
