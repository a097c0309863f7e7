#pragma once

// What a received frame means, in words: how the simulated printer logs what
// it receives.

#include <cstdint>
#include <span>
#include <string>

#include "protocol/frame_parser.h"

namespace protocol {

// Printable ASCII as it is, every other byte as '.'; a line end is dropped.
std::string PrintableText(std::span<const std::uint8_t> bytes);
// What a frame asks the printer to do, e.g. "write bank 2 = 5".
std::string DescribeFrame(const ParsedFrame& frame);

}  // namespace protocol
