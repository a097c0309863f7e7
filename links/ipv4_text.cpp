#include "links/ipv4_text.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace links {

std::optional<long> Decimal(std::string_view text, std::size_t maxDigits) {
  const bool digits = !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
  if (!digits || text.size() > maxDigits) return std::nullopt;
  long value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return value;
}

std::optional<long> PlainDecimal(std::string_view text, std::size_t maxDigits) {
  if (text.size() > 1 && text[0] == '0') return std::nullopt;
  return Decimal(text, maxDigits);
}

std::optional<std::uint32_t> Ipv4(std::string_view text) {
  std::uint32_t address = 0;
  for (int field = 0; field < 4; ++field) {
    const std::size_t dot = text.find('.');
    const std::string_view part = field < 3 ? text.substr(0, dot) : text;
    if (field < 3 && dot == std::string_view::npos) return std::nullopt;
    const auto value = PlainDecimal(part, 3);
    if (!value || *value > 255) return std::nullopt;
    address = (address << 8) | static_cast<std::uint32_t>(*value);
    if (field < 3) text.remove_prefix(dot + 1);
  }
  return address;
}

Ipv4Range ParseRange(std::string_view text) {
  const std::size_t slash = text.find('/');
  const auto address = Ipv4(text.substr(0, slash));
  const auto prefix = slash == std::string_view::npos ? std::nullopt : Decimal(text.substr(slash + 1), 2);
  if (!address || !prefix || *prefix > 32) {
    throw std::invalid_argument("a range is A.B.C.D/NN with NN from 16 to 32, not \"" + std::string(text) + "\"");
  }
  if (*prefix < kWidestScanPrefix) {
    throw std::invalid_argument("the range " + std::string(text) + " is larger than /16; scan it in parts of /16 at most");
  }
  const std::uint32_t count = std::uint32_t{1} << (32 - *prefix);
  return Ipv4Range{*address & ~(count - 1), count};
}

}  // namespace links
