#pragma once

#include <string>
#include <string_view>

namespace catalog {

// The UTF-8 text to show for a stored caption (8-bit bytes): the Big5
// quotation marks A1 A7 and A1 A8 become U+201C and U+201D, every other byte
// is read as Latin-1.
std::string CaptionDisplayText(std::string_view caption);

// The UTF-8 text of 8-bit bytes read as Latin-1, one character per byte: how
// the window shows the printer's own texts in its boxes.
std::string Latin1Text(std::string_view bytes);

}  // namespace catalog
