#pragma once

#include <QString>
#include <string_view>

namespace app {

// How an 8-bit text from the printer or the caption tables is shown.
QString DisplayText(std::string_view bytes);

}  // namespace app
