/*
 * Writes the model list or one Explanation as aligned text. PrintText prints a heading and then
 * one of two bodies: with bank values the state and label of each switch and the two boxes,
 * without them both captions of each switch and the combined settings. Columns are made with
 * std::setw, which holds for one item, while std::left and std::right last until changed, so the
 * order of output matters.
 */
#include <iomanip>

#include "catalog/caption_display.h"
#include "catalog/switch_ids.h"
#include "switch-catalog/output.h"

namespace switch_catalog {
namespace {

using catalog::CaptionDisplayText;

void PrintHeading(std::ostream& out, const Explanation& e) {
  out << e.model->listItem << (e.model->listItem.empty() ? "" : " ") << "(kind " << int(e.model->kind) << ", "
      << e.model->enumerator << ")";
  const auto names = ReportedNames(e.model->kind);
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Two prefixes read: reports a name beginning "A" or "B". With no prefixes the phrase is left
    // out altogether.
    out << (i == 0 ? ", reports a name beginning " : " or ") << '"' << names[i] << '"';
  }
  out << (catalog::HasBank6(e.model->kind) ? ", banks SW1 to SW6" : ", banks SW1 to SW5") << '\n';
}

void PrintCaptions(std::ostream& out, const Explanation& e) {
  for (const SwitchLine& line : e.switches) {
    // The second line pads an empty string to the same seven columns, which puts OFF right under
    // ON.
    out << std::left << std::setw(7) << line.name << "ON   " << CaptionDisplayText(line.on) << '\n'
        << std::setw(7) << "" << "OFF  " << CaptionDisplayText(line.off) << '\n';
  }
  if (e.combined.empty()) return;
  out << "\nSettings made of several switches (every member's label shows the value):\n";
  for (const CombinedLine& setting : e.combined) {
    out << ' ';
    for (const std::string& member : setting.members) out << ' ' << member;
    out << (setting.fillsPrintDensityBox ? "  (also the Print Density box)" : "") << '\n';
    for (const CombinedValue& value : setting.values) {
      out << "   ";
      // Pads "ON" to the width of "OFF" so that the columns line up. The left alignment is still
      // in force from the switch loop above.
      for (int state : value.states) out << ' ' << std::setw(3) << StateName(state);
      out << "  " << CaptionDisplayText(value.label) << '\n';
    }
  }
}

// Needs e.banks to hold a value; PrintText checks that before calling.
void PrintRead(std::ostream& out, const Explanation& e) {
  out << "Bank values:";
  // Without the int cast a std::uint8_t would be written as a character, not as a number.
  for (std::size_t bank = 0; bank < e.banks->size(); ++bank) out << " SW" << bank + 1 << '=' << int((*e.banks)[bank]);
  out << '\n';
  for (const SwitchLine& line : e.switches) {
    out << std::left << std::setw(7) << line.name << std::setw(5) << StateName(line.state)
        << CaptionDisplayText(line.label) << '\n';
  }
  out << "Print Density: " << CaptionDisplayText(e.printDensity) << '\n'
      << "Thai 1Pass/3Pass: " << CaptionDisplayText(e.thaiPass) << '\n';
}

}  // namespace

void PrintModelsText(std::ostream& out) {
  for (const catalog::ModelInfo& model : catalog::KnownModels()) {
    // std::right has to be set again for each row, because the std::left further on in the row
    // stays in force.
    out << std::right << std::setw(2) << int(model.kind) << "  " << std::left << std::setw(16) << model.enumerator
        << std::setw(10) << (model.listItem.empty() ? "-" : model.listItem);
    const auto names = ReportedNames(model.kind);
    if (names.empty()) out << "(no reported name)";
    // The dots mark each name as a prefix, which the reported name may continue.
    for (std::size_t i = 0; i < names.size(); ++i) out << (i == 0 ? "" : " ") << names[i] << "...";
    out << '\n';
  }
}

void PrintText(std::ostream& out, const Explanation& e) {
  PrintHeading(out, e);
  if (e.banks) {
    PrintRead(out, e);
  } else {
    PrintCaptions(out, e);
  }
}

}  // namespace switch_catalog
