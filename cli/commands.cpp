#include "cli/commands.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <system_error>

#include "catalog/terminal_text.h"
#include "cli/active_session.h"
#include "cli/descriptor_limit.h"
#include "cli/fleet.h"
#include "cli/read.h"
#include "cli/scan.h"
#include "links/platform_sinks.h"
#include "links/tcp_client.h"

namespace cli {

namespace {

using namespace std::chrono_literals;

// A printer's own run holds at most a read, a write and a read-back, each
// within ReadBound; it is given up on only when it has stopped working.
constexpr int kOperationsPerRun = 3;
constexpr auto kRunGrace = 10s;

// backup -o DIR: DIR/<address>.json, with the port when another printer
// shares the address.
std::string BackupFileName(const std::vector<Target>& targets, const Target& target) {
  const bool shared = std::ranges::count(targets, target.address, &Target::address) > 1;
  return links::TcpHostText(target.address) + (shared ? "-" + std::to_string(target.port) : "") + ".json";
}

// The command line of one printer's own run: the command's without the
// printers, with `target` as its one printer and, for a backup into a
// folder, that printer's file in place of -o whatever form it was typed in.
std::vector<std::string> PrinterArgs(const Command& command, const Target& target) {
  std::vector<std::string> args = command.perPrinterArgs;
  if (command.kind == Command::Kind::Backup && command.output) {
    args.insert(args.end(), {std::string(kPrinterOutputOption),
                             (*command.output / BackupFileName(command.read.targets, target)).string()});
  }
  args.insert(args.end(), {"--host", links::TcpHostText(target.address) + ":" + std::to_string(target.port)});
  return args;
}

// The command for every printer of command.read.targets, each run as the
// command on that one printer would run, on a thread of its own; one line
// per printer. The stop signals reach the runs through the terminal.
int RunForEachPrinter(const Command& command, Terminal& terminal) {
  const ReadOptions& o = command.read;
  // The printers' command lines differ only in the printer (and a backup's
  // file): parsed once, for the first, and given each printer's own.
  std::shared_ptr<const Command> parsed;
  std::string refused;
  try {
    parsed = std::make_shared<const Command>(ParseCommandLine(PrinterArgs(command, o.targets.front())));
  } catch (const UsageError& e) {
    refused = e.what();
  }
  FleetSetup setup;
  setup.run = [&command, parsed, refused](const Target& target, Terminal& own) {
    if (!parsed) {
      Complain(own, refused);
      return kStatusUsage;
    }
    Command printer = *parsed;
    // A line in text takes the model name and serial number from the read's information.
    printer.read.informationOnly = command.kind == Command::Kind::Read && !command.read.json;
    printer.read.targets = {target};
    printer.read.host = target.address;
    printer.read.tcpPort = target.port;
    if (command.kind == Command::Kind::Backup && command.output) {
      printer.output = *command.output / BackupFileName(command.read.targets, target);
    }
    return RunCommand(printer, own);
  };
  setup.jobs = RaiseDescriptorLimit(std::min<int>(o.jobs, static_cast<int>(o.targets.size())), terminal.err);
  const auto operationBound = ReadBound(links::Pacing(o.paceScale));
  setup.bound = kOperationsPerRun * operationBound + kRunGrace;
  setup.stopBound = operationBound;
  FleetStop stop;
  setup.stop = &stop;
  setup.processStop = terminal.stopAsked.process;
  terminal.fleet = &stop;
  const int status = RunFleetCommand(o.targets, setup, o.json, terminal);
  terminal.fleet = nullptr;
  return status;
}

// backup -o naming a folder with one printer on TCP/IP, as with several.
Command WithBackupFile(const Command& command) {
  Command backup = command;
  std::error_code error;
  if (command.output && command.read.targets.size() == 1 && std::filesystem::is_directory(*command.output, error)) {
    backup.output = *command.output / BackupFileName(command.read.targets, command.read.targets.front());
  }
  return backup;
}

}  // namespace

int RunReadCommand(const Command& command, Terminal& terminal) {
  ActiveSession active(terminal, command.read);
  return RunRead(active.session, command.read, terminal.out);
}

int StopSignalOf(const Terminal& terminal) {
  return terminal.stopped != 0 ? terminal.stopped : terminal.stopAsked.Signal();
}

void Complain(Terminal& terminal, const std::string& text) {
  terminal.err << "swutil-cli: " << catalog::TerminalSafe(text) << '\n';
  terminal.err.flush();
}

int RunCommand(const Command& command, Terminal& terminal) {
  // The inventory gathers every printer's record before it writes them.
  if (command.kind == Command::Kind::Inventory) return RunInventory(command, terminal);
  if (command.read.targets.size() > 1) return RunForEachPrinter(command, terminal);
  switch (command.kind) {
    case Command::Kind::Scan:
      return RunScan(command.scan, terminal.out);
    case Command::Kind::Read:
      return RunReadCommand(command, terminal);
    case Command::Kind::Backup:
      return RunBackup(WithBackupFile(command), terminal);
    case Command::Kind::Restore:
      return RunRestore(command, terminal);
    case Command::Kind::Write:
      return RunWrite(command, terminal);
    case Command::Kind::Diff:
      return RunDiff(command, terminal);
    case Command::Kind::SelfTest:
    case Command::Kind::FontTest:
      return RunTestPrint(command, terminal);
    case Command::Kind::Check:
      return RunCheck(command, terminal);
    case Command::Kind::Inventory:
      return RunInventory(command, terminal);
    case Command::Kind::Serve:
      return RunServe(command, terminal);
    case Command::Kind::Help:
      terminal.out << command.helpText;
      return kStatusOk;
  }
  return kStatusUsage;
}

}  // namespace cli
