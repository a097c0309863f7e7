#pragma once

#include <QString>
#include <string_view>

namespace app {

// How an 8-bit text from the printer or the caption tables is shown: byte for
// byte as Latin-1, except the Big5 quotation marks, which become “ and ”.
QString DisplayText(std::string_view bytes);

}  // namespace app
