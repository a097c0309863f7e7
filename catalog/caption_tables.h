#pragma once

#include <array>
#include <string>

#include "catalog/model_catalog.h"
#include "catalog/switch_ids.h"

namespace catalog {

// The captions of one switch: shown while its "ON" item (0) or its "OFF"
// item (1) is selected. 8-bit texts kept byte for byte; some hold the Big5
// quotation marks A1 A7 and A1 A8 (see caption_display.h for showing them).
struct CaptionPair {
  std::string on;
  std::string off;

  // The caption of a state: on for kStateOn, off for kStateOff.
  const std::string& ForState(int state) const { return state == kStateOff ? off : on; }
  bool operator==(const CaptionPair&) const = default;
};

// What every switch means on the connected model. A default-made table has
// every caption empty, as the window's table is before the first load.
struct SwitchCaptionTable {
  std::array<CaptionPair, kSwitchCount> switches{};  // by SwitchIndex

  const CaptionPair& At(int bank, int sw) const { return switches[SwitchIndex(bank, sw)]; }
  bool operator==(const SwitchCaptionTable&) const = default;
};

// The caption every switch has after a reset, and keeps where the model's
// table names no meaning for it.
inline constexpr const char* kReserveCaption = "Reserve";

// Sets all 96 captions to "Reserve".
void ResetSwitchCaptions(SwitchCaptionTable& table);

// True for the kinds that have a caption table (1, 3, 4 and 6 to 22).
bool HasCaptionTable(ModelKind kind);

// The captions of a kind: a reset table with the kind's captions copied in.
// Kinds without a table (0, 2, 5, above 22) give all "Reserve"; 18 and 19
// share one table.
SwitchCaptionTable CaptionsForKind(ModelKind kind);

}  // namespace catalog
