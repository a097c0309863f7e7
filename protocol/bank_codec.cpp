/*
 * Reads a bank's reply slot into eight switch states and turns such states back into a bank value,
 * with DecodeBank repairing the slot in place before it parses the number and expands its bits.
 */
#include "protocol/bank_codec.h"

#include <algorithm>

#include "protocol/leading_number.h"

namespace protocol {

bool MarkMissingBankReply(BankSlot& slot) {
  if (slot[0] == kReplyHeader) return false;
  constexpr std::uint8_t kAllOff[] = {kReplyHeader, '2', '5', '5', 0x00};
  std::copy(std::begin(kAllOff), std::end(kAllOff), slot.begin());
  return true;
}

long BankSlotValue(const BankSlot& slot) { return LeadingNumber(ReplyText(slot)); }

std::optional<BankSwitches> DecodeBank(BankSlot& slot) {
  MarkMissingBankReply(slot);
  const long value = BankSlotValue(slot);
  if (value < 0 || value > 255) return std::nullopt;
  return SwitchesOfBank(static_cast<int>(value));
}

BankSwitches SwitchesOfBank(int value) {
  BankSwitches states{};
  for (int k = 0; k < kSwitchesPerBank; ++k) states[k] = SwitchOfBank(value, k + 1);
  return states;
}

// Value 5 is binary 101, so switches 1 and 3 are OFF and the other six ON.
int SwitchOfBank(int value, int switchNo) { return (value >> (switchNo - 1)) & 1 ? kSwitchOff : kSwitchOn; }

int WithSwitch(int value, int switchNo, bool on) {
  const int bit = 1 << (switchNo - 1);
  return on ? (value & ~bit) : (value | bit);
}

int EncodeBank(const BankSwitches& states) {
  int value = 0;
  for (int k = 0; k < kSwitchesPerBank; ++k) {
    // kSwitchNone is encoded like ON, so it comes back as ON after a decode.
    if (states[k] == kSwitchOff) value |= 1 << k;
  }
  return value;
}

}  // namespace protocol
