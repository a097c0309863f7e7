// The inventory as CSV (RFC 4180), safe to open in a spreadsheet.
#include <string_view>

#include "catalog/terminal_text.h"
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

std::string CsvCell(const std::string& text, CsvTarget target) {
  const std::string shown = target == CsvTarget::Terminal ? catalog::TerminalSafe(text) : text;
  // A leading = + - @ starts a formula, and a tab or CR before one is
  // skipped; a spreadsheet that splits on ";" or "," starts a cell after each.
  constexpr std::string_view kFormulaStarts = "=+-@\t\r";
  const auto startsFormula = [&](std::size_t at) {
    return at < shown.size() && kFormulaStarts.find(shown[at]) != std::string_view::npos;
  };
  bool formula = startsFormula(0);
  for (std::size_t at = shown.find_first_of(";,"); !formula && at != std::string::npos;
       at = shown.find_first_of(";,", at + 1)) {
    formula = startsFormula(at + 1);
  }
  const std::string value = formula ? "'" + shown : shown;
  if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
  std::string quoted = "\"";
  for (char c : value) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string InventoryCsv(const std::vector<InventoryRecord>& records, CsvTarget target) {
  const auto cell = [target](const std::string& text) { return CsvCell(text, target); };
  std::string csv = CsvRow({"host", "port", "link", "ok", "error", "readAt", "model", "modelKind", "serialNumber",
                            "firmwareRevision", "installationDate", "hoursPowered", "linesPrinted", "cutPaperCount",
                            "failedPaperCuts", "languageModel", "fontRom", "codePage", "internationalCharacterSet",
                            "new8x16Font", "SW1", "SW2", "SW3", "SW4", "SW5", "SW6", "settings", "differences"});
  for (const InventoryRecord& r : records) {
    std::vector<std::string> cells{
        r.target ? links::TcpHostText(r.target->address) : "",
        r.target ? std::to_string(r.target->port) : "",
        cell(r.link),
        r.ok ? "true" : "false",
        cell(r.ok ? "" : r.error),
        cell(r.readAt),
        cell(r.model),
        r.modelKind ? std::to_string(*r.modelKind) : "",
        cell(r.serialNumber),
        cell(r.firmwareRevision),
        cell(r.installationDate),
        CsvNumber(r.hoursPowered),
        CsvNumber(r.linesPrinted),
        CsvNumber(r.cutPaperCount),
        CsvNumber(r.failedPaperCuts),
        cell(r.languageModel),
        cell(r.fontRom),
        cell(r.codePage),
        cell(r.characterSet),
        cell(r.new8x16Font),
    };
    for (const auto& bank : r.banks) cells.push_back(bank ? std::to_string(*bank) : "");
    cells.push_back(r.golden ? SettingsResultName(r.golden->result) : "");
    cells.push_back(cell(DifferencesCell(r)));
    csv += CsvRow(cells);
  }
  return csv;
}

}  // namespace cli
