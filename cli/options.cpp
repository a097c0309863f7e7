#include "cli/options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <ranges>
#include <set>
#include <stdexcept>
#include <string_view>

#include "catalog/model_catalog.h"
#include "cli/descriptor_limit.h"
#include "links/serial_choices.h"

namespace cli {

namespace {

constexpr int kHighestSerialComponentPort = 4;

constexpr char kExitStatuses[] =
    "Exit status: 0 success; 1 a link or printer failure (the window's message on\n"
    "standard error), or the output could not be written; 2 bad arguments or a\n"
    "refused file; 3 a write the printer did not take (its read-back differs);\n"
    "4 the settings file is for another model; 5 (check) the printer's settings differ\n"
    "from the file; 6 (inventory) some printers could not be read, every output was\n"
    "written. Stopped by SIGINT, SIGTERM or SIGHUP:\n"
    "the open link is closed, then 130, 143 or 129.\n";

// A serial setting's choices in one text, `separator` between them and `last`
// before the last one: "9600|19200|38400|115200", "NONE or EVEN".
template <typename Value, std::size_t N>
std::string ChoiceList(const std::array<links::SerialChoice<Value>, N>& choices, std::string_view separator,
                       std::string_view last) {
  std::string text;
  for (std::size_t i = 0; i < N; ++i) {
    if (i > 0) text += i + 1 == N ? last : separator;
    text += choices[i].text;
  }
  return text;
}

// The index of the choice `text` names, in any letter case.
template <typename Value, std::size_t N>
std::optional<int> ChoiceIndex(std::string_view text, const std::array<links::SerialChoice<Value>, N>& choices) {
  for (std::size_t i = 0; i < N; ++i) {
    if (ItemIndex(text, {choices[i].text})) return static_cast<int>(i);
  }
  return std::nullopt;
}

const std::string kBaudRates = ChoiceList(links::kBaudRateChoices, "|", "|");
const std::string kParities = ChoiceList(links::kParityChoices, "|", "|");
const std::string kHandshakes = ChoiceList(links::kHandshakeChoices, "|", "|");

const std::string kPortSettings =
    "PORT and its settings:\n"
    "  TCP/IP          --host A.B.C.D (required), --port N (default 9100)\n"
    "  COM1 .. COM4    --baud " + kBaudRates + " (default 115200),\n"
    "                  --parity " + kParities + " (default NONE),\n"
    "                  --handshake " + kHandshakes + " (default DTR/DSR)\n"
    "  COM5 .. COM20   the line settings the port already has\n"
    "  USB             --model ITEM, an item of the USB model list (default KR5400)\n";

struct CommandInfo {
  std::string_view name;
  Command::Kind kind;
  std::string_view usage;  // after "swutil-cli "
  std::string_view description;
};

constexpr CommandInfo kCommands[] = {
    {"read", Command::Kind::Read, "read PORT [options]",
     "Reads a printer's model, information values, language values and software\n"
     "switches, as \"Read Settings\" in the window does, and prints them."},
    {"backup", Command::Kind::Backup, "backup PORT [options] [-o FILE]",
     "Reads the printer as \"Read Settings\" does and writes its settings file to\n"
     "FILE (whole or not at all), or to standard output."},
    {"restore", Command::Kind::Restore, "restore PORT FILE [options] [--dry-run] [--json]",
     "Reads the printer, lists what differs from the settings file, writes the\n"
     "banks that differ and the language values as \"Write Settings\" does, and\n"
     "reads the printer back to verify. A null in the file leaves that value as\n"
     "the printer has it. A printer that already matches gets no write."},
    {"write", Command::Kind::Write,
     "write PORT [options] --set SWb-s=ON|OFF ... [--code-page N] [--character-set N]\n"
     "                  [--new-8x16-font ON|OFF] [--dry-run]",
     "Reads the printer, applies the changes, writes and verifies them as restore does.\n"
     "With --dry-run it lists the differences and writes nothing."},
    {"diff", Command::Kind::Diff, "diff FILE1 FILE2",
     "Lists the differences of two settings files, one switch per line with its\n"
     "label on FILE1's model. Status 0 when they are the same, 1 when they differ,\n"
     "2 when a file is refused."},
    {"self-test", Command::Kind::SelfTest, "self-test PORT [options] [--json]",
     "Reads the printer, then makes it print its self-test page (\"Self Test\")."},
    {"font-test", Command::Kind::FontTest, "font-test PORT [options] [--json]",
     "Reads the printer, then sends the font test page (\"Fonts Test\")."},
    {"scan", Command::Kind::Scan, "scan A.B.C.D/NN... [--port N] [--jobs N] [--json] [--quick]",
     "Sends the model-name query once to every address of the IPv4 ranges (/16 at\n"
     "most each) on the raw port, and lists the printers that answer: address,\n"
     "model name and kind (\"unknown\" for a name no kind matches). Status 0 when it\n"
     "ran, also when it found none."},
    {"inventory", Command::Kind::Inventory,
     "inventory PORT [options] [--csv FILE|-] [--json] [--prometheus FILE]\n"
     "                  [--golden FILE|DIR]",
     "Reads every printer as \"Read Settings\" does and lists one record each: address,\n"
     "model, serial number, firmware, installation date, the wear counters, the\n"
     "language values and banks, and the time of the read; with --golden also\n"
     "whether the printer's settings match that settings file, or with a folder the\n"
     "file of its model there (KR-5400.json). Writes nothing to a printer. Status 0\n"
     "when every printer was read, 6 when some could not be and every output was\n"
     "written, 1 when an output could not be written."},
    {"check", Command::Kind::Check, "check PORT FILE [options] [--json]",
     "Reads the printer and compares it with the settings file as restore --dry-run\n"
     "does; writes nothing. Status 0 it matches, 5 it differs, 4 the file is for\n"
     "another model, 1 it could not be read, 2 a bad argument or file; with several\n"
     "printers the highest of any."},
    {"serve", Command::Kind::Serve,
     "serve [--listen A.B.C.D:PORT] [--allow A.B.C.D/NN]... [--golden-dir DIR] [--max-probes N]",
     "An exporter for Prometheus (default 127.0.0.1:19100). GET /probe?target=A.B.C.D[:PORT]\n"
     "reads that printer (quick; &paced=1 waits every pause out; &golden=NAME compares\n"
     "it with NAME.json of the golden folder) and answers with its metrics, as\n"
     "inventory --prometheus writes them, and swutil_probe_success; GET /metrics gives\n"
     "the exporter's own. Writes nothing to a printer. Listening on another address\n"
     "than loopback needs --allow."},
};

std::string TopUsage() { return "usage: swutil-cli COMMAND ...   (swutil-cli --help for the commands)"; }

std::string UsageOf(const CommandInfo& info) {
  return "usage: swutil-cli " + std::string(info.usage) + "   (swutil-cli " + std::string(info.name) +
         " --help for all options)";
}

std::string TopHelp() {
  std::string text = "usage: swutil-cli COMMAND ...\n\nCommands:\n";
  for (const CommandInfo& info : kCommands) text += "  swutil-cli " + std::string(info.usage) + "\n";
  text += "\nswutil-cli COMMAND --help tells more of each; swutil-cli --version gives the version.\n\n";
  return text + kExitStatuses;
}

// The link options as typed; checked once the command line is parsed.
struct LinkArgs {
  std::string port, tcpPort, baud, parity, handshake, model, paceScale;
  std::string sysfsRoot, deviceFolder, portMapFolder, hostsFile, jobs;
  std::vector<std::string> hosts;
  bool verbose = false, trace = false, quick = false;
};

CLI::Option* Flag(CLI::App& command, const std::string& name, bool& value, const std::string& what) {
  return command.add_flag(name, value, what)->disable_flag_override()->multi_option_policy(
      CLI::MultiOptionPolicy::Throw);
}

// The one place where a command gets PORT and the link options.
void AddLinkOptions(CLI::App& command, LinkArgs& args) {
  command.add_option("PORT", args.port, "TCP/IP, USB or COM1 .. COM20")->required();
  const auto option = [&](const std::string& name, std::string& value, const std::string& what) {
    command.add_option(name, value, what)->group("PORT settings");
  };
  command.add_option("--host", args.hosts, "TCP/IP: the printer's IPv4 address A.B.C.D[:PORT]; more than once for several")
      ->expected(1)
      ->allow_extra_args(false)
      ->take_all()
      ->group("PORT settings");
  option("--hosts-file", args.hostsFile, "TCP/IP: printers, one A.B.C.D[:PORT] a line, # comments");
  option("--port", args.tcpPort, "TCP/IP: the raw data port of a host given without one (default 9100)");
  option("--jobs", args.jobs, "TCP/IP: printers handled at the same time, 1 to 4096 (default 1024 to read, 256 to write)");
  option("--baud", args.baud, "COM1..4: " + kBaudRates + " (default 115200)");
  option("--parity", args.parity, "COM1..4: " + kParities + " (default NONE)");
  option("--handshake", args.handshake, "COM1..4: " + kHandshakes + " (default DTR/DSR)");
  option("--model", args.model, "USB: an item of the USB model list (default KR5400)");
  Flag(command, "-v", args.verbose, "the operation log lines on standard error")->group("Output");
  Flag(command, "--trace", args.trace, "the developer trace on standard error")->group("Output");
  Flag(command, "--quick", args.quick, "reads go on once a reply has ended; the pause still bounds the wait");
  const auto testing = [&](const std::string& name, std::string& value, const std::string& what) {
    command.add_option(name, value, what)->group("For tests and demonstrations");
  };
  testing("--pace-scale", args.paceScale, "every pause of the read times S (0 < S <= 1)");
  testing("--sysfs-root", args.sysfsRoot, "USB: the sysfs tree to look for printers in (default /sys)");
  testing("--device-folder", args.deviceFolder, "USB: where the printer nodes lpN lie (default /dev/usb)");
  testing("--port-map-folder", args.portMapFolder,
          "COM: the folder of COMn links (default $XDG_CONFIG_HOME/swutil/ports, else ~/.config/swutil/ports)");
}

[[noreturn]] void Fail(const std::string& message, const CommandInfo& info) {
  throw UsageError(message, UsageOf(info));
}

// Which options make sense for which port.
void CheckOptionsFitPort(const CLI::App& command, const ReadOptions& o, const CommandInfo& info) {
  const bool tcp = o.port == "TCP/IP";
  const bool usb = o.port == "USB";
  const bool com = !tcp && !usb;
  const bool serialComponent = com && std::atoi(o.port.c_str() + 3) <= kHighestSerialComponentPort;
  const auto only = [&](const std::string& option, bool fits, const char* where) {
    if (command.count(option) > 0 && !fits) Fail(option + " applies to " + where + " only", info);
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
    Fail(command.count("--hosts-file") > 0 ? "the hosts file names no printer" : "TCP/IP needs --host A.B.C.D", info);
  }
}

// The printers named by --host and --hosts-file, in the order given, each
// once; a host without a port of its own gets --port.
void TakeTargets(const CLI::App& command, const LinkArgs& args, ReadOptions& o, const CommandInfo& info) {
  for (const std::string& host : args.hosts) {
    if (host.empty()) Fail("--host needs a value", info);
    const auto target = ParseTarget(host, o.tcpPort);
    if (!target) Fail("--host takes an IPv4 address A.B.C.D or A.B.C.D:PORT, not \"" + host + "\"", info);
    o.targets.push_back(*target);
  }
  if (command.count("--hosts-file") > 0) {
    if (args.hostsFile.empty()) Fail("--hosts-file needs a value", info);
    try {
      const std::vector<Target> listed = ReadHostsFile(args.hostsFile, o.tcpPort);
      o.targets.insert(o.targets.end(), listed.begin(), listed.end());
    } catch (const std::invalid_argument& e) {
      Fail(e.what(), info);
    }
  }
  DropRepeats(o.targets);
  if (!o.targets.empty()) {
    o.host = o.targets.front().address;
    o.tcpPort = o.targets.front().port;
  }
}

// Printers handled at the same time when --jobs does not say, fewer for a
// command that writes or prints, whose printers must each get the whole of
// their exchange. The commands on several printers fit them to the open-file
// limit when they start, and say so (RaiseDescriptorLimit); a scan, as many
// as the process may open.
int DefaultJobs(Command::Kind kind) {
  const bool writes = kind == Command::Kind::Restore || kind == Command::Kind::Write ||
                      kind == Command::Kind::SelfTest || kind == Command::Kind::FontTest;
  if (kind == Command::Kind::Scan) return std::min(kDefaultReadJobs, JobsTheLimitAllows());
  return writes ? kDefaultWriteJobs : kDefaultReadJobs;
}

int TakeJobs(const std::string& text, const CommandInfo& info) {
  const auto jobs = Decimal(text, 4);
  if (!jobs || *jobs < 1 || *jobs > kMostJobs) {
    Fail("--jobs takes a number from 1 to " + std::to_string(kMostJobs) + ", not \"" + text + "\"", info);
  }
  return static_cast<int>(*jobs);
}

std::uint16_t TakePort(const std::string& text, const CommandInfo& info) {
  const auto port = Decimal(text, 5);
  if (!port || *port < 1 || *port > 65535) Fail("--port takes a number from 1 to 65535, not \"" + text + "\"", info);
  return static_cast<std::uint16_t>(*port);
}

ReadOptions TakeLinkOptions(const CLI::App& command, const LinkArgs& args, const CommandInfo& info) {
  ReadOptions o;
  const auto given = [&](const char* name, const std::string& value) {
    if (command.count(name) == 0) return false;
    if (value.empty()) Fail(std::string(name) + " needs a value", info);
    return true;
  };
  const auto item = PortItem(args.port);
  if (!item) Fail("PORT is TCP/IP, USB or COM1 to COM20, not \"" + args.port + "\"", info);
  o.port = *item;
  if (given("--port", args.tcpPort)) o.tcpPort = TakePort(args.tcpPort, info);
  o.jobs = given("--jobs", args.jobs) ? TakeJobs(args.jobs, info) : DefaultJobs(info.kind);
  TakeTargets(command, args, o, info);
  if (given("--baud", args.baud)) {
    const auto index = ChoiceIndex(args.baud, links::kBaudRateChoices);
    if (!index) {
      Fail("--baud takes " + ChoiceList(links::kBaudRateChoices, ", ", " or ") + ", not \"" + args.baud + "\"", info);
    }
    o.baudRate = links::kBaudRateChoices[*index].value;
  }
  if (given("--parity", args.parity)) {
    const auto index = ChoiceIndex(args.parity, links::kParityChoices);
    if (!index) Fail("--parity takes " + ChoiceList(links::kParityChoices, ", ", " or ") + ", not \"" + args.parity + "\"", info);
    o.parityIndex = *index;
  }
  if (given("--handshake", args.handshake)) {
    const auto index = ChoiceIndex(args.handshake, links::kHandshakeChoices);
    if (!index) {
      Fail("--handshake takes " + ChoiceList(links::kHandshakeChoices, ", ", " or ") + ", not \"" + args.handshake + "\"",
           info);
    }
    o.handshakeIndex = *index;
  }
  if (given("--model", args.model)) {
    const auto items = catalog::ModelListItems();
    const auto match = std::ranges::find_if(
        items, [&](std::string_view listed) { return ItemIndex(args.model, {listed}).has_value(); });
    if (match == items.end()) {
      Fail("--model takes an item of the USB model list (KR3100, KR5400, ...), not \"" + args.model + "\"", info);
    }
    o.model = std::string(*match);
  }
  if (given("--pace-scale", args.paceScale)) {
    const auto scale = PaceScale(args.paceScale);
    if (!scale) Fail("--pace-scale takes a number above 0 and at most 1, not \"" + args.paceScale + "\"", info);
    o.paceScale = *scale;
  }
  if (given("--sysfs-root", args.sysfsRoot)) o.sysfsRoot = args.sysfsRoot;
  if (given("--device-folder", args.deviceFolder)) o.deviceFolder = args.deviceFolder;
  if (given("--port-map-folder", args.portMapFolder)) o.portMapFolder = args.portMapFolder;
  o.verbose = args.verbose;
  o.trace = args.trace;
  o.quick = args.quick;
  CheckOptionsFitPort(command, o, info);
  return o;
}

// What `write` changes, checked: each switch once, each value known.
void TakeWriteChanges(const CLI::App& command, const std::vector<std::string>& sets, const std::string& codePage,
                      const std::string& charSet, const std::string& font, Command& result,
                      const CommandInfo& info) {
  for (const std::string& text : sets) {
    const auto setting = ParseSwitchSetting(text);
    if (!setting) Fail("--set takes SWb-s=ON or SWb-s=OFF (bank 1..6, switch 1..8), not \"" + text + "\"", info);
    const bool twice = std::ranges::any_of(result.switches, [&](const SwitchSetting& s) {
      return s.bank == setting->bank && s.switchNo == setting->switchNo;
    });
    if (twice) {
      Fail("SW" + std::to_string(setting->bank) + "-" + std::to_string(setting->switchNo) + " is set twice", info);
    }
    result.switches.push_back(*setting);
  }
  if (command.count("--code-page") > 0) {
    result.language.codePage = CodePageNumber(codePage);
    if (!result.language.codePage) Fail("--code-page takes a code page of the list (0, 1, ... 37), not \"" + codePage + "\"", info);
  }
  if (command.count("--character-set") > 0) {
    result.language.characterSet = CharacterSetNumber(charSet);
    if (!result.language.characterSet) {
      Fail("--character-set takes a character set of the list (0 .. 13, 15 .. 18), not \"" + charSet + "\"", info);
    }
  }
  if (command.count("--new-8x16-font") > 0) {
    result.language.new8x16Font = OnOff(font);
    if (!result.language.new8x16Font) Fail("--new-8x16-font takes ON or OFF, not \"" + font + "\"", info);
  }
  if (result.switches.empty() && !result.language.codePage && !result.language.characterSet &&
      !result.language.new8x16Font) {
    Fail("nothing to write: give --set, --code-page, --character-set or --new-8x16-font", info);
  }
}

// Whether two paths name one file: the same path once links are followed, or
// two names (hard links) of one existing file.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  const auto resolved = [&](const std::filesystem::path& path) {
    return std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error).lexically_normal();
  };
  if (resolved(a) == resolved(b) && !error) return true;
  return std::filesystem::equivalent(a, b, error) && !error;
}

// inventory: where its records go, and the settings file to compare with.
void TakeInventoryOptions(const CLI::App& app, const std::string& csv, const std::string& prometheus,
                          const std::string& golden, Command& result, const CommandInfo& info) {
  InventoryOptions& o = result.inventory;
  const auto take = [&](const char* name, const std::string& value, std::optional<std::filesystem::path>& path) {
    if (app.count(name) == 0) return;
    if (value.empty()) Fail(std::string(name) + " needs a value", info);
    path = value;
  };
  take("--csv", csv, o.csv);
  take("--prometheus", prometheus, o.prometheus);
  take("--golden", golden, o.golden);
  if (o.csv && *o.csv == "-" && result.read.json) Fail("--csv - and --json both write to standard output", info);
  if (o.prometheus && *o.prometheus == "-") Fail("--prometheus takes a file, which is replaced whole, not -", info);
  if (o.csv && o.prometheus && SameFile(*o.csv, *o.prometheus)) {
    Fail("--csv and --prometheus name the same file, and one would overwrite the other", info);
  }
}

// scan: every address of the ranges, each once, and how to ask them.
void TakeScanOptions(const CLI::App& app, const std::vector<std::string>& ranges, const LinkArgs& args,
                     ScanOptions& scan, const CommandInfo& info) {
  std::set<std::uint32_t> seen;
  for (const std::string& text : ranges) {
    Ipv4Range range;
    try {
      range = ParseRange(text);
    } catch (const std::invalid_argument& e) {
      Fail(e.what(), info);
    }
    for (std::uint32_t k = 0; k < range.count; ++k) {
      if (seen.insert(range.first + k).second) scan.addresses.push_back(range.first + k);
    }
  }
  if (app.count("--port") > 0) scan.tcpPort = TakePort(args.tcpPort, info);
  scan.jobs = app.count("--jobs") > 0 ? TakeJobs(args.jobs, info) : DefaultJobs(Command::Kind::Scan);
  if (app.count("--pace-scale") > 0) {
    const auto scale = PaceScale(args.paceScale);
    if (!scale) Fail("--pace-scale takes a number above 0 and at most 1, not \"" + args.paceScale + "\"", info);
    scan.paceScale = *scale;
  }
  scan.quick = args.quick;
}

// serve: where it listens, what it may read, and how many at once.
void TakeServeOptions(const CLI::App& app, const std::string& listen, const std::vector<std::string>& allowed,
                      const std::string& goldenFolder, const std::string& probes, const std::string& paceScale,
                      ServeOptions& serve, const CommandInfo& info) {
  if (app.count("--listen") > 0) {
    const std::size_t colon = listen.rfind(':');
    const auto address = colon == std::string::npos ? std::nullopt : ParseTarget(listen.substr(0, colon), 1);
    const auto port = colon == std::string::npos ? std::nullopt : Decimal(listen.substr(colon + 1), 5);
    if (!address || !port || *port > 65535) Fail("--listen takes A.B.C.D:PORT, not \"" + listen + "\"", info);
    serve.address = address->address;
    serve.port = static_cast<std::uint16_t>(*port);
  }
  for (const std::string& text : allowed) {
    const auto network = ParseNetwork(text);
    if (!network) Fail("--allow takes A.B.C.D/NN, not \"" + text + "\"", info);
    serve.allowed.push_back(*network);
  }
  const bool loopback = (serve.address >> 24) == 127;
  if (!loopback && serve.allowed.empty()) {
    Fail("listening on another address than loopback, give the networks printers may be read in with --allow", info);
  }
  if (app.count("--golden-dir") > 0) {
    if (goldenFolder.empty()) Fail("--golden-dir needs a value", info);
    serve.goldenFolder = goldenFolder;
  }
  if (app.count("--max-probes") > 0) {
    const auto count = Decimal(probes, 4);
    if (!count || *count < 1 || *count > kMostJobs) {
      Fail("--max-probes takes a number from 1 to " + std::to_string(kMostJobs) + ", not \"" + probes + "\"", info);
    }
    serve.probes = static_cast<int>(*count);
  }
  if (app.count("--pace-scale") > 0) {
    const auto scale = PaceScale(paceScale);
    if (!scale) Fail("--pace-scale takes a number above 0 and at most 1, not \"" + paceScale + "\"", info);
    serve.paceScale = *scale;
  }
}

// What each printer's own run gets when a command handles several: the
// command line without the printers and --jobs. Long options only, which
// CLI11 takes as "--name VALUE" or "--name=VALUE"; backup's -o stays, as its
// short form may carry its value in the same word (-oDIR), and each printer's
// file is given with kPrinterOutputOption.
std::vector<std::string> PerPrinterArgs(std::span<const std::string> args) {
  static const std::set<std::string, std::less<>> kDropped = {"--host", "--hosts-file", "--jobs"};
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::size_t equals = args[i].find('=');
    if (!kDropped.contains(std::string_view(args[i]).substr(0, equals))) {
      kept.push_back(args[i]);
    } else if (equals == std::string::npos) {
      ++i;  // and its value
    }
  }
  return kept;
}

// --json of the commands that compare, write or print: the printer's
// document (docs/command-json.md) in place of the text.
void AddDocumentFlag(CLI::App& app, Command& result) {
  Flag(app, "--json", result.read.json,
       "instead of the text, one JSON document: status, differences, frames written, read-back")
      ->group("Output");
}

Command ParseCommand(const CommandInfo& info, std::span<const std::string> args) {
  CLI::App app{std::string(info.description), "swutil-cli " + std::string(info.name)};
  app.footer((info.kind == Command::Kind::Diff ? std::string() : kPortSettings) + "\n" + kExitStatuses);
  Command result;
  result.kind = info.kind;

  LinkArgs link;
  std::string output, printerOutput, file, file2, codePage, charSet, font, csv, prometheus, golden;
  std::vector<std::string> sets;
  std::vector<std::string> ranges;
  std::string listen, goldenFolder, probes;
  std::vector<std::string> allowed;
  if (info.kind == Command::Kind::Serve) {
    app.add_option("--listen", listen, "A.B.C.D:PORT to listen on (default 127.0.0.1:19100; port 0: any free one)");
    app.add_option("--allow", allowed, "A.B.C.D/NN, a network printers may be read in; as often as needed")
        ->expected(1)
        ->allow_extra_args(false)
        ->take_all();
    app.add_option("--golden-dir", goldenFolder, "the folder of the settings files golden=NAME names (NAME.json)");
    app.add_option("--max-probes", probes, "printers read at the same time, 1 to 4096 (default 16)");
    app.add_option("--pace-scale", link.paceScale, "every pause times S (0 < S <= 1)")
        ->group("For tests and demonstrations");
  } else if (info.kind == Command::Kind::Scan) {
    app.add_option("RANGE", ranges, "A.B.C.D/NN, an IPv4 range of /16 at most")->required();
    app.add_option("--port", link.tcpPort, "the raw data port (default 9100)");
    app.add_option("--jobs", link.jobs, "addresses asked at the same time, 1 to 4096 (default 1024)");
    Flag(app, "--json", result.scan.json, "one JSON object a line");
    Flag(app, "--quick", link.quick, "go on once the reply has ended; the pause still bounds the wait");
    app.add_option("--pace-scale", link.paceScale, "every pause times S (0 < S <= 1)")
        ->group("For tests and demonstrations");
  } else if (info.kind != Command::Kind::Diff) {
    AddLinkOptions(app, link);
  }
  switch (info.kind) {
    case Command::Kind::Read:
      Flag(app, "--json", result.read.json, "the result as one JSON document")->group("Output");
      break;
    case Command::Kind::SelfTest:
    case Command::Kind::FontTest:
      AddDocumentFlag(app, result);
      break;
    case Command::Kind::Backup:
      app.add_option("-o,--output", output, "the settings file to write, or a folder for A.B.C.D.json (default: standard output)");
      app.add_option(kPrinterOutputOption, printerOutput)->group("");
      break;
    case Command::Kind::Restore:
      app.add_option("FILE", file, "the settings file to restore")->required();
      Flag(app, "--dry-run", result.dryRun, "list the differences, write nothing");
      AddDocumentFlag(app, result);
      break;
    case Command::Kind::Write:
      Flag(app, "--dry-run", result.dryRun, "list the differences, write nothing");
      AddDocumentFlag(app, result);
      app.add_option("--set", sets, "SWb-s=ON|OFF, a switch to set; as often as needed")
          ->expected(1)
          ->allow_extra_args(false)
          ->take_all();
      app.add_option("--code-page", codePage, "a code page number of the code page list");
      app.add_option("--character-set", charSet, "an international character set number");
      app.add_option("--new-8x16-font", font, "ON|OFF");
      break;
    case Command::Kind::Diff:
      app.add_option("FILE1", file, "a settings file; its model's labels are shown")->required();
      app.add_option("FILE2", file2, "another settings file")->required();
      break;
    case Command::Kind::Inventory:
      Flag(app, "--json", result.read.json, "one JSON object a line, one line per printer")->group("Output");
      app.add_option("--csv", csv, "a CSV file with a header row and a row per printer; - for standard output")
          ->group("Output");
      app.add_option("--prometheus", prometheus, "a metrics file in the Prometheus text format, replaced whole")
          ->group("Output");
      app.add_option("--golden", golden,
                     "a settings file each printer is compared with, or a folder of one per model, "
                     "named by the model (KR-5400.json)");
      break;
    case Command::Kind::Check:
      app.add_option("FILE", file, "the settings file the printer is compared with")->required();
      Flag(app, "--json", result.read.json, "the result as one JSON document")->group("Output");
      break;
    default:
      break;
  }

  std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    Command help;
    help.helpText = app.help();
    return help;
  } catch (const CLI::ParseError& e) {
    Fail(e.what(), info);
  }

  if (info.kind == Command::Kind::Scan) {
    TakeScanOptions(app, ranges, link, result.scan, info);
    return result;
  }
  if (info.kind == Command::Kind::Serve) {
    TakeServeOptions(app, listen, allowed, goldenFolder, probes, link.paceScale, result.serve, info);
    return result;
  }
  const bool json = result.read.json;
  if (info.kind != Command::Kind::Diff) result.read = TakeLinkOptions(app, link, info);
  result.read.json = json;
  if (result.read.targets.size() > 1) {
    result.perPrinterArgs = PerPrinterArgs(args);
    result.perPrinterArgs.insert(result.perPrinterArgs.begin(), std::string(info.name));
  }
  const auto need = [&](const char* name, const std::string& value) {
    if (value.empty()) Fail(std::string(name) + " needs a value", info);
    return std::filesystem::path(value);
  };
  if (info.kind == Command::Kind::Backup && app.count("--output") > 0) result.output = need("--output", output);
  if (info.kind == Command::Kind::Backup && app.count(kPrinterOutputOption) > 0) {
    result.output = need(kPrinterOutputOption, printerOutput);
  }
  if (info.kind == Command::Kind::Restore || info.kind == Command::Kind::Check) result.files = {need("FILE", file)};
  if (info.kind == Command::Kind::Inventory) TakeInventoryOptions(app, csv, prometheus, golden, result, info);
  if (info.kind == Command::Kind::Diff) result.files = {need("FILE1", file), need("FILE2", file2)};
  if (info.kind == Command::Kind::Write) TakeWriteChanges(app, sets, codePage, charSet, font, result, info);
  return result;
}

}  // namespace

Command ParseCommandLine(std::span<const std::string> args) {
  if (args.empty()) throw UsageError("no command given", TopUsage());
  if (args[0] == "--version") {
    if (args.size() > 1) throw UsageError("unexpected argument \"" + args[1] + "\"", TopUsage());
    Command version;
    version.helpText = std::string("swutil-cli ") + SWUTIL_VERSION + "\n";
    return version;
  }
  if (args[0] == "-h" || args[0] == "--help") {
    if (args.size() > 1) throw UsageError("unexpected argument \"" + args[1] + "\"", TopUsage());
    Command help;
    help.helpText = TopHelp();
    return help;
  }
  for (const CommandInfo& info : kCommands) {
    if (info.name == args[0]) return ParseCommand(info, args.subspan(1));
  }
  throw UsageError("unknown command \"" + args[0] + "\"", TopUsage());
}

}  // namespace cli
