#pragma once

#include <string_view>

namespace protocol {

// Reads a number the way the C library's atol does: leading blanks skipped, an
// optional sign, then digits up to the first non-digit; no digits gives 0.
// Used for reply values, the TCP port box, COM port numbers and modelno.dat.
// Values beyond the range of long saturate instead of overflowing.
long LeadingNumber(std::string_view text);

}  // namespace protocol
