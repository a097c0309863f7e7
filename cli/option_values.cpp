#include "cli/option_values.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "catalog/language_settings.h"
#include "catalog/switch_ids.h"

namespace cli {

namespace {

constexpr int kHighestComPort = 20;

bool SameLetters(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

}  // namespace

std::optional<std::string> PortItem(std::string_view text) {
  if (SameLetters(text, "TCP/IP")) return "TCP/IP";
  if (SameLetters(text, "USB")) return "USB";
  if (text.size() > 3 && SameLetters(text.substr(0, 3), "COM")) {
    const auto number = links::PlainDecimal(text.substr(3), 2);
    if (number && *number >= 1 && *number <= kHighestComPort) return "COM" + std::to_string(*number);
  }
  return std::nullopt;
}

std::optional<double> PaceScale(const std::string& text) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  if (value <= 0.0 || value > 1.0) return std::nullopt;
  return value;
}

std::optional<int> ItemIndex(std::string_view text, std::initializer_list<std::string_view> items) {
  int index = 0;
  for (std::string_view item : items) {
    if (SameLetters(text, item)) return index;
    ++index;
  }
  return std::nullopt;
}

std::optional<bool> OnOff(std::string_view text) {
  const auto index = ItemIndex(text, {"ON", "OFF"});
  if (!index) return std::nullopt;
  return *index == 0;
}

std::optional<SwitchSetting> ParseSwitchSetting(std::string_view text) {
  // SWb-s=STATE: two letters, one digit, a hyphen, one digit, '='.
  if (text.size() < 7 || !SameLetters(text.substr(0, 2), "SW") || text[3] != '-' || text[5] != '=') {
    return std::nullopt;
  }
  const auto bank = Decimal(text.substr(2, 1), 1);
  const auto sw = Decimal(text.substr(4, 1), 1);
  const auto on = OnOff(text.substr(6));
  if (!bank || !sw || !on || *bank < 1 || *bank > catalog::kBankCount || *sw < 1 ||
      *sw > catalog::kSwitchesPerBank) {
    return std::nullopt;
  }
  return SwitchSetting{static_cast<int>(*bank), static_cast<int>(*sw), *on};
}

std::optional<int> CodePageNumber(std::string_view text) {
  const auto number = links::PlainDecimal(text, 2);
  if (!number) return std::nullopt;
  if (catalog::CodePageEntry(*number) == catalog::kNoEntry) return std::nullopt;
  return static_cast<int>(*number);
}

std::optional<int> CharacterSetNumber(std::string_view text) {
  const auto number = links::PlainDecimal(text, 2);
  if (!number || catalog::ShowInternationalCharSet(*number) == catalog::kNoEntry) return std::nullopt;
  return static_cast<int>(*number);
}

}  // namespace cli
