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

// The port list item a PORT argument names, whatever its letter case.
std::optional<std::string> PortItem(std::string_view text) {
  if (SameLetters(text, "TCP/IP")) return "TCP/IP";
  if (SameLetters(text, "USB")) return "USB";
  if (text.size() > 3 && SameLetters(text.substr(0, 3), "COM")) {
    const std::string_view digits = text.substr(3);
    const auto number = ParseDecimal(digits, 2);
    if (number && digits[0] != '0' && *number >= 1 && *number <= kHighestComPort) {
      return "COM" + std::to_string(*number);
    }
  }
  return std::nullopt;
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

int Jobs(const std::string& text) {
  const auto jobs = ParseDecimal(text, 3);
  if (!jobs || *jobs < 1 || *jobs > kMostJobs) {
    Fail("--jobs takes a number from 1 to " + std::to_string(kMostJobs) + ", not \"" + text + "\"");
  }
  return static_cast<int>(*jobs);
}

std::uint16_t TcpPort(const std::string& text) {
  const auto port = ParseDecimal(text, 5);
  if (!port || *port < 1 || *port > 65535) Fail("--port takes a number from 1 to 65535, not \"" + text + "\"");
  return static_cast<std::uint16_t>(*port);
}

template <class Options>
struct Option {
  std::string_view name;  // as typed: "--host", "-v"
  bool takesValue;
  std::function<void(Options&, const std::string&)> apply;
};

double PaceScaleValue(const std::string& text) {
  const auto scale = PaceScale(text);
  if (!scale) Fail("--pace-scale takes a number above 0 and at most 1, not \"" + text + "\"");
  return *scale;
}

const std::vector<Option<ReadOptions>>& ReadOptionTable() {
  static const std::vector<Option<ReadOptions>> options = {
      // Port 0 stands for --port until all options are in.
      {"--host", true,
       [](ReadOptions& o, const std::string& v) {
         const auto target = ParseTarget(v, 0);
         if (!target) Fail("--host takes an IPv4 address A.B.C.D or A.B.C.D:PORT, not \"" + v + "\"");
         o.targets.push_back(*target);
       }},
      {"--hosts-file", true,
       [](ReadOptions& o, const std::string& v) {
         for (const Target& target : ReadHostsFile(v, 0)) o.targets.push_back(target);
       }},
      {"--jobs", true, [](ReadOptions& o, const std::string& v) { o.jobs = Jobs(v); }},
      {"--quick", false, [](ReadOptions& o, const std::string&) { o.quick = true; }},
      {"--port", true, [](ReadOptions& o, const std::string& v) { o.tcpPort = TcpPort(v); }},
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
      {"--pace-scale", true, [](ReadOptions& o, const std::string& v) { o.paceScale = PaceScaleValue(v); }},
      {"--sysfs-root", true, [](ReadOptions& o, const std::string& v) { o.sysfsRoot = v; }},
      {"--device-folder", true, [](ReadOptions& o, const std::string& v) { o.deviceFolder = v; }},
      {"--port-map-folder", true, [](ReadOptions& o, const std::string& v) { o.portMapFolder = v; }},
  };
  return options;
}

const std::vector<Option<ScanOptions>>& ScanOptionTable() {
  static const std::vector<Option<ScanOptions>> options = {
      {"--port", true, [](ScanOptions& o, const std::string& v) { o.tcpPort = TcpPort(v); }},
      {"--jobs", true, [](ScanOptions& o, const std::string& v) { o.jobs = Jobs(v); }},
      {"--json", false, [](ScanOptions& o, const std::string&) { o.json = true; }},
      {"--quick", false, [](ScanOptions& o, const std::string&) { o.quick = true; }},
      {"--pace-scale", true, [](ScanOptions& o, const std::string& v) { o.paceScale = PaceScaleValue(v); }},
  };
  return options;
}

// Walks the arguments: the ones that are not options go to `positional`,
// each option ("--name value", "--name=value") to its entry of `table`.
// Returns false when help was asked for. Only --host may be given twice.
template <class Options>
bool WalkArguments(std::span<const std::string> args, const std::vector<Option<Options>>& table, Options& o,
                   std::set<std::string, std::less<>>& given,
                   const std::function<void(const std::string&)>& positional) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-h" || arg == "--help") return false;
    if (arg.size() < 2 || arg[0] != '-') {
      positional(arg);
      continue;
    }
    const std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string::npos;
    const std::string name = arg.substr(0, equals);
    const auto option = std::ranges::find(table, std::string_view(name), &Option<Options>::name);
    if (option == table.end()) Fail("unknown option " + name);
    if (!given.insert(name).second && name != "--host") Fail(name + " is given twice");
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
  return true;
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
  only("--hosts-file", tcp, "TCP/IP");
  only("--jobs", tcp, "TCP/IP");
  only("--port", tcp, "TCP/IP");
  only("--baud", serialComponent, "COM1 to COM4");
  only("--parity", serialComponent, "COM1 to COM4");
  only("--handshake", serialComponent, "COM1 to COM4");
  only("--model", usb, "USB");
  only("--sysfs-root", usb, "USB");
  only("--device-folder", usb, "USB");
  only("--port-map-folder", com, "COM ports");
  if (tcp && o.targets.empty()) {
    Fail(given.contains("--hosts-file") ? "the hosts file names no printer" : "TCP/IP needs --host A.B.C.D");
  }
}

// The hosts without a port of their own get --port; each printer once.
void ResolveTargets(ReadOptions& o) {
  std::vector<Target> targets;
  for (Target target : o.targets) {
    if (target.port == 0) target.port = o.tcpPort;
    AddTarget(targets, target);
  }
  o.targets = std::move(targets);
  if (!o.targets.empty()) {
    o.host = o.targets.front().address;
    o.tcpPort = o.targets.front().port;
  }
}

Command ParseRead(std::span<const std::string> args) {
  Command command{Command::Kind::Read, {}, {}};
  ReadOptions& o = command.read;
  std::set<std::string, std::less<>> given;
  std::optional<std::string> port;
  const auto takePort = [&](const std::string& arg) {
    if (port) Fail("unexpected argument \"" + arg + "\"");
    const auto item = PortItem(arg);
    if (!item) Fail("PORT is TCP/IP, USB or COM1 to COM20, not \"" + arg + "\"");
    port = *item;
  };
  if (!WalkArguments<ReadOptions>(args, ReadOptionTable(), o, given, takePort)) return Command{};
  if (!port) Fail("PORT is missing");
  o.port = *port;
  CheckOptionsFitPort(o, given);
  ResolveTargets(o);
  return command;
}

// scan RANGE... [--port N] [--jobs N] [--json] [--quick] [--pace-scale S]
Command ParseScan(std::span<const std::string> args) {
  Command command{Command::Kind::Scan, {}, {}};
  ScanOptions& o = command.scan;
  std::set<std::string, std::less<>> given;
  std::set<std::uint32_t> seen;
  const auto takeRange = [&](const std::string& arg) {
    const Ipv4Range range = ParseRange(arg);
    for (std::uint32_t k = 0; k < range.count; ++k) {
      if (seen.insert(range.first + k).second) o.addresses.push_back(range.first + k);
    }
  };
  if (!WalkArguments<ScanOptions>(args, ScanOptionTable(), o, given, takeRange)) return Command{};
  if (o.addresses.empty()) Fail("scan needs a range A.B.C.D/NN");
  return command;
}

}  // namespace

Command ParseCommandLine(std::span<const std::string> args) {
  if (args.empty()) Fail("no command given");
  if (args[0] == "-h" || args[0] == "--help") {
    if (args.size() > 1) Fail("unexpected argument \"" + args[1] + "\"");
    return Command{};
  }
  if (args[0] == "scan") return ParseScan(args.subspan(1));
  if (args[0] != "read") Fail("unknown command \"" + args[0] + "\"");
  return ParseRead(args.subspan(1));
}

std::string UsageLine() {
  return "usage: swutil-cli read PORT [options] | scan A.B.C.D/NN... [options]   (swutil-cli --help for all options)";
}

std::string HelpText() {
  return "usage: swutil-cli read PORT [options]\n"
         "       swutil-cli scan A.B.C.D/NN... [--port N] [--jobs N] [--json] [--quick]\n"
         "\n"
         "read: reads a printer's model, information values, language values and\n"
         "software switches, as \"Read Settings\" in the window does, and prints them.\n"
         "scan: sends the model-name query once to every address of the ranges (/16\n"
         "at most) and lists the printers that answer: address, model name, kind.\n"
         "\n"
         "PORT and its settings:\n"
         "  TCP/IP             --host A.B.C.D[:PORT] (required; may be given more than\n"
         "                     once), --hosts-file F (one A.B.C.D[:PORT] a line, #\n"
         "                     comments), --port N (default 9100), --jobs N (printers\n"
         "                     handled at the same time, 1 to 256, default 16)\n"
         "  COM1 .. COM4       --baud 9600|19200|38400|115200 (default 115200),\n"
         "                     --parity NONE|EVEN (default NONE),\n"
         "                     --handshake DTR/DSR|XON/XOFF (default DTR/DSR)\n"
         "  COM5 .. COM20      the line settings the port already has\n"
         "  USB                --model ITEM, an item of the USB model list (default KR5400)\n"
         "\n"
         "Output:\n"
         "  -v                 the operation log lines on standard error\n"
         "  --trace            the developer trace on standard error\n"
         "  --json             the result as one JSON document (several printers:\n"
         "                     one JSON object a line)\n"
         "  --quick            go on as soon as a reply has ended instead of pausing\n"
         "                     the whole pause (the pause still bounds the wait)\n"
         "  -h, --help         this text\n"
         "\n"
         "For tests and demonstrations:\n"
         "  --pace-scale S     every pause of the read times S (0 < S <= 1)\n"
         "  --sysfs-root DIR   USB: the sysfs tree to look for printers in (default /sys)\n"
         "  --device-folder DIR  USB: where the printer nodes lpN lie (default /dev/usb)\n"
         "  --port-map-folder DIR  COM: the folder of COMn links (default\n"
         "                     $XDG_CONFIG_HOME/swutil/ports, else ~/.config/swutil/ports)\n"
         "\n"
         "Exit status: 0 read (scan: it ran), 1 the read failed (several printers:\n"
         "the highest status of any), 2 bad arguments.\n";
}

}  // namespace cli
