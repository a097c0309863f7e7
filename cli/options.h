#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/targets.h"

namespace cli {

// How many printers a command handles at the same time, unless --jobs says.
inline constexpr int kDefaultJobs = 16;
inline constexpr int kMostJobs = 256;

// What `swutil-cli read PORT [options]` was asked to do. Every value is
// checked; a settings box value the window would take is also what the
// default is here.
struct ReadOptions {
  // Exactly an item of the window's port list: "TCP/IP", "USB", "COM1" .. "COM20".
  std::string port;

  // TCP/IP: the printer's IPv4 address (first field in the top byte) and port.
  std::uint32_t host = 0;
  std::uint16_t tcpPort = 9100;
  // TCP/IP: every printer named by --host and --hosts-file, in the order
  // given, each once; the first is `host` and `tcpPort`. With more than one,
  // `jobs` of them are handled at the same time.
  std::vector<Target> targets;
  int jobs = kDefaultJobs;

  // COM1 to COM4 (the serial component): the window's start-up choices.
  int baudRate = 115200;
  int parityIndex = 0;     // 0 "NONE", 1 "EVEN"
  int handshakeIndex = 0;  // 0 "DTR/DSR", 1 "XON/XOFF"

  // USB: an item of the USB model list.
  std::string model = "KR5400";

  bool verbose = false;  // -v: the operation log lines on standard error
  bool trace = false;    // --trace: the developer trace on standard error
  bool json = false;     // --json: the result as one JSON document
  bool quick = false;    // --quick: wait for each reply's end, not the whole pause

  // For tests and the demo: every pause of the read scaled by this (0 < s <= 1),
  // and the folders USB discovery and the COM port map are looked up in.
  double paceScale = 1.0;
  std::optional<std::filesystem::path> sysfsRoot;
  std::optional<std::filesystem::path> deviceFolder;
  std::optional<std::filesystem::path> portMapFolder;
};

// What `swutil-cli scan RANGE... [options]` was asked to do.
struct ScanOptions {
  std::vector<std::uint32_t> addresses;  // every address of the ranges, in order, each once
  std::uint16_t tcpPort = 9100;
  int jobs = kDefaultJobs;
  bool json = false;
  bool quick = false;
  double paceScale = 1.0;
};

struct Command {
  enum class Kind { Read, Scan, Help };
  Kind kind = Kind::Help;
  ReadOptions read;
  ScanOptions scan;
};

// A command line that cannot be run; what() says why, for the user.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses the arguments after the program name. Throws UsageError.
Command ParseCommandLine(std::span<const std::string> args);

// "usage: swutil-cli read PORT [options]" and a pointer to --help.
std::string UsageLine();
// Every option, for --help.
std::string HelpText();

}  // namespace cli
