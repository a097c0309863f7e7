#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/option_values.h"
#include "cli/targets.h"

namespace cli {

// How many printers a command handles at the same time, unless --jobs says:
// as many as the process may open, at most these.
inline constexpr int kDefaultReadJobs = 1024;   // reads and scans
inline constexpr int kDefaultWriteJobs = 256;   // commands that write or print
inline constexpr int kMostJobs = 4096;

// PORT and its link options, as every printer command takes them, and what
// to show on standard error. Every value is checked; a settings box value the
// window would take is also what the default is here.
struct ReadOptions {
  // Exactly an item of the window's port list: "TCP/IP", "USB", "COM1" .. "COM20".
  std::string port;

  // TCP/IP: the printer's IPv4 address (first field in the top byte) and port.
  std::uint32_t host = 0;
  std::uint16_t tcpPort = 9100;
  // TCP/IP: every printer named by --host, in the order given, then those of
  // --hosts-file, each once; the first is `host` and `tcpPort`. With more than one,
  // `jobs` of them are handled at the same time.
  std::vector<Target> targets;
  int jobs = 1;  // the command's default unless --jobs says

  // COM1 to COM4 (the serial component): the window's start-up choices.
  int baudRate = 115200;
  int parityIndex = 0;     // of links::kParityChoices: 0 "NONE"
  int handshakeIndex = 0;  // of links::kHandshakeChoices: 0 "DTR/DSR"

  // USB: an item of the USB model list.
  std::string model = "KR5400";

  bool verbose = false;  // -v: the operation log lines on standard error
  bool trace = false;    // --trace: the developer trace on standard error
  bool json = false;     // --json: one JSON document (read, check, restore, write, test prints); inventory: lines
  bool quick = false;    // --quick: reads wait for each reply's end, not the whole pause
  // No option: a read run for a fleet line in text, which shows of the
  // printer only its model name and serial number, prints the information
  // values alone as JSON. Building and parsing the whole document took a
  // sixth of a fleet's processor time.
  bool informationOnly = false;

  // For tests and the demo: every pause of the read scaled by this (0 < s <= 1),
  // and the folders USB discovery and the COM port map are looked up in.
  double paceScale = 1.0;
  std::optional<std::filesystem::path> sysfsRoot;
  std::optional<std::filesystem::path> deviceFolder;
  std::optional<std::filesystem::path> portMapFolder;
};

// The language values `write` was asked to set; nothing leaves one as it is.
struct LanguageChanges {
  std::optional<int> codePage;
  std::optional<int> characterSet;
  std::optional<bool> new8x16Font;
};

// What `swutil-cli scan RANGE... [options]` was asked to do.
struct ScanOptions {
  std::vector<std::uint32_t> addresses;  // every address of the ranges, in order, each once
  std::uint16_t tcpPort = 9100;
  int jobs = 1;  // the command's default unless --jobs says
  bool json = false;
  bool quick = false;
  double paceScale = 1.0;
};

// What `inventory` writes besides its table or JSON Lines, and the settings
// file `inventory` and `check` compare each printer with.
struct InventoryOptions {
  std::optional<std::filesystem::path> csv;         // --csv FILE; "-" for standard output
  std::optional<std::filesystem::path> prometheus;  // --prometheus FILE
  // --golden FILE, or a folder of files named by the model ("KR-5400.json")
  std::optional<std::filesystem::path> golden;
};

// What `swutil-cli serve` was asked to do: an exporter Prometheus scrapes,
// reading a printer per GET /probe?target=A.B.C.D[:PORT].
inline constexpr std::uint16_t kDefaultServePort = 19100;
inline constexpr int kDefaultProbes = 16;
struct ServeOptions {
  std::uint32_t address = 0x7F000001;  // --listen A.B.C.D:PORT; 127.0.0.1 by default
  std::uint16_t port = kDefaultServePort;
  // --allow A.B.C.D/NN: the networks targets may be in. None given: every
  // target when listening on loopback (only this host can ask); listening
  // elsewhere needs them.
  std::vector<Ipv4Network> allowed;
  std::optional<std::filesystem::path> goldenFolder;  // --golden-dir DIR: golden=NAME is DIR/NAME.json
  int probes = kDefaultProbes;  // --max-probes N: reads at the same time
  double paceScale = 1.0;
};

struct Command {
  enum class Kind { Help, Read, Backup, Restore, Write, Diff, SelfTest, FontTest, Scan, Inventory, Check, Serve };
  Kind kind = Kind::Help;
  ReadOptions read;                            // every command with a PORT
  std::string helpText;                        // Help: what to print
  std::optional<std::filesystem::path> output;  // backup -o FILE, or the printer's own file (kPrinterOutputOption)
  std::vector<std::filesystem::path> files;     // restore FILE; diff FILE1 FILE2; check FILE
  bool dryRun = false;                          // restore and write --dry-run
  std::vector<SwitchSetting> switches;          // write --set, one per switch
  LanguageChanges language;                     // write
  ScanOptions scan;                             // scan
  InventoryOptions inventory;                   // inventory
  ServeOptions serve;                           // serve
  // With several printers: the command line each printer's own run gets,
  // the command's name first, without the printers (--host, --hosts-file)
  // and --jobs.
  std::vector<std::string> perPrinterArgs;
};

// backup with several printers: how each printer's run is given its own file,
// which takes the place of -o in whatever form that was typed. Not shown in
// the help.
inline constexpr char kPrinterOutputOption[] = "--printer-output";

// A command line that cannot be run; what() says why, for the user, with
// the typed text as it came; usage() is the usage line of the command.
class UsageError : public std::runtime_error {
 public:
  UsageError(const std::string& what, std::string usage) : std::runtime_error(what), usage_(std::move(usage)) {}
  const std::string& usage() const { return usage_; }

 private:
  std::string usage_;
};

// Parses the arguments after the program name. Throws UsageError.
Command ParseCommandLine(std::span<const std::string> args);

// The exit statuses every command shares.
inline constexpr int kStatusOk = 0;
inline constexpr int kStatusFailed = 1;    // a link or printer failure, or output not written
inline constexpr int kStatusUsage = 2;     // bad arguments, a refused file
inline constexpr int kStatusNotTaken = 3;  // the read-back differs from what was written
inline constexpr int kStatusWrongModel = 4;
inline constexpr int kStatusDiffers = 5;  // check: the printer's settings differ from the file
// inventory: some printers could not be read, and every file was written
inline constexpr int kStatusSomeUnread = 6;

}  // namespace cli
