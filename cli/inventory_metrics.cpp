// The inventory in the Prometheus text exposition format (version 0.0.4).
#include <charconv>
#include <functional>
#include <limits>
#include <string_view>

#include "cli/inventory_record.h"

namespace cli {

namespace {

// One metric family: a sample per record that has a value for it.
struct Family {
  const char* name;
  const char* type;
  const char* help;
  std::function<std::optional<std::string>(const InventoryRecord&)> value;
  bool golden = false;  // only when the printers were compared with a file
};

std::optional<std::string> Counter(const std::optional<std::uint64_t>& value) {
  if (!value) return std::nullopt;
  return std::to_string(*value);
}

constexpr std::uint64_t kSecondsPerHour = 3600;

// The hours the printer counts, in seconds: Prometheus measures time in
// its base unit. Nothing for a count too large to convert.
std::optional<std::string> Seconds(const std::optional<std::uint64_t>& hours) {
  if (!hours || *hours > std::numeric_limits<std::uint64_t>::max() / kSecondsPerHour) return std::nullopt;
  return std::to_string(*hours * kSecondsPerHour);
}

// Read printers only: one that failed has no stale values.
template <typename Take>
auto WhenRead(Take take) {
  return [take](const InventoryRecord& r) -> std::optional<std::string> {
    if (!r.ok) return std::nullopt;
    return take(r);
  };
}

bool Is(const InventoryRecord& r, SettingsComparison::Result result) { return r.golden && r.golden->result == result; }

// 1 when the comparison with the golden file came out as `result`, else 0.
auto GoldenIs(SettingsComparison::Result result) {
  return WhenRead([result](const InventoryRecord& r) -> std::optional<std::string> {
    if (!r.golden) return std::nullopt;
    return Is(r, result) ? "1" : "0";
  });
}

const std::vector<Family>& Families() {
  using Result = SettingsComparison::Result;
  static const std::vector<Family> families{
      {"swutil_printer_up", "gauge", "Whether the printer could be read (1) or not (0).",
       [](const InventoryRecord& r) { return std::optional<std::string>(r.ok ? "1" : "0"); }, false},
      {"swutil_printer_info", "gauge", "The printer's model name, serial number and firmware revision, as labels.",
       WhenRead([](const InventoryRecord&) { return std::optional<std::string>("1"); }), false},
      {"swutil_printer_powered_seconds_total", "counter",
       "Time the printer has been powered, from the whole hours it counts.",
       WhenRead([](const InventoryRecord& r) { return Seconds(r.hoursPowered); }), false},
      {"swutil_printer_lines_printed_total", "counter", "Lines the printer has printed.",
       WhenRead([](const InventoryRecord& r) { return Counter(r.linesPrinted); }), false},
      {"swutil_printer_cuts_total", "counter", "Paper cuts the printer's cutter has made.",
       WhenRead([](const InventoryRecord& r) { return Counter(r.cutPaperCount); }), false},
      {"swutil_printer_failed_cuts_total", "counter", "Paper cuts that failed; a rising count is a cutter wearing out.",
       WhenRead([](const InventoryRecord& r) { return Counter(r.failedPaperCuts); }), false},
      {"swutil_printer_settings_match", "gauge",
       "Whether the printer's settings match the golden settings file (1) or not (0).",
       GoldenIs(Result::Matches), true},
      {"swutil_printer_settings_differences", "gauge",
       "How many switches and values differ from the golden settings file.",
       WhenRead([](const InventoryRecord& r) -> std::optional<std::string> {
         if (!r.golden || Is(r, Result::OtherModel)) return std::nullopt;
         return std::to_string(r.golden->lines.size());
       }),
       true},
      {"swutil_printer_settings_other_model", "gauge",
       "Whether the golden settings file is for another model than the printer (1) or not (0).",
       GoldenIs(Result::OtherModel), true},
  };
  return families;
}

constexpr char kReadDuration[] = "swutil_printer_read_duration_seconds";
constexpr char kLastSuccess[] = "swutil_printer_last_success_timestamp_seconds";

std::string PrinterLabel(const InventoryRecord& r) {
  return "{printer=\"" + MetricLabelValue(InventoryPrinterName(r)) + "\"}";
}

double UnixSeconds(std::chrono::system_clock::time_point time) {
  return std::chrono::duration<double>(time.time_since_epoch()).count();
}

std::string Labels(const Family& family, const InventoryRecord& r) {
  std::string labels = "printer=\"" + MetricLabelValue(InventoryPrinterName(r)) + "\"";
  if (std::string_view(family.name) == "swutil_printer_info") {
    labels += ",model=\"" + MetricLabelValue(r.model) + "\",serial_number=\"" + MetricLabelValue(r.serialNumber) +
              "\",firmware=\"" + MetricLabelValue(r.firmwareRevision) + "\"";
  }
  return "{" + labels + "}";
}

}  // namespace

// A number in the C locale's form, whatever locale the process has.
std::string MetricNumber(double value, int decimals) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
  return std::string(text, end);
}

void MetricHeader(std::string& text, const char* name, const char* type, const char* help) {
  text += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}

std::string MetricLabelValue(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (c == '\\') {
      escaped += "\\\\";
    } else if (c == '"') {
      escaped += "\\\"";
    } else if (c == '\n') {
      escaped += "\\n";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::string PrinterMetrics(const std::vector<InventoryRecord>& records, const InventoryRun& run) {
  std::string text;
  for (const Family& family : Families()) {
    if (family.golden && !run.golden) continue;
    MetricHeader(text, family.name, family.type, family.help);
    for (const InventoryRecord& record : records) {
      if (const auto value = family.value(record)) text += family.name + Labels(family, record) + " " + *value + "\n";
    }
  }
  MetricHeader(text, kReadDuration, "gauge", "How long the printer's last read took, also when it failed.");
  for (const InventoryRecord& record : records) {
    text += std::string(kReadDuration) + PrinterLabel(record) + " " + MetricNumber(record.took.count(), 3) + "\n";
  }
  MetricHeader(text, kLastSuccess, "gauge", "When the printer was last read successfully, in Unix time.");
  for (const InventoryRecord& record : records) {
    std::string value;
    if (record.ok) {
      value = MetricNumber(UnixSeconds(record.readTime), 3);
    } else if (const auto kept = run.lastSuccess.find(MetricLabelValue(InventoryPrinterName(record)));
               kept != run.lastSuccess.end()) {
      value = kept->second;
    }
    if (!value.empty()) text += std::string(kLastSuccess) + PrinterLabel(record) + " " + value + "\n";
  }
  return text;
}

std::string InventoryMetrics(const std::vector<InventoryRecord>& records, const InventoryRun& run) {
  std::string text = PrinterMetrics(records, run);
  const std::string label = "{inventory=\"" + MetricLabelValue(run.name) + "\"}";
  MetricHeader(text, "swutil_inventory_last_run_timestamp_seconds", "gauge", "When the last inventory ended, in Unix time.");
  text += "swutil_inventory_last_run_timestamp_seconds" + label + " " + MetricNumber(UnixSeconds(run.endedAt), 3) + "\n";
  MetricHeader(text, "swutil_inventory_duration_seconds", "gauge", "How long the last inventory took.");
  text += "swutil_inventory_duration_seconds" + label + " " + MetricNumber(run.took.count(), 3) + "\n";
  return text;
}

std::map<std::string, std::string> LastSuccessTimes(const std::string& metrics) {
  const std::string start = std::string(kLastSuccess) + "{printer=\"";
  std::map<std::string, std::string> times;
  std::size_t at = 0;
  while (at < metrics.size()) {
    std::size_t end = metrics.find('\n', at);
    if (end == std::string::npos) end = metrics.size();
    const std::string_view line(metrics.data() + at, end - at);
    at = end + 1;
    if (!line.starts_with(start)) continue;
    const std::size_t close = line.rfind("\"} ");
    if (close == std::string_view::npos || close < start.size()) continue;
    const std::string_view value = line.substr(close + 3);
    double number = 0;
    const auto [last, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (value.empty() || error != std::errc() || last != value.data() + value.size()) continue;
    times.insert_or_assign(std::string(line.substr(start.size(), close - start.size())), std::string(value));
  }
  return times;
}

}  // namespace cli
