/*
 * Converts a bank's reply slot to switch states and back, lowest bit first, a set bit meaning off.
 */
#include "operations/bank_codec.h"

#include <algorithm>

#include "links/leading_number.h"

namespace operations {

bool MarkMissingBankReply(BankSlot& slot) {
  if (slot[0] == kReplyHeader) return false;
  constexpr std::uint8_t kAllOff[] = {kReplyHeader, '2', '5', '5', 0x00};
  std::copy(std::begin(kAllOff), std::end(kAllOff), slot.begin());
  return true;
}

long BankSlotValue(const BankSlot& slot) { return links::LeadingNumber(ReplyText(slot)); }

std::optional<BankSwitches> DecodeBank(BankSlot& slot) {
  // This overwrites an unanswered slot, so callers must test slot[0] before decoding.
  MarkMissingBankReply(slot);
  const long value = BankSlotValue(slot);
  if (value < 0 || value > 255) return std::nullopt;
  BankSwitches states{};
  // Value 5 (binary 101) sets states 0 and 2 off, the rest on.
  for (int k = 0; k < kSwitchesPerBank; ++k) states[k] = (value >> k) & 1 ? kSwitchOff : kSwitchOn;
  return states;
}

int EncodeBank(const BankSwitches& states) {
  int value = 0;
  for (int k = 0; k < kSwitchesPerBank; ++k) {
    if (states[k] == kSwitchOff) value |= 1 << k;
  }
  return value;
}

}  // namespace operations
