#pragma once

#include <string>
#include <string_view>

namespace catalog {

// A JSON string. With `bytes`, every byte stands for the code point of the
// same number (U+0000 to U+00FF), so stored 8-bit texts read back exactly;
// otherwise the text is UTF-8 and goes out as it is. Either way every control
// character (C0, DEL and C1) is escaped: the document may be read on a
// terminal, which would take them as commands.
std::string JsonString(std::string_view text, bool bytes);

// A stored caption as {"raw": its bytes, "text": the text shown}.
std::string CaptionJson(std::string_view caption);

}  // namespace catalog
