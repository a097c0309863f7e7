#include "catalog/combined_settings.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "catalog/value_tables.h"

namespace catalog {
namespace {

constexpr std::uint32_t Kinds(std::initializer_list<int> kinds) {
  std::uint32_t mask = 0;
  for (int kind : kinds) mask |= 1U << kind;
  return mask;
}

// The kinds with a caption table: 1, 3, 4 and 6 to 22.
constexpr std::uint32_t kEveryModel = Kinds({1, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22});

constexpr JoinStyle kSuffix = JoinStyle::Suffix;
constexpr JoinStyle kValue = JoinStyle::Value;

using namespace detail;

// One row per (members, value table); a group of switches that means
// different things on different kinds has one row for each meaning.
constexpr auto kSettings = std::to_array<CombinedSetting>({
    // Baud rate, or USB class on the LD420: SW1-1, SW1-2.
    {1, 1, 2, Kinds({1, 3}), kBaudA, kSuffix, false},
    {1, 1, 2, Kinds({6, 9, 10, 11, 12, 13, 14, 15, 17, 20, 21, 22}), kBaudB, kSuffix, false},
    {1, 1, 2, Kinds({4}), kBaudC, kSuffix, false},
    {1, 1, 2, Kinds({8}), kUsbClass, kSuffix, false},
    // Paper width or interface: SW1-3, SW1-4.
    {1, 3, 2, Kinds({3}), kWidth4, kSuffix, false},
    {1, 3, 2, Kinds({20}), kInterfaceA, kSuffix, false},
    // Paper and printable width: SW1-3 to SW1-5.
    {1, 3, 3, Kinds({4}), kWidth8, kSuffix, false},
    // Onboard interface: SW1-4, SW1-5.
    {1, 4, 2, Kinds({9, 10, 15, 21, 22}), kInterfaceB, kSuffix, false},
    // Paper and printable width: SW1-5 to SW1-7.
    {1, 5, 3, Kinds({14, 20}), kWidth8, kSuffix, false},
    // Print speed: SW2-6, SW2-7.
    {2, 6, 2, Kinds({16, 17}), kSpeedA, kSuffix, false},
    // Print speed: SW3-1, SW3-2.
    {3, 1, 2, Kinds({9, 11}), kSpeedA, kSuffix, false},
    {3, 1, 2, Kinds({12, 13, 15, 22}), kSpeedB, kSuffix, false},
    // Print speed: SW3-2 to SW3-4.
    {3, 2, 3, Kinds({4}), kSpeedC, kSuffix, false},
    {3, 2, 3, Kinds({14, 20}), kSpeedD, kSuffix, false},
    // Print speed: SW3-2, SW3-3.
    {3, 2, 2, Kinds({21}), kSpeedA, kSuffix, false},
    // Print density: SW3-3 to SW3-5.
    {3, 3, 3, Kinds({16, 18, 19}), kDensityA, kSuffix, false},
    {3, 3, 3, Kinds({17}), kDensityB, kSuffix, false},
    // Print density: SW3-5 to SW3-8.
    {3, 5, 4, Kinds({6}), kDensityC, kSuffix, false},
    {3, 5, 4, Kinds({1, 3, 4, 7, 8, 12, 13, 15}), kDensityD, kSuffix, false},
    {3, 5, 4, Kinds({22}), kDensityE, kSuffix, false},
    // Print density: SW3-5 to SW3-7.
    {3, 5, 3, Kinds({9, 11}), kDensityF, kValue, false},
    {3, 5, 3, Kinds({10, 14, 20, 21}), kDensityG, kValue, true},
    // Barcode height, line space and line feed reductions.
    {4, 2, 2, kEveryModel, kReduce, kSuffix, false},
    {4, 4, 2, kEveryModel, kReduce, kSuffix, false},
    {4, 6, 2, kEveryModel, kReduce, kSuffix, false},
    // Print density and speed: SW5-2, SW5-3.
    {5, 2, 2, Kinds({18, 19}), kFeedSpeed, kSuffix, false},
    // Paper feed back: SW6-3, SW6-4.
    {6, 3, 2, Kinds({21}), kFeedBack, kSuffix, false},
});

}  // namespace

bool CombinedSetting::HasMember(int switchIndex) const {
  const int first = SwitchIndex(bank, firstSwitch);
  return switchIndex >= first && switchIndex < first + memberCount;
}

std::span<const CombinedSetting> CombinedSettings() { return kSettings; }

const CombinedSetting* CombinedSettingOf(ModelKind kind, int switchIndex) {
  const auto it = std::find_if(kSettings.begin(), kSettings.end(), [&](const CombinedSetting& s) {
    return s.AppliesTo(kind) && s.HasMember(switchIndex);
  });
  return it == kSettings.end() ? nullptr : &*it;
}

std::optional<int> MembersValue(const SwitchStates& states, int bank, int firstSwitch, int count) {
  int value = 0;
  for (int member = 0; member < count; ++member) {
    const int state = states[SwitchIndex(bank, firstSwitch + member)];
    if (state != kStateOn && state != kStateOff) return std::nullopt;
    value += state << member;
  }
  return value;
}

std::string_view CombinedValueText(const CombinedSetting& setting, const SwitchStates& states) {
  const std::optional<int> value = MembersValue(states, setting.bank, setting.firstSwitch, setting.memberCount);
  if (!value || *value >= static_cast<int>(setting.values.size())) return {};
  return setting.values[static_cast<std::size_t>(*value)];
}

}  // namespace catalog
