// Writes the application icon, drawn by the window's own code, into an icon
// theme folder: icon-export <folder> <icon name> gives
// <folder>/scalable/apps/<name>.svg and <folder>/<N>x<N>/apps/<name>.png.
// The build runs it; it is not installed.
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgGenerator>
#include <cstdio>

#include "app/logo.h"

namespace {

constexpr int kSvgSide = 64;
constexpr int kPngSides[] = {16, 22, 24, 32, 48, 64, 128, 256};

bool WriteSvg(const QString& file, const QString& name) {
  QSvgGenerator svg;
  svg.setFileName(file);
  svg.setSize(QSize(kSvgSide, kSvgSide));
  svg.setViewBox(QRect(0, 0, kSvgSide, kSvgSide));
  svg.setTitle(name);
  QPainter p;
  if (!p.begin(&svg)) return false;
  p.setRenderHint(QPainter::Antialiasing);
  app::DrawPrinterGlyph(p, QRectF(0, 0, kSvgSide, kSvgSide));
  return p.end();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <folder> <icon name>\n", argv[0]);
    return 2;
  }
  QGuiApplication application(argc, argv);
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  const QString name = QString::fromLocal8Bit(argv[2]);

  const QString scalable = QStringLiteral("scalable/apps");
  if (!folder.mkpath(scalable) || !WriteSvg(folder.filePath(scalable + "/" + name + ".svg"), name)) {
    std::fprintf(stderr, "icon-export: cannot write the SVG icon in %s\n", argv[1]);
    return 1;
  }
  for (int side : kPngSides) {
    const QString sized = QStringLiteral("%1x%1/apps").arg(side);
    if (!folder.mkpath(sized) || !app::DrawAppIcon(side).save(folder.filePath(sized + "/" + name + ".png"), "PNG")) {
      std::fprintf(stderr, "icon-export: cannot write the %dx%d icon in %s\n", side, side, argv[1]);
      return 1;
    }
  }
  return 0;
}
