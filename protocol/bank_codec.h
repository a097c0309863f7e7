#pragma once

// Switch banks: the reply slot a bank query fills, and the eight switch
// states of a bank. Switch SWb-k is bit k-1 of the bank value; a set bit is
// the switch's OFF state.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "protocol/command_codec.h"

namespace protocol {

// One slot of the reply buffer: the reply to a bank query as received, '_',
// the decimal digits of the value, 0x00 fill. The slot is 8 bytes; a reply
// that fills it has no 0x00 and its text runs to the slot's end.
inline constexpr std::size_t kBankSlotSize = 8;
using BankSlot = std::array<std::uint8_t, kBankSlotSize>;
using SwitchReplyBuffer = std::array<BankSlot, kBankCount>;

// A switch's state is the item index of its radio group (the catalog's
// kStateOn and kStateOff).
inline constexpr int kSwitchNone = -1;
inline constexpr int kSwitchOn = 0;
inline constexpr int kSwitchOff = 1;
inline constexpr int kSwitchesPerBank = 8;
// [k-1] holds the state of SWb-k.
using BankSwitches = std::array<int, kSwitchesPerBank>;

// A slot whose first byte is not '_' (the bank did not answer) gets the five
// bytes "_255" and 0x00, so the bank shows all switches OFF; the slot's last
// three bytes keep what they held. Returns whether the slot was replaced.
bool MarkMissingBankReply(BankSlot& slot);

// The number in the slot's text after its first byte, read as atol reads it
// (no digits give 0).
long BankSlotValue(const BankSlot& slot);

// Marks a missing reply as above, then reads the value: 0..255 gives the
// eight states (OFF where the bit is set); any other value gives no answer,
// and the bank's switches stay as they are.
std::optional<BankSwitches> DecodeBank(BankSlot& slot);

// The bank value of eight switch states: the sum of the weights of the
// switches that are OFF. ON and no selection add nothing.
int EncodeBank(const BankSwitches& states);

// The eight states of a bank value 0..255: OFF where the bit is set.
BankSwitches SwitchesOfBank(int value);
// The state of SWb-`switchNo` (1..8) in a bank value.
int SwitchOfBank(int value, int switchNo);
// The bank value with SWb-`switchNo` (1..8) turned ON or OFF.
int WithSwitch(int value, int switchNo, bool on);

}  // namespace protocol
