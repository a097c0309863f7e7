#include "app/form_builders.h"

namespace app {

QLabel* PlaceLabel(QWidget* parent, const char* name, const QString& text, QPoint at) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->move(at);
  label->adjustSize();
  return label;
}

QLineEdit* PlaceInfoBox(QWidget* parent, const char* name, const QString& label, QRect geometry) {
  auto* box = Place<QLineEdit>(parent, name, geometry);
  box->setReadOnly(true);
  box->setAccessibleName(label.trimmed());
  auto* caption = new QLabel(label, box->parentWidget());
  caption->setObjectName(QStringLiteral("Label_") + QString::fromLatin1(name).section('_', 1));
  caption->adjustSize();
  caption->move(geometry.left() - 8 - caption->width(), geometry.center().y() - caption->height() / 2);
  caption->setBuddy(box);
  return box;
}

}  // namespace app
