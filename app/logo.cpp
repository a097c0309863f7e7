#include "app/logo.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace app {

namespace {

const QColor kInk(0x1d, 0x3b, 0x5c);
const QColor kAccent(0xe8, 0x8a, 0x1a);

}  // namespace

void DrawPrinterGlyph(QPainter& p, QRectF box) {
  const qreal w = box.width();
  const qreal h = box.height();
  QPainterPath slip;
  const qreal slipLeft = box.left() + w * 0.30;
  const qreal slipRight = box.left() + w * 0.70;
  slip.moveTo(slipLeft, box.top() + h * 0.45);
  slip.lineTo(slipLeft, box.top() + h * 0.05);
  const int teeth = 4;
  for (int i = 1; i <= teeth * 2; ++i) {
    const qreal x = slipLeft + (slipRight - slipLeft) * i / (teeth * 2);
    slip.lineTo(x, box.top() + h * (i % 2 == 1 ? 0.0 : 0.05));
  }
  slip.lineTo(slipRight, box.top() + h * 0.45);
  slip.closeSubpath();
  p.setPen(QPen(kInk, qMax<qreal>(1.0, w / 40)));
  p.setBrush(Qt::white);
  p.drawPath(slip);
  p.setPen(QPen(kInk.lighter(160), qMax<qreal>(1.0, w / 50)));
  for (int line = 0; line < 3; ++line) {
    const qreal y = box.top() + h * (0.14 + 0.09 * line);
    p.drawLine(QPointF(slipLeft + w * 0.06, y), QPointF(slipRight - w * 0.06, y));
  }

  const QRectF body(box.left() + w * 0.05, box.top() + h * 0.40, w * 0.90, h * 0.52);
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  p.drawRoundedRect(body, w * 0.10, w * 0.10);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(slipLeft - w * 0.04, body.top() + h * 0.08, slipRight - slipLeft + w * 0.08, h * 0.05));
  p.setBrush(kAccent);
  p.drawEllipse(QPointF(body.right() - w * 0.16, body.bottom() - h * 0.14), w * 0.06, w * 0.06);
}

QPixmap DrawLogo(QSize size) {
  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF area(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
  QLinearGradient background(area.topLeft(), area.bottomRight());
  background.setColorAt(0.0, QColor(0xf4, 0xf8, 0xfc));
  background.setColorAt(1.0, QColor(0xd6, 0xe4, 0xf2));
  p.setPen(QPen(kInk.lighter(150), 1.0));
  p.setBrush(background);
  p.drawRoundedRect(area, 8, 8);

  const qreal glyph = size.height() * 0.72;
  DrawPrinterGlyph(p, QRectF(size.height() * 0.16, (size.height() - glyph) / 2, glyph, glyph));

  const qreal textLeft = size.height() * 0.16 + glyph + size.height() * 0.16;
  const QRectF textArea(textLeft, 0, size.width() - textLeft - 8, size.height());
  QFont name(QStringLiteral("DejaVu Sans"));
  name.setBold(true);
  name.setPixelSize(qRound(size.height() * 0.36));
  name.setLetterSpacing(QFont::PercentageSpacing, 108);
  p.setFont(name);
  p.setPen(kInk);
  p.drawText(textArea.adjusted(0, size.height() * 0.10, 0, 0), Qt::AlignLeft | Qt::AlignTop,
             QStringLiteral("NORVANE"));
  p.setPen(QPen(kAccent, 2.0));
  const qreal rule = size.height() * 0.60;
  p.drawLine(QPointF(textLeft, rule), QPointF(textArea.right(), rule));
  QFont tagline(QStringLiteral("DejaVu Sans"));
  tagline.setPixelSize(qRound(size.height() * 0.17));
  p.setFont(tagline);
  p.setPen(kInk);
  p.drawText(textArea.adjusted(0, rule + 3, 0, 0), Qt::AlignLeft | Qt::AlignTop,
             QStringLiteral("Software Switch Utility"));
  return pixmap;
}

QImage DrawAppIcon(int side) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  DrawPrinterGlyph(p, QRectF(0, 0, side, side));
  p.end();
  return image;
}

QIcon DrawWindowIcon() {
  QIcon icon;
  for (int side : {16, 32, 48, 64}) icon.addPixmap(QPixmap::fromImage(DrawAppIcon(side)));
  return icon;
}

}  // namespace app
