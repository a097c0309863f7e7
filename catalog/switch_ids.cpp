/*
 * Builds a switch's display name from its index: 20 gives "SW3-5".
 */
#include "catalog/switch_ids.h"

namespace catalog {

std::string SwitchName(int index) {
  return "SW" + std::to_string(BankOf(index)) + "-" + std::to_string(SwitchOf(index));
}

}  // namespace catalog
