#pragma once

#include <string>
#include <string_view>

namespace catalog {

// A text as it may be written to a terminal, where control characters would
// be taken as commands (ESC [ 2 J clears the screen). Texts from outside the
// program (a printer's replies, command-line arguments) go through it before
// they are shown:
// - C0 controls and DEL are written out as \xHH;
// - the C1 controls U+0080 to U+009F (UTF-8 C2 80 to C2 9F) as \u00HH;
// - a byte that is not part of well-formed UTF-8 as \xHH (an 8-bit terminal
//   takes 0x9B alone as the one-byte CSI);
// - everything else, well-formed UTF-8 included, as it is.
std::string TerminalSafe(std::string_view text);

}  // namespace catalog
