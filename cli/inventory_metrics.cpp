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

std::string Labels(const Family& family, const InventoryRecord& r) {
  std::string labels = "printer=\"" + MetricLabelValue(InventoryPrinterName(r)) + "\"";
  if (std::string_view(family.name) == "swutil_printer_info") {
    labels += ",model=\"" + MetricLabelValue(r.model) + "\",serial_number=\"" + MetricLabelValue(r.serialNumber) +
              "\",firmware=\"" + MetricLabelValue(r.firmwareRevision) + "\"";
  }
  return "{" + labels + "}";
}

// A number in the C locale's form, whatever locale the process has.
std::string Fixed(double value, int decimals) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
  return std::string(text, end);
}

void Header(std::string& text, const char* name, const char* type, const char* help) {
  text += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}

}  // namespace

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

std::string InventoryMetrics(const std::vector<InventoryRecord>& records, const InventoryRun& run) {
  std::string text;
  for (const Family& family : Families()) {
    if (family.golden && !run.golden) continue;
    Header(text, family.name, family.type, family.help);
    for (const InventoryRecord& record : records) {
      if (const auto value = family.value(record)) text += family.name + Labels(family, record) + " " + *value + "\n";
    }
  }
  const double endedAt = std::chrono::duration<double>(run.endedAt.time_since_epoch()).count();
  Header(text, "swutil_inventory_last_run_timestamp_seconds", "gauge", "When the last inventory ended, in Unix time.");
  text += "swutil_inventory_last_run_timestamp_seconds " + Fixed(endedAt, 3) + "\n";
  Header(text, "swutil_inventory_duration_seconds", "gauge", "How long the last inventory took.");
  text += "swutil_inventory_duration_seconds " + Fixed(run.took.count(), 3) + "\n";
  return text;
}

}  // namespace cli
