#pragma once

#include <string>

#include "protocol/command_codec.h"

namespace protocol {

// What a frame of a write is, for the user: "unlock", "code page 17",
// "SW3 = 1", "lock"; the bytes in hex for any other frame.
std::string FrameName(const Frame& frame);

}  // namespace protocol
