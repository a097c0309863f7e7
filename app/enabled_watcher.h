#pragma once

#include <QEvent>
#include <QObject>
#include <functional>
#include <initializer_list>
#include <utility>

namespace app {

// Calls `changed` whenever one of the watched widgets is enabled or disabled
// (buttons have no signal for it).
class EnabledWatcher : public QObject {
 public:
  EnabledWatcher(QObject* parent, std::initializer_list<QObject*> watched, std::function<void()> changed)
      : QObject(parent), changed_(std::move(changed)) {
    for (QObject* object : watched) object->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::EnabledChange) changed_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> changed_;
};

}  // namespace app
