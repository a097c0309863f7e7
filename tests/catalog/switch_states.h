#pragma once

#include <initializer_list>
#include <utility>

#include "catalog/switch_ids.h"

namespace catalog_test {

inline constexpr int ON = catalog::kStateOn;
inline constexpr int OFF = catalog::kStateOff;

// States with every group unselected except the ((bank, switch), state) given.
inline catalog::SwitchStates States(std::initializer_list<std::pair<std::pair<int, int>, int>> set) {
  catalog::SwitchStates states = catalog::NoSelections();
  for (const auto& [id, state] : set) states[catalog::SwitchIndex(id.first, id.second)] = state;
  return states;
}

}  // namespace catalog_test
