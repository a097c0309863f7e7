#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace links {

// A decimal number of at most `maxDigits` digits, no sign, no blanks.
std::optional<long> Decimal(std::string_view text, std::size_t maxDigits);
// The same without leading zeros ("0" itself is one).
std::optional<long> PlainDecimal(std::string_view text, std::size_t maxDigits);

// Four decimal fields 0..255 joined by dots, first field in the top byte;
// nothing is looked up.
std::optional<std::uint32_t> Ipv4(std::string_view text);

// Every address of an IPv4 range "A.B.C.D/NN", in order, the network and
// broadcast addresses included. Ranges larger than /16 are refused.
inline constexpr int kWidestScanPrefix = 16;
struct Ipv4Range {
  std::uint32_t first = 0;
  std::uint32_t count = 0;
};
// Throws std::invalid_argument for a text that is not a range or one larger than /16.
Ipv4Range ParseRange(std::string_view text);

}  // namespace links
