// The inventory as CSV (RFC 4180), safe to open in a spreadsheet.
#include <string_view>

#include "cli/inventory_record.h"
#include "links/tcp_client.h"

namespace cli {

namespace {

std::string CsvNumber(const std::optional<std::uint64_t>& value) { return value ? std::to_string(*value) : ""; }

// The differences in one cell, "; " between them.
std::string DifferencesCell(const InventoryRecord& record) {
  if (!record.golden) return {};
  std::string cell;
  for (const std::string& line : record.golden->lines) cell += (cell.empty() ? "" : "; ") + line;
  return cell;
}

std::string CsvRow(const std::vector<std::string>& cells) {
  std::string row;
  for (std::size_t i = 0; i < cells.size(); ++i) row += (i > 0 ? "," : "") + cells[i];
  return row + "\r\n";
}

}  // namespace

std::string CsvCell(const std::string& text) {
  // A leading = + - @ starts a formula, and a tab or CR before one is skipped.
  constexpr std::string_view kFormulaStarts = "=+-@\t\r";
  const std::string value = !text.empty() && kFormulaStarts.find(text.front()) != std::string_view::npos ? "'" + text : text;
  if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
  std::string quoted = "\"";
  for (char c : value) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string InventoryCsv(const std::vector<InventoryRecord>& records) {
  std::string csv = CsvRow({"host", "port", "link", "ok", "error", "readAt", "model", "modelKind", "serialNumber",
                            "firmwareRevision", "installationDate", "hoursPowered", "linesPrinted", "cutPaperCount",
                            "failedPaperCuts", "languageModel", "fontRom", "codePage", "internationalCharacterSet",
                            "new8x16Font", "SW1", "SW2", "SW3", "SW4", "SW5", "SW6", "settings", "differences"});
  for (const InventoryRecord& r : records) {
    std::vector<std::string> cells{
        r.target ? links::TcpHostText(r.target->address) : "",
        r.target ? std::to_string(r.target->port) : "",
        CsvCell(r.link),
        r.ok ? "true" : "false",
        CsvCell(r.ok ? "" : r.error),
        CsvCell(r.readAt),
        CsvCell(r.model),
        r.modelKind ? std::to_string(*r.modelKind) : "",
        CsvCell(r.serialNumber),
        CsvCell(r.firmwareRevision),
        CsvCell(r.installationDate),
        CsvNumber(r.hoursPowered),
        CsvNumber(r.linesPrinted),
        CsvNumber(r.cutPaperCount),
        CsvNumber(r.failedPaperCuts),
        CsvCell(r.languageModel),
        CsvCell(r.fontRom),
        CsvCell(r.codePage),
        CsvCell(r.characterSet),
        CsvCell(r.new8x16Font),
    };
    for (const auto& bank : r.banks) cells.push_back(bank ? std::to_string(*bank) : "");
    cells.push_back(r.golden ? SettingsResultName(r.golden->result) : "");
    cells.push_back(CsvCell(DifferencesCell(r)));
    csv += CsvRow(cells);
  }
  return csv;
}

}  // namespace cli
