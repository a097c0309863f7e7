#include "app/fonts.h"

#include <QFontInfo>
#include <QStringList>

namespace app {

namespace {

// The named face when it is installed; otherwise DejaVu Sans narrowed to about
// the named face's width, so that captions fit the places the layout gives them.
QFont FontOf(const QStringList& named, int fallbackStretch, int pixelSize) {
  QFont font;
  font.setFamilies(named);
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelSize);
  if (named.contains(QFontInfo(font).family(), Qt::CaseInsensitive)) return font;
  font.setFamilies({QStringLiteral("DejaVu Sans")});
  font.setStretch(fallbackStretch);
  return font;
}

}  // namespace

QFont SansSerifFont(int pixelSize) {
  return FontOf({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif")}, 88, pixelSize);
}

QFont CalibriFont(int pixelSize) {
  // Carlito has Calibri's metrics.
  return FontOf({QStringLiteral("Calibri"), QStringLiteral("Carlito")}, 78, pixelSize);
}

}  // namespace app
