#pragma once

#include <array>
#include <optional>
#include <string>

#include "catalog/caption_tables.h"
#include "catalog/model_catalog.h"
#include "catalog/switch_ids.h"

namespace catalog {

// What the window sets after a switch handler ran: the new text of each
// switch label (by SwitchIndex) and of the "Print Density" box; nothing where
// the text stays as it is.
struct PanelUpdate {
  std::array<std::optional<std::string>, kSwitchCount> labels{};
  std::optional<std::string> printDensity;

  // Takes over every text that `later` sets, as running it after this would.
  void Apply(const PanelUpdate& later);
  bool operator==(const PanelUpdate&) const = default;
};

// The handler of the radio group of SWbank-sw, run when its selection changed
// (by the user or from code):
// - its label shows the caption of its state (unchanged with no selection);
// - if the switch is a member of a combined setting on `kind`, every member's
//   label shows its ON caption completed with the members' value text (empty
//   while a member has no selection), and the print density setting of some
//   models also sets the "Print Density" box to the value text.
PanelUpdate SwitchClicked(ModelKind kind, const SwitchCaptionTable& captions, const SwitchStates& states, int bank,
                          int sw);

// All 48 handlers run in order SW1-1 to SW6-8, as the caption load runs them
// after a read: the labels and box text that result.
PanelUpdate RefreshAllLabels(ModelKind kind, const SwitchCaptionTable& captions, const SwitchStates& states);

}  // namespace catalog
