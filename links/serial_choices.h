#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "links/serial_settings.h"

namespace links {

// One line setting a user can choose for COM1 to COM4: the text shown (and
// typed on the command line) and the value the serial component takes.
template <typename Value>
struct SerialChoice {
  std::string_view text;
  Value value;
};

// The choices, in the order the window lists them; the window's buttons and
// lists and the command-line options all come from these. Data bits (8) and
// stop bits (1) are fixed, so they offer no choice.
inline constexpr std::array<SerialChoice<int>, 4> kBaudRateChoices{
    {{"9600", 9600}, {"19200", 19200}, {"38400", 38400}, {"115200", 115200}}};
inline constexpr std::array<SerialChoice<TSwHandShaking>, 2> kHandshakeChoices{
    {{"DTR/DSR", TSwHandShaking::shNone}, {"XON/XOFF", TSwHandShaking::shXonXoff}}};
inline constexpr std::array<SerialChoice<TParity>, 2> kParityChoices{
    {{"NONE", TParity::None}, {"EVEN", TParity::Even}}};

// The value of the choice at `index` of `choices`; none for an index off the list.
template <typename Value, std::size_t N>
constexpr std::optional<Value> ChoiceAt(const std::array<SerialChoice<Value>, N>& choices, int index) {
  if (index < 0 || index >= static_cast<int>(N)) return std::nullopt;
  return choices[static_cast<std::size_t>(index)].value;
}

}  // namespace links
