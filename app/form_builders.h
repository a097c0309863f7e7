#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QRect>
#include <QString>
#include <QWidget>

namespace app {

// Creates a child control with its name and place, the way the window's
// layout gives them: left, top, width, height within the parent.
template <class Widget, class... Args>
Widget* Place(QWidget* parent, const char* name, QRect geometry, Args&&... args) {
  auto* widget = new Widget(std::forward<Args>(args)..., parent);
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(geometry);
  return widget;
}

// A label whose size follows its text, with its top-left corner at `at`.
QLabel* PlaceLabel(QWidget* parent, const char* name, const QString& text, QPoint at);

// A read-only box with its label just left of it, vertically centred on it.
// The label's text is the box's accessible name.
QLineEdit* PlaceInfoBox(QWidget* parent, const char* name, const QString& label, QRect geometry);

}  // namespace app
