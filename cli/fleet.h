#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <QJsonObject>

#include "cli/commands.h"
#include "cli/targets.h"

namespace cli {

// A stop asked of a run over several printers (a stop signal, handed on from
// the event loop): the run passes the stop to every running printer, starts
// no new one, and waits for them, at most FleetSetup::stopBound.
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

// What one printer's command gave: its exit status and what it printed.
struct PrinterRun {
  int status = 0;
  std::string out;
  std::string err;
  std::string modelName{};  // what its first read got (Terminal::modelName)
  std::string serialNumber{};
};

// Several printers at once, in this process: each printer's command runs on
// a thread of its own with its own event loop, its own session and its own
// output, so a printer that hangs, floods or fails its exchange can only end
// its own run. A stop reaches a run as a stop signal reaches the command on
// one printer: the run's terminal is marked stopped and its session closed,
// on the run's own thread.
struct FleetSetup {
  // The command for one printer, run on the printer's thread; it prints on
  // the terminal's streams and returns its exit status.
  std::function<int(const Target&, Terminal&)> run;
  int jobs = 1;  // printers handled at the same time
  // A run still going this long after its start is given up on; its own
  // bound is shorter, so only a run that stopped working reaches it.
  std::chrono::milliseconds bound{0};
  // After a stop, a run still going this long is given up on: no operation
  // in flight takes longer.
  std::chrono::milliseconds stopBound{0};
  FleetStop* stop = nullptr;  // how the run is stopped from outside, if it can be
  // The process's stop signal as the signal handler sets it, seen by every
  // printer's write at once, before `stop` hands it on.
  const std::atomic<int>* processStop = nullptr;
  // Once a run has handed its result on, its thread has only to end; one
  // that takes longer than this is left to end on its own.
  std::chrono::milliseconds threadEndBound{5000};
};

// One printer's outcome.
struct PrinterResult {
  Target target;
  int status = 0;                       // the command's exit status; 1 when it failed abnormally or was given up on
  std::optional<QJsonObject> document;  // the command's own document, when it printed one
  std::string output;                   // what it printed otherwise (the differences)
  std::string error;                    // why it failed: the last line the command wrote on standard error
  std::string modelName{};              // what the command's first read got, empty when none did
  std::string serialNumber{};
};

// What a result leaves for its turn: it runs once every earlier target's has.
using InTurn = std::function<void()>;

// Runs every target's command, at most setup.jobs at a time. `arrived` gets
// each result as soon as it is in, in any order, and returns what to do with
// it in its turn, in the order of `targets`: it keeps only what that needs,
// so that a result waiting for a slow printer before it holds little (a
// read's whole document is ten kilobytes, a thousand of them add up).
// `progress` gets (finished, failed) after every printer. Needs a
// QCoreApplication and runs its event loop. Returns whether every run has
// ended: false when one was given up on and still runs, and then the process
// must end without waiting for it.
bool RunFleet(const std::vector<Target>& targets, const FleetSetup& setup,
              const std::function<InTurn(PrinterResult)>& arrived,
              const std::function<void(std::size_t finished, std::size_t failed)>& progress);

// One line per printer: address, OK or FAILED, model name, serial number and
// the failure text or what the command printed (its lines joined by "; "),
// separated by tabs; or with `json` one JSON object with host, port, ok, and
// the document (`result`) or the text (`output`), and the `error`. Ends in a newline.
std::string PrinterLine(const PrinterResult& result, bool json);

// Runs the command for every target and prints, in order, one line per
// printer on terminal.out, and a progress line on terminal.err when it is a
// terminal. Returns 0 when every printer succeeded, else the highest status
// of any, or the stop signal's exit status after a stop.
int RunFleetCommand(const std::vector<Target>& targets, const FleetSetup& setup, bool json, Terminal& terminal);

}  // namespace cli
