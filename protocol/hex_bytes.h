#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace protocol {

// Bytes as upper-case hex pairs with one blank between them: "1D 49 43".
std::string HexBytes(std::span<const std::uint8_t> bytes);

}  // namespace protocol
