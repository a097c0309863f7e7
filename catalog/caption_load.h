#pragma once

#include <optional>
#include <string>

#include "catalog/caption_tables.h"
#include "catalog/model_catalog.h"
#include "catalog/switch_panel.h"
#include "catalog/switch_ids.h"

namespace catalog {

// Everything the caption load at the end of a read changes in the window.
struct CaptionLoad {
  SwitchCaptionTable captions;  // replaces the window's table as a whole
  // The 48 labels, and the "Print Density" box as it ends up after the
  // handlers and the density step (nothing: the box keeps its text).
  PanelUpdate panel;
  std::optional<std::string> thaiPass;  // the "Thai 1Pass/3Pass" box; nothing: keeps its text
};

// The caption load for the recognised kind, once the read has set every
// switch's state from the bank replies: the kind's captions (all "Reserve"
// for a kind without a table), every label refreshed by the 48 handlers in
// order, then the information boxes some models fill from their switches.
CaptionLoad LoadSwitchCaptions(ModelKind kind, const SwitchStates& states);

// The "Print Density" box text the load sets from SW3-5 to SW3-7 (kinds 9
// and 11) or SW3-5 to SW3-8 (kinds 1, 3, 4, 6, 7, 8, 12, 13, 15); empty while
// a switch of it has no selection. Nothing for the other kinds.
std::optional<std::string> LoadedPrintDensity(ModelKind kind, const SwitchStates& states);

// The "Thai 1Pass/3Pass" box text the load sets from SW3-3 on the kinds 12,
// 13 and 15: "1 PASS" when OFF, "3 PASS" when ON. Nothing for other kinds or
// with no selection.
std::optional<std::string> LoadedThaiPass(ModelKind kind, const SwitchStates& states);

}  // namespace catalog
