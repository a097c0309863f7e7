#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <variant>

#include "catalog/model_catalog.h"
#include "catalog/switch_ids.h"
#include "cli/read_shown.h"
#include "operations/printer_reading.h"

namespace cli {

// What a finished read shows, as the command-line tool prints it.
struct ReadReport {
  std::string port;  // the port list item read over
  operations::PrinterReading reading;
  SwitchPanel panel;       // the switches, their labels, the density and Thai pass boxes
  LanguageTexts language;  // the language lists' texts of the values read
};

// The report of `reading` over `port`, the language lists having selected
// `lists` after it.
ReadReport MakeReadReport(std::string port, operations::PrinterReading reading, const LanguageLists& lists);

// One box of the "Printer Information" tab or of the language values: what
// it shows, the label beside it in the window, and its key in JSON.
enum class LanguageBox { CodePage, CharacterSet, New8x16Font };
struct ReportBox {
  std::variant<operations::PrinterValue, LanguageBox> shows;
  const char* label;
  const char* key;
};
// The eight boxes of "Printer Information" (the model name first), then the
// five language boxes the read fills from the printer's values.
std::span<const ReportBox> InformationBoxes();
std::span<const ReportBox> LanguageBoxes();

// The text a box shows, as UTF-8: the printer's bytes one Latin-1 character
// each, as the window shows them.
std::string ShownText(const ReadReport& report, const ReportBox& box);

// The value bank 1..6 shows: its switches' bits (a set bit is OFF); nothing
// while its switches have no selection.
std::optional<int> ShownBankValue(const ReadReport& report, int bank);

// "ON" or "OFF" for a switch state; nullptr with no selection.
const char* StateName(int state);

// Text for reading: one line per value, per bank and per switch, as UTF-8.
void PrintReportText(std::ostream& out, const ReadReport& report);
// The same as one JSON document.
void PrintReportJson(std::ostream& out, const ReadReport& report);
// That document's "information" member alone, as a document of its own.
void PrintInformationJson(std::ostream& out, const ReadReport& report);

}  // namespace cli
