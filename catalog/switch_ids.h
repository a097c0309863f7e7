#pragma once

#include <array>
#include <string>

namespace catalog {

// The printer keeps six banks (SW1 to SW6) of eight switches (SWb-1 to SWb-8).
// Every per-switch array in the catalog is indexed by SwitchIndex: SW1-1 is 0,
// SW1-2 is 1, ..., SW6-8 is 47.
inline constexpr int kBankCount = 6;
inline constexpr int kSwitchesPerBank = 8;
inline constexpr int kSwitchCount = kBankCount * kSwitchesPerBank;

// bank 1..6, sw 1..8
constexpr int SwitchIndex(int bank, int sw) { return (bank - 1) * kSwitchesPerBank + (sw - 1); }
constexpr int BankOf(int index) { return index / kSwitchesPerBank + 1; }
constexpr int SwitchOf(int index) { return index % kSwitchesPerBank + 1; }

// "SW3-5" for SwitchIndex(3, 5).
std::string SwitchName(int index);

// A switch's state is the selected item of its radio group: item 0 "ON",
// item 1 "OFF", or no selection. In a bank value a set bit is OFF.
inline constexpr int kNoSelection = -1;
inline constexpr int kStateOn = 0;
inline constexpr int kStateOff = 1;

// The 48 states in SwitchIndex order, each kNoSelection, kStateOn or kStateOff.
using SwitchStates = std::array<int, kSwitchCount>;

// All 48 groups without a selection, as when the window is created.
constexpr SwitchStates NoSelections() {
  SwitchStates states{};
  states.fill(kNoSelection);
  return states;
}

}  // namespace catalog
