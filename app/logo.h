#pragma once

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRectF>
#include <QSize>

namespace app {

// Our own artwork, drawn at run time so that no image file has to travel with
// the program: the banner in the top left of the window and the window icon.
QPixmap DrawLogo(QSize size);
// A receipt printer seen from the front with a torn slip coming out of it,
// drawn into `box`: the application's icon.
void DrawPrinterGlyph(QPainter& p, QRectF box);
// That glyph alone on a transparent square of `side` pixels.
QImage DrawAppIcon(int side);
QIcon DrawWindowIcon();

}  // namespace app
