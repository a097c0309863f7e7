// swutil-cli inventory: one record per printer, written as a table, CSV,
// JSON Lines and Prometheus metrics. Nothing is written to a printer.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>
#include <memory>
#include <mutex>

#include "cli/active_session.h"
#include "cli/commands.h"
#include "cli/descriptor_limit.h"
#include "cli/error_capture.h"
#include "cli/fleet.h"
#include "cli/inventory.h"
#include "cli/inventory_record.h"
#include "cli/settings_file_input.h"
#include "cli/settings_shown.h"
#include "cli/stop_signals.h"
#include "settings/settings_io.h"

namespace cli {

namespace {

using namespace std::chrono_literals;

// A printer's run is one read; it is given up on only when it has stopped
// working.
constexpr auto kInventoryRunGrace = 10s;

std::optional<Target> TcpTarget(const ReadOptions& options) {
  if (options.port != "TCP/IP") return std::nullopt;
  return Target{options.host, options.tcpPort};
}

}  // namespace

InventoryRecord TakeInventoryRecord(const ReadOptions& options, const Goldens& goldens, Terminal& terminal) {
  InventoryRecord record = EmptyRecord(options.port, TcpTarget(options));
  const auto started = std::chrono::steady_clock::now();
  const ErrorCapture capture(terminal);
  ActiveSession active(terminal, options);
  Session& session = active.session;
  const bool read = session.Read();
  record.took = std::chrono::steady_clock::now() - started;
  if (!read) {
    record.error = StopSignalOf(terminal) != 0 ? "stopped" : capture.LastLine();
    if (record.error.empty()) record.error = "the printer could not be read";
    return record;
  }
  const settings::PrinterSettings shown = SettingsShown(session);
  TakeReading(record, MakeReadReport(options.port, session.Reading(), session.Choice().lists), shown);
  if (const Golden* golden = goldens.For(record.model)) {
    record.golden = CompareWithFile(shown, session.Reading().hasBank6, golden->settings, golden->path);
  }
  return record;
}

namespace {

// The records of the printers' runs, by printer, handed from their threads.
class RecordStore {
 public:
  void Put(const Target& target, InventoryRecord record) {
    std::lock_guard lock(mutex_);
    records_.insert_or_assign(Key(target), std::move(record));
  }
  std::optional<InventoryRecord> Take(const Target& target) {
    std::lock_guard lock(mutex_);
    const auto found = records_.find(Key(target));
    if (found == records_.end()) return std::nullopt;
    InventoryRecord record = std::move(found->second);
    records_.erase(found);
    return record;
  }

 private:
  static std::uint64_t Key(const Target& target) { return std::uint64_t{target.address} << 16 | target.port; }
  std::mutex mutex_;
  std::map<std::uint64_t, InventoryRecord> records_;
};

// Every printer of options.targets read at the same time, `jobs` at most, as
// `read` reads them. A run that failed abnormally, was given up on or was
// stopped has a record that says so. Returns the stop signal, 0 when none came.
int TakeFleetRecords(const ReadOptions& options, const Goldens& goldens, Terminal& terminal,
                     std::vector<InventoryRecord>& records) {
  auto store = std::make_shared<RecordStore>();
  FleetSetup setup;
  // Copies: a run given up on may outlive this call.
  setup.run = [store, options, goldens](const Target& target, Terminal& own) {
    ReadOptions one = options;
    one.targets = {target};
    one.host = target.address;
    one.tcpPort = target.port;
    InventoryRecord record = TakeInventoryRecord(one, goldens, own);
    const int status = record.ok ? kStatusOk : kStatusFailed;
    store->Put(target, std::move(record));
    return status;
  };
  setup.jobs = RaiseDescriptorLimit(std::min<int>(options.jobs, static_cast<int>(options.targets.size())), terminal.err);
  const auto operationBound = ReadBound(links::Pacing(options.paceScale));
  setup.bound = operationBound + kInventoryRunGrace;
  setup.stopBound = operationBound;
  FleetStop stop;
  setup.stop = &stop;
  setup.processStop = terminal.stopAsked.process;
  const auto started = std::chrono::steady_clock::now();
  terminal.fleet = &stop;
  const std::function<InTurn(PrinterResult)> arrived = [&](const PrinterResult& result) -> InTurn {
    std::optional<InventoryRecord> record = store->Take(result.target);
    const bool ranToItsEnd = record && result.status == (record->ok ? kStatusOk : kStatusFailed);
    if (!ranToItsEnd) {
      record = EmptyRecord(options.port, result.target);
      record->error = result.error;
      record->took = std::chrono::steady_clock::now() - started;  // till it was given up on
    }
    return [&records, kept = std::move(*record)]() mutable { records.push_back(std::move(kept)); };
  };
  if (!RunFleet(options.targets, setup, arrived, {})) terminal.workerStillRunning = true;
  terminal.fleet = nullptr;
  return stop.signal();
}

// Writes `text` to `path` whole or not at all; false (said) when it could not.
bool WriteOutput(const std::filesystem::path& path, const std::string& text, Terminal& terminal) {
  try {
    settings::WriteOutputFile(path, text);
    return true;
  } catch (const settings::FileError& e) {
    Complain(terminal, e.what());
    return false;
  }
}

// The times of the last successful reads in the metrics file the last run
// wrote; none when there is none, or when the output is no regular file (a
// FIFO or a device keeps nothing, and reading one would wait for a writer).
std::map<std::string, std::string> KeptLastSuccess(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return {};
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return LastSuccessTimes(text);
}

}  // namespace

int RunInventory(const Command& command, Terminal& terminal) {
  const InventoryOptions& outputs = command.inventory;
  Goldens goldens;
  if (outputs.golden) {
    auto loaded = LoadGoldens(*outputs.golden, terminal);
    if (!loaded) return kStatusUsage;
    goldens = std::move(*loaded);
  }
  const auto started = std::chrono::steady_clock::now();
  std::vector<InventoryRecord> records;
  int stopSignal = 0;
  if (command.read.targets.size() > 1) {
    stopSignal = TakeFleetRecords(command.read, goldens, terminal, records);
  } else {
    // A stop ends the read, and the record says so, as with several printers.
    terminal.reportsStop = true;
    records.push_back(TakeInventoryRecord(command.read, goldens, terminal));
    terminal.reportsStop = false;
    stopSignal = StopSignalOf(terminal);
  }
  InventoryRun run;
  run.endedAt = std::chrono::system_clock::now();
  run.took = std::chrono::steady_clock::now() - started;
  run.golden = goldens.Any();

  if (command.read.json) {
    for (const InventoryRecord& record : records) terminal.out << json_doc::LayOut(RecordJson(record), {}, false);
  } else if (outputs.csv && *outputs.csv == "-") {
    terminal.out << InventoryCsv(records, terminal.outIsTerminal ? CsvTarget::Terminal : CsvTarget::File);
  } else {
    PrintInventoryTable(terminal.out, records);
  }
  terminal.out.flush();
  // A stopped run's records are not the fleet's: the files keep what the
  // last whole run wrote.
  if (stopSignal != 0) return StopSignals::ExitStatus(stopSignal);
  // Printers that could not be read are the fleet's news, not the tool's
  // failure: a status of their own, which a service can count as success.
  int status = std::ranges::all_of(records, &InventoryRecord::ok) ? kStatusOk : kStatusSomeUnread;
  if (outputs.csv && *outputs.csv != "-" && !WriteOutput(*outputs.csv, InventoryCsv(records), terminal)) {
    status = kStatusFailed;
  }
  if (outputs.prometheus) {
    run.name = outputs.prometheus->stem().string();
    run.lastSuccess = KeptLastSuccess(*outputs.prometheus);
    if (!WriteOutput(*outputs.prometheus, InventoryMetrics(records, run), terminal)) status = kStatusFailed;
  }
  return status;
}

}  // namespace cli
