#include "app/session_log_dialog.h"

#include <QClipboard>
#include <QDate>
#include <QDialogButtonBox>
#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/session_log.h"
#include "app/settings_file_chooser.h"

namespace app {

SessionLogDialog::SessionLogDialog(const SessionLog& log, SettingsFileChooser& chooser, QWidget* parent)
    : QDialog(parent), log_(log), chooser_(chooser), view_(new QPlainTextEdit(this)) {
  setObjectName(QStringLiteral("DLG_SessionLog"));
  setWindowTitle(QStringLiteral("Session Log"));
  view_->setObjectName(QStringLiteral("TXT_SessionLog"));
  view_->setReadOnly(true);
  view_->setAccessibleName(QStringLiteral("Session Log"));
  view_->setLineWrapMode(QPlainTextEdit::NoWrap);
  view_->setPlainText(log.Text());
  connect(&log, &SessionLog::Added, view_, &QPlainTextEdit::appendPlainText);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  QPushButton* copy = buttons->addButton(QStringLiteral("&Copy All"), QDialogButtonBox::ActionRole);
  copy->setObjectName(QStringLiteral("BTN_CopyAll"));
  QPushButton* save = buttons->addButton(QStringLiteral("&Save..."), QDialogButtonBox::ActionRole);
  save->setObjectName(QStringLiteral("BTN_SaveLog"));
  connect(copy, &QPushButton::clicked, this, &SessionLogDialog::CopyAll);
  connect(save, &QPushButton::clicked, this, &SessionLogDialog::Save);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(view_);
  layout->addWidget(buttons);
  resize(640, 420);
}

QString SessionLogDialog::Text() const { return view_->toPlainText(); }

void SessionLogDialog::CopyAll() { QGuiApplication::clipboard()->setText(log_.Text()); }

void SessionLogDialog::Save() {
  const std::string name = "swutil-log_" + QDate::currentDate().toString(Qt::ISODate).toStdString() + ".txt";
  const auto path = chooser_.OtherSavePath(this, QStringLiteral("Save Session Log"), name,
                                           QStringLiteral("Text files (*.txt)"), QStringLiteral("txt"));
  if (!path) return;
  QFile file(QString::fromStdString(path->string()));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(log_.Text().toUtf8()) < 0 ||
      !file.flush()) {
    emit StatusMessage("Not saved: " + file.errorString());
    return;
  }
  emit StatusMessage("Session log saved to " + file.fileName());
}

}  // namespace app
