#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "links/ipv4_text.h"

namespace cli {

// Checks of the values typed on the command line. Each gives nothing for a
// text it does not take; the caller says why.

// The port list item a PORT argument names, whatever its letter case:
// "TCP/IP", "USB", "COM1" .. "COM20".
std::optional<std::string> PortItem(std::string_view text);

// Addresses and plain numbers, as the links parse them.
using links::Decimal;
using links::Ipv4;

// A number above 0 and at most 1.
std::optional<double> PaceScale(const std::string& text);

// The index of `text` among `items`, whatever its letter case.
std::optional<int> ItemIndex(std::string_view text, std::initializer_list<std::string_view> items);

// "SWb-s=ON" or "SWb-s=OFF" (any letter case), bank 1..6, switch 1..8.
struct SwitchSetting {
  int bank = 0;
  int switchNo = 0;
  bool on = false;
};
std::optional<SwitchSetting> ParseSwitchSetting(std::string_view text);

// ON or OFF, any letter case.
std::optional<bool> OnOff(std::string_view text);

// A code page number the code page list has an entry for.
std::optional<int> CodePageNumber(std::string_view text);
// A character set number the character set list has an entry for.
std::optional<int> CharacterSetNumber(std::string_view text);

}  // namespace cli
