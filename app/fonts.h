#pragma once

#include <QFont>

namespace app {

// The window's faces at their pixel sizes. Where a named face is not installed
// Qt falls back along the list to a close sans-serif of similar width.
QFont SansSerifFont(int pixelSize);  // "MS Sans Serif"
QFont CalibriFont(int pixelSize);    // "Calibri" (the tab control)

}  // namespace app
