#pragma once

// How the simulator shows what it receives: hex bytes with their meaning,
// and printed pages as readable text.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sim/frame_parser.h"
#include "sim/printer_state.h"

namespace sim {

// "1D 49 43"
std::string HexBytes(std::span<const std::uint8_t> bytes);
// Printable ASCII as it is, every other byte as '.'; a line end is dropped.
std::string PrintableText(std::span<const std::uint8_t> bytes);
// What a frame asks the printer to do, e.g. "write bank 2 = 5".
std::string DescribeFrame(const ParsedFrame& frame);
// The name of what an information query asks for, e.g. "hours powered".
std::string InfoName(std::uint8_t n);
// The self-test page the printer prints, one text line per printed line.
std::vector<std::string> SelfTestPage(const PrinterState& state);

}  // namespace sim
