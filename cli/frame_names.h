#pragma once

#include <string>

#include "operations/command_codec.h"

namespace cli {

// What a frame of a write is, for the user: "unlock", "code page 17",
// "SW3 = 1", "lock"; the bytes in hex for any other frame.
std::string FrameName(const operations::Frame& frame);

}  // namespace cli
