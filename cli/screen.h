#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/caption_tables.h"
#include "catalog/language_settings.h"
#include "catalog/model_catalog.h"
#include "catalog/switch_panel.h"
#include "catalog/switch_ids.h"
#include "links/platform_sinks.h"
#include "operations/window_port.h"

namespace cli {

// What the window would be showing, kept without widgets: the boxes, the
// switches and their labels, the language lists, the log and the progress
// bar. Its changes apply the same catalog functions the window applies, so
// every text comes out as the window's.
// Texts are the 8-bit bytes as stored; catalog::CaptionDisplayText shows them.
struct Screen {
  // --- what the flows change
  std::vector<std::string> log;  // whole lines, "\r\n" included
  int progressStep = 10;
  int progressPosition = 0;
  std::array<std::string, operations::kFieldCount> fields{};
  catalog::SwitchStates switches = catalog::NoSelections();
  std::array<std::string, catalog::kSwitchCount> labels = InitialLabels();
  catalog::SwitchCaptionTable captions;
  int codePageIndex = catalog::kNoEntry;
  int codePageNameIndex = catalog::kNoEntry;
  int charSetIndex = catalog::kNoEntry;
  int fontIndex = catalog::kNoEntry;
  bool readButtonEnabled = true;
  std::vector<links::MessageBox> messages;  // the boxes shown, oldest first

  std::string& Field(operations::Field field) { return fields[static_cast<std::size_t>(field)]; }
  const std::string& Field(operations::Field field) const { return fields[static_cast<std::size_t>(field)]; }

  // The progress bar: 0..100.
  void SetProgressPosition(int position);
  void StepProgress();

  // Selects bank `bank`'s eight switches; each switch whose selection changes
  // runs the switch panel's handler for the connected `kind`, as the radio
  // groups do.
  void SetSwitchStates(int bank, const operations::BankSwitches& states, catalog::ModelKind kind);
  // The captions of `kind`, every label refreshed, and the print density and
  // Thai pass boxes the load fills.
  void LoadSwitchCaptions(catalog::ModelKind kind);

  // The language values of a read, each with the boxes that show it.
  void ShowCodePage(long number);
  void ShowInternationalCharSet(long number);
  void ShowNew8x16Font(std::string_view reply);

  // The states of bank 1..6.
  operations::BankSwitches BankStates(int bank) const;
  // The texts the language lists show: the code page name list, the
  // character set list.
  std::string CodePageNameText() const;
  std::string CharSetText() const;

 private:
  static std::array<std::string, catalog::kSwitchCount> InitialLabels();
  void ApplyPanelUpdate(const catalog::PanelUpdate& update);
};

}  // namespace cli
