#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <QJsonObject>

#include "cli/targets.h"

namespace cli {

// A stop asked of a run over several printers (a stop signal, handed on from
// the event loop): the run passes the signal to every running child, starts
// no new one, and waits for its children, at most FleetSetup::stopBound.
class FleetStop {
 public:
  void Stop(int signal);
  int signal() const { return signal_; }  // 0 while no stop was asked for
  // What the run does on the stop; set by RunFleet while it runs.
  void SetHandler(std::function<void(int)> handler) { handler_ = std::move(handler); }

 private:
  int signal_ = 0;
  std::function<void(int)> handler_;
};

// Several printers at once: each printer's exchange is the single-printer
// command run as a child process of this program, so a printer that hangs,
// floods or crashes its exchange can only end its own child.
struct FleetSetup {
  std::string program;            // this program's executable
  std::vector<std::string> args;  // the command line but the printer: {"read", "TCP/IP", "--json", ...}
  // More arguments for one printer (backup's own file), if any.
  std::function<std::vector<std::string>(const Target&)> perTarget;
  int jobs = 1;                      // children running at the same time
  // A child still running this long after its start is killed; its own bound
  // is shorter, so only a child that stopped working reaches it.
  std::chrono::milliseconds bound{0};
  // After a stop, a child still running this long is killed: no operation
  // in flight takes longer.
  std::chrono::milliseconds stopBound{0};
  FleetStop* stop = nullptr;  // how the run is stopped from outside, if it can be
};

// One printer's outcome.
struct PrinterResult {
  Target target;
  int status = 0;                       // the child's exit status; 1 when it crashed or was killed
  std::optional<QJsonObject> document;  // the command's own document, when it printed one
  std::string output;                   // what it printed otherwise (the differences)
  std::string error;                    // why it failed: the last line the child wrote on standard error
};

// Runs one child per target, at most setup.jobs at a time, and calls `done`
// with each result in the order of `targets` as soon as it and every earlier
// one are in; `progress` gets (finished, failed) after every child. Needs a
// QCoreApplication and runs its event loop. Every child ends before it
// returns, and a child ends with this process however it ends: the kernel
// then sends it SIGTERM, and it stops as on any stop signal.
void RunFleet(const std::vector<Target>& targets, const FleetSetup& setup,
              const std::function<void(const PrinterResult&)>& done,
              const std::function<void(std::size_t finished, std::size_t failed)>& progress);

// One line per printer: address, OK or FAILED, model name, serial number and
// the failure text or what the command printed (its lines joined by "; "),
// separated by tabs; or with `json` one JSON object with host, port, ok, and
// the document (`result`) or the text (`output`), and the `error`.
void PrintPrinterLine(std::ostream& out, const PrinterResult& result, bool json);

// The exit status of the whole run: 0 when every printer succeeded, else the
// highest status of any.
int FleetStatus(const std::vector<PrinterResult>& results);

// Runs the command for every target and prints, in order, one line per
// printer on `out`, and a progress line on `err` when it is a terminal.
// Returns FleetStatus, or the stop signal's exit status after a stop.
int RunFleetCommand(const std::vector<Target>& targets, const FleetSetup& setup, bool json, std::ostream& out,
                    std::ostream& err, bool errIsTerminal);

}  // namespace cli
