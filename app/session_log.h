#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <vector>

namespace app {

// Everything the window did since it opened, each line with its time: the
// operation log of every read and write (which "Log History" shows only for
// the last one) and every confirmation (saves, loads, test prints,
// Disconnect). Nothing is ever removed from it.
class SessionLog : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  void Add(const QString& text);
  // "14:02:17  Read Model Name = KR-5400", one line each.
  QString Text() const;

 signals:
  void Added(const QString& line);

 private:
  std::vector<QString> lines_;
};

}  // namespace app
