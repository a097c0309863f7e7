#include "app/session_log.h"

namespace app {

void SessionLog::Add(const QString& text) {
  const QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + "  " + text;
  lines_.push_back(line);
  emit Added(line);
}

QString SessionLog::Text() const {
  QString text;
  for (const QString& line : lines_) text += line + '\n';
  return text;
}

}  // namespace app
