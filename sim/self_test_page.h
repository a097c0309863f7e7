#pragma once

#include <string>
#include <vector>

#include "sim/printer_state.h"

namespace sim {

// The self-test page the printer prints, one text line per printed line.
std::vector<std::string> SelfTestPage(const PrinterState& state);

}  // namespace sim
