#pragma once

#include <string>
#include <string_view>

namespace catalog {

// The UTF-8 text to show for a stored caption (8-bit bytes): the Big5
// quotation marks A1 A7 and A1 A8 become U+201C and U+201D, every other byte
// is read as Latin-1.
std::string CaptionDisplayText(std::string_view caption);

}  // namespace catalog
