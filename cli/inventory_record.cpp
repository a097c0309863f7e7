#include "cli/inventory_record.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "catalog/terminal_text.h"
#include "links/tcp_client.h"

namespace cli {

namespace {

using json_doc::Json;
using operations::PrinterValue;

std::string WithoutBlanks(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string Shown(const ReadReport& report, PrinterValue value) {
  return WithoutBlanks(ShownText(report, ReportBox{value, "", ""}));
}

Json TextOrNull(const std::string& text) { return text.empty() ? Json() : Json(text); }

template <typename Number>
Json NumberOrNull(const std::optional<Number>& value) {
  return value ? Json(*value) : Json();
}

// The characters a terminal shows for `text`: UTF-8 continuation bytes take
// no column of their own.
std::size_t Columns(const std::string& text) {
  return static_cast<std::size_t>(std::ranges::count_if(text, [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string CounterText(const std::optional<std::uint64_t>& value) { return value ? std::to_string(*value) : ""; }

}  // namespace

InventoryRecord EmptyRecord(const std::string& link, std::optional<Target> target) {
  InventoryRecord record;
  record.link = link;
  record.target = target;
  record.readAt = settings::NowRfc3339Utc();
  record.readTime = std::chrono::system_clock::now();
  return record;
}

std::optional<std::uint64_t> CounterValue(const std::string& text) {
  const std::string digits = WithoutBlanks(text);
  if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

void TakeReading(InventoryRecord& record, const ReadReport& report, const settings::PrinterSettings& shown) {
  const operations::PrinterReading& reading = report.reading;
  record.ok = true;
  record.error.clear();
  record.model = Shown(report, PrinterValue::ModelName);
  if (catalog::FindModel(reading.modelKind) != nullptr) record.modelKind = reading.modelKind;
  record.serialNumber = Shown(report, PrinterValue::SerialNumber);
  record.firmwareRevision = Shown(report, PrinterValue::FirmwareRevision);
  record.installationDate = Shown(report, PrinterValue::InstallationDate);
  record.hoursPowered = CounterValue(reading.Value(PrinterValue::HoursPowered));
  record.linesPrinted = CounterValue(reading.Value(PrinterValue::LinesPrinted));
  record.cutPaperCount = CounterValue(reading.Value(PrinterValue::CutPaperCount));
  record.failedPaperCuts = CounterValue(reading.Value(PrinterValue::FailedPaperCut));
  std::string* const language[] = {&record.languageModel, &record.fontRom, &record.codePage, &record.characterSet,
                                    &record.new8x16Font};
  const auto boxes = LanguageBoxes();
  for (std::size_t i = 0; i < boxes.size() && i < std::size(language); ++i) {
    *language[i] = WithoutBlanks(ShownText(report, boxes[i]));
  }
  record.banks = shown.banks;
}

std::string InventoryPrinterName(const InventoryRecord& record) {
  if (!record.target) return record.link;
  return links::TcpHostText(record.target->address) + ":" + std::to_string(record.target->port);
}

Json RecordJson(const InventoryRecord& record) {
  Json json;
  json["host"] = record.target ? Json(links::TcpHostText(record.target->address)) : Json();
  json["port"] = record.target ? Json(record.target->port) : Json();
  json["link"] = record.link;
  json["ok"] = record.ok;
  json["error"] = record.ok ? Json() : Json(record.error);
  json["readAt"] = record.readAt;
  json["model"] = TextOrNull(record.model);
  json["modelKind"] = NumberOrNull(record.modelKind);
  json["serialNumber"] = TextOrNull(record.serialNumber);
  json["firmwareRevision"] = TextOrNull(record.firmwareRevision);
  json["installationDate"] = TextOrNull(record.installationDate);
  json["hoursPowered"] = NumberOrNull(record.hoursPowered);
  json["linesPrinted"] = NumberOrNull(record.linesPrinted);
  json["cutPaperCount"] = NumberOrNull(record.cutPaperCount);
  json["failedPaperCuts"] = NumberOrNull(record.failedPaperCuts);
  json["languageModel"] = TextOrNull(record.languageModel);
  json["fontRom"] = TextOrNull(record.fontRom);
  json["codePage"] = TextOrNull(record.codePage);
  json["internationalCharacterSet"] = TextOrNull(record.characterSet);
  json["new8x16Font"] = TextOrNull(record.new8x16Font);
  Json& banks = json["banks"] = Json::array();
  for (const auto& bank : record.banks) banks.push_back(NumberOrNull(bank));
  json["settings"] = record.golden ? Json(SettingsResultName(record.golden->result)) : Json();
  json["differences"] = record.golden && record.golden->result != SettingsComparison::Result::OtherModel
                            ? record.golden->differences
                            : Json();
  return json;
}

const char* SettingsResultName(SettingsComparison::Result result) {
  switch (result) {
    case SettingsComparison::Result::Matches: return "matches";
    case SettingsComparison::Result::Differs: return "differs";
    case SettingsComparison::Result::OtherModel: break;
  }
  return "other model";
}

void PrintInventoryTable(std::ostream& out, const std::vector<InventoryRecord>& records) {
  const bool golden = std::ranges::any_of(records, [](const InventoryRecord& r) { return r.golden.has_value(); });
  std::vector<std::vector<std::string>> rows;
  rows.push_back({"PRINTER", "STATUS", "MODEL", "SERIAL NUMBER", "FIRMWARE", "HOURS", "LINES", "CUTS", "FAILED CUTS"});
  if (golden) rows.front().push_back("SETTINGS");
  for (const InventoryRecord& r : records) {
    std::vector<std::string> row{InventoryPrinterName(r), r.ok ? "OK" : "FAILED", r.model, r.serialNumber,
                                 r.firmwareRevision, CounterText(r.hoursPowered), CounterText(r.linesPrinted),
                                 CounterText(r.cutPaperCount), CounterText(r.failedPaperCuts)};
    if (golden) row.push_back(r.golden ? SettingsResultName(r.golden->result) : "");
    if (!r.ok) row.push_back(r.error);
    for (std::string& cell : row) cell = catalog::TerminalSafe(cell);
    rows.push_back(std::move(row));
  }
  std::vector<std::size_t> widths(rows.front().size(), 0);
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < widths.size() && i < row.size(); ++i) widths[i] = std::max(widths[i], Columns(row[i]));
  }
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      if (i + 1 < row.size()) line += std::string(widths[i] - Columns(row[i]) + 2, ' ');
    }
    out << line.substr(0, line.find_last_not_of(' ') + 1) << '\n';
  }
}

}  // namespace cli
