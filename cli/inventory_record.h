#pragma once

// What `inventory` knows of one printer, and the forms it is written in: a
// table for reading, CSV for a spreadsheet, JSON Lines, and the Prometheus
// text format for a node exporter's textfile collector.

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/report.h"
#include "cli/settings_comparison.h"
#include "cli/targets.h"
#include "json_doc/json_layout.h"
#include "settings/settings_file.h"

namespace cli {

struct InventoryRecord {
  std::string link;              // the port list item: "TCP/IP", "COM3", "USB"
  std::optional<Target> target;  // TCP/IP: the printer's address and port
  bool ok = false;               // it was read
  std::string error;             // why not, when it was not
  std::string readAt;            // when it was read or tried (RFC 3339, UTC)
  std::chrono::system_clock::time_point readTime;  // the same, for the metrics
  std::chrono::duration<double> took{};             // how long the read took

  // What the read got; texts as UTF-8 without the blanks around them, empty
  // for a value the printer did not tell.
  std::string model;
  std::optional<int> modelKind;  // nothing for a name no known kind has
  std::string serialNumber, firmwareRevision, installationDate;
  // The wear counters: nothing unless the printer sent digits alone.
  std::optional<std::uint64_t> hoursPowered, linesPrinted, cutPaperCount, failedPaperCuts;
  std::string languageModel, fontRom, codePage, characterSet, new8x16Font;
  std::array<std::optional<int>, 6> banks{};  // as a settings file holds them

  // With --golden, for a printer that was read and has a file (for a
  // folder: of its model): how it compares with the file.
  std::optional<SettingsComparison> golden;
};

// A record of `link` (and `target`) with nothing read yet, stamped now.
InventoryRecord EmptyRecord(const std::string& link, std::optional<Target> target);

// Fills `record` from a read: its report and the settings it shows.
void TakeReading(InventoryRecord& record, const ReadReport& report, const settings::PrinterSettings& shown);

// A counter's value: the printer's text as a number when it is digits alone
// (blanks around them allowed) and fits; nothing otherwise.
std::optional<std::uint64_t> CounterValue(const std::string& text);

// "127.0.0.2:9100", or the port list item for a printer on another link.
std::string InventoryPrinterName(const InventoryRecord& record);

// "matches", "differs" or "other model".
const char* SettingsResultName(SettingsComparison::Result result);

// The record as one JSON object.
json_doc::Json RecordJson(const InventoryRecord& record);

// A table, one row per record, with a header row; texts terminal-safe.
void PrintInventoryTable(std::ostream& out, const std::vector<InventoryRecord>& records);

// Where CSV goes: a file keeps the printers' bytes; a terminal gets their
// control characters written out as the table writes them.
enum class CsvTarget { File, Terminal };

// RFC 4180: a header row, then a row per record, CRLF line ends. A text cell
// that a spreadsheet would take as a formula (its first character, or the
// one after a ";" or ",", one of = + - @, a tab or a CR) gets a single quote
// in front.
std::string InventoryCsv(const std::vector<InventoryRecord>& records, CsvTarget target = CsvTarget::File);
std::string CsvCell(const std::string& text, CsvTarget target = CsvTarget::File);

// The Prometheus text exposition format: per printer swutil_printer_up, the
// read's duration and the time of its last successful read and, for one that
// was read, its info, counters and (with a golden file) whether its settings
// match; then the run's time and duration, labelled with the run's name so
// that several files can share a collector's folder.
struct InventoryRun {
  std::string name;  // the value of the run metrics' label "inventory"
  std::chrono::system_clock::time_point endedAt;
  std::chrono::duration<double> took{};
  bool golden = false;  // the printers were compared with a file
  // The last successful read of each printer by its label value, from the
  // file the last run wrote: kept for a printer that is not read now.
  std::map<std::string, std::string> lastSuccess;
};
std::string InventoryMetrics(const std::vector<InventoryRecord>& records, const InventoryRun& run);
// The same without the run's metrics: the printers' families alone.
std::string PrinterMetrics(const std::vector<InventoryRecord>& records, const InventoryRun& run);
// The times of the last successful reads a metrics file holds, by the
// printer label's value as written.
std::map<std::string, std::string> LastSuccessTimes(const std::string& metrics);
// "# HELP name help" and "# TYPE name type" lines.
void MetricHeader(std::string& text, const char* name, const char* type, const char* help);
// A number in the C locale's form with `decimals` decimals, whatever locale the process has.
std::string MetricNumber(double value, int decimals);
// A label value as the format writes it: backslash, double quote and line
// feed escaped.
std::string MetricLabelValue(const std::string& text);

}  // namespace cli
