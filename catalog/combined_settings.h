#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "catalog/model_catalog.h"
#include "catalog/switch_ids.h"

namespace catalog {

// How a member's label joins the setting's name (its ON caption) and the
// value text: directly, or with " - " between them.
enum class JoinStyle { Suffix, Value };

// Two to four neighbouring switches of one bank that together select one of
// several values (baud rate, paper width, print speed, print density, ...).
// Every member's label shows its ON caption, which names the setting,
// completed with the text of the members' combined value.
struct CombinedSetting {
  int bank;
  int firstSwitch;
  int memberCount;
  std::uint32_t kinds;  // bit k set: the setting applies to ModelKind k
  std::span<const std::string_view> values;  // by combined value
  JoinStyle join;
  bool fillsPrintDensityBox;  // the value text also goes to the "Print Density" box

  bool AppliesTo(ModelKind kind) const { return kind < 32 && ((kinds >> kind) & 1U) != 0; }
  int MemberIndex(int member) const { return SwitchIndex(bank, firstSwitch + member); }
  bool HasMember(int switchIndex) const;
};

// Every combined setting with its kinds; for one kind a switch belongs to at
// most one of them.
std::span<const CombinedSetting> CombinedSettings();

// The combined setting that a switch belongs to on a kind, or nullptr when it
// behaves as a plain on/off switch there.
const CombinedSetting* CombinedSettingOf(ModelKind kind, int switchIndex);

// The value that `count` switches of a bank give together, from `firstSwitch`
// up with the weights 1, 2, 4, 8 (an OFF switch adds its weight). Nothing
// while any of them has no selection: the value is then unknown.
std::optional<int> MembersValue(const SwitchStates& states, int bank, int firstSwitch, int count);

// The setting's value text for the current states: empty while a member has
// no selection or the value is outside its table.
std::string_view CombinedValueText(const CombinedSetting& setting, const SwitchStates& states);

}  // namespace catalog
