#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace links {

// One USB product of the maker, in the order discovery tries them.
struct UsbProduct {
  std::string_view productId;  // four lowercase hex digits
  std::string_view model;
  // The model kind the row asks for and then sets; 0 for a row that takes the
  // printer whatever model was chosen and leaves the kind to recognition.
  std::uint8_t modelKind;
};

// Rows are tried in this order and the first accepted one wins, so a product
// whose row names a model is only used when that model was chosen.
inline constexpr std::array<UsbProduct, 24> kUsbProducts{{
    {"0376", "VQ15_USB", 16},
    {"03d0", "KR-6500K", 14},
    {"03b0", "VQ13_USB", 17},
    {"0300", "KR-5403", 15},
    {"0359", "KR-5402", 12},
    {"0342", "KR-5400E", 13},
    {"0378", "KR-4200", 6},
    {"037c", "KR-5500", 9},
    {"0384", "KR-4200X", 10},
    {"0354", "KR-5502", 11},
    {"3330", "KR-6000", 4},
    {"0338", "KR-5400", 3},
    {"036b", "ZN7_USB", 0},
    {"0369", "KR-3100", 1},
    {"0353", "KR-2200F", 0},
    {"036c", "ZN7_USB", 0},
    {"036e", "VQ1_USB", 0},
    {"036f", "VQ9_USB", 0},
    {"0340", "LD5", 7},
    {"037e", "KR-2800", 0},
    {"037a", "LD310", 0},
    {"0380", "LD420", 8},
    {"0306", "KR-4500", 21},
    {"0309", "KR-5406", 22},
}};

}  // namespace links
