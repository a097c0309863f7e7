/*
 * Works out which label texts change when a switch's selection changes, without touching a window.
 * SwitchClicked computes one handler's result from the captions and the current states, and
 * RefreshAllLabels merges 48 such results through Apply. A text that is not set means no change,
 * so merging keeps earlier texts unless a later handler replaces them.
 */
#include "catalog/switch_panel.h"

#include "catalog/combined_settings.h"

namespace catalog {

void PanelUpdate::Apply(const PanelUpdate& later) {
  for (int index = 0; index < kSwitchCount; ++index) {
    if (later.labels[index]) labels[index] = later.labels[index];
  }
  if (later.printDensity) printDensity = later.printDensity;
}

PanelUpdate SwitchClicked(ModelKind kind, const SwitchCaptionTable& captions, const SwitchStates& states, int bank,
                          int sw) {
  PanelUpdate update;
  const int clicked = SwitchIndex(bank, sw);
  const int state = states[clicked];
  // For a member of a combined setting this text is provisional: the loop below overwrites it.
  if (state == kStateOn || state == kStateOff) update.labels[clicked] = captions.switches[clicked].ForState(state);

  const CombinedSetting* setting = CombinedSettingOf(kind, clicked);
  if (setting == nullptr) return update;
  const std::string_view value = CombinedValueText(*setting, states);
  // The dash belongs to the label only; the density box gets the bare value text.
  const std::string_view join = setting->join == JoinStyle::Value ? " - " : "";
  for (int member = 0; member < setting->memberCount; ++member) {
    const int index = setting->MemberIndex(member);
    // The ON caption is the base here even for a member that is OFF.
    update.labels[index] = captions.switches[index].on + std::string(join) + std::string(value);
  }
  if (setting->fillsPrintDensityBox) update.printDensity = std::string(value);
  return update;
}

PanelUpdate RefreshAllLabels(ModelKind kind, const SwitchCaptionTable& captions, const SwitchStates& states) {
  PanelUpdate all;
  for (int index = 0; index < kSwitchCount; ++index) {
    all.Apply(SwitchClicked(kind, captions, states, BankOf(index), SwitchOf(index)));
  }
  return all;
}

}  // namespace catalog
