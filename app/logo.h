#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace app {

// Our own artwork, drawn at run time so that no image file has to travel with
// the program: the banner in the top left of the window and the window icon.
QPixmap DrawLogo(QSize size);
QIcon DrawWindowIcon();

}  // namespace app
