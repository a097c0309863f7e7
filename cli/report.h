#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <span>
#include <string>

#include "cli/screen.h"
#include "catalog/model_catalog.h"
#include "catalog/switch_ids.h"
#include "operations/window_port.h"

namespace cli {

// What a finished read shows, as the command-line tool prints it.
struct ReadReport {
  std::string port;                // the port list item read over
  catalog::ModelKind kind = 0;     // the connected model kind
  std::array<bool, catalog::kBankCount> bankReplied{};  // the printer gave the bank a usable value
  Screen screen;                   // the window's boxes, switches and labels after the read
};

// One box of the "Printer Information" tab: its field, the label beside it
// in the window, and its key in JSON.
struct ReportBox {
  operations::Field field;
  const char* label;
  const char* key;
};
// The eight boxes of "Printer Information" (the model name first), then the
// five language boxes the read fills from the printer's values.
std::span<const ReportBox> InformationBoxes();
std::span<const ReportBox> LanguageBoxes();

// The value bank 1..6 shows: its switches' bits (a set bit is OFF); nothing
// while a switch of it has no selection.
std::optional<int> ShownBankValue(const Screen& screen, int bank);

// The text a box shows, as UTF-8: the printer's bytes one Latin-1 character
// each, as the window shows them; the print density and Thai pass boxes,
// which the switch captions fill, as captions are shown.
std::string ShownField(const Screen& screen, operations::Field field);

// "ON" or "OFF" for a switch state; nullptr with no selection.
const char* StateName(int state);

// Text for reading: one line per value, per bank and per switch, as UTF-8.
void PrintReportText(std::ostream& out, const ReadReport& report);
// The same as one JSON document.
void PrintReportJson(std::ostream& out, const ReadReport& report);

}  // namespace cli
