#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace app {

class SessionLog;
class SettingsFileChooser;

// File > Session Log...: the session's log, to read, select and copy, with
// Copy All and Save... (a text file). It follows the log while open.
class SessionLogDialog : public QDialog {
  Q_OBJECT

 public:
  SessionLogDialog(const SessionLog& log, SettingsFileChooser& chooser, QWidget* parent);

  QString Text() const;
  void CopyAll();
  // Writes the log to a file the chooser names; a status line says how it went.
  void Save();

 signals:
  void StatusMessage(const QString& text);

 private:
  const SessionLog& log_;
  SettingsFileChooser& chooser_;
  QPlainTextEdit* view_;
};

}  // namespace app
