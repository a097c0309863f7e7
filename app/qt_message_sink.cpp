#include "app/qt_message_sink.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace app {

namespace {

QMessageBox::Icon IconOf(links::MessageBox::Icon icon) {
  switch (icon) {
    case links::MessageBox::Icon::Information:
      return QMessageBox::Information;
    case links::MessageBox::Icon::Warning:
      return QMessageBox::Warning;
    case links::MessageBox::Icon::Error:
      return QMessageBox::Critical;
    case links::MessageBox::Icon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

void ShowNow(const links::MessageBox& box) {
  QMessageBox dialog(IconOf(box.icon), QString::fromStdString(box.caption), QString::fromStdString(box.text),
                     QMessageBox::Ok);
  // A box may quote a printer's reply or a file's text: shown as it is, never
  // taken as rich text.
  dialog.setTextFormat(Qt::PlainText);
  dialog.exec();
}

}  // namespace

void QtMessageSink::Show(const links::MessageBox& box) {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr || QThread::currentThread() == application->thread()) {
    ShowNow(box);
    return;
  }
  QMetaObject::invokeMethod(application, [&box] { ShowNow(box); }, Qt::BlockingQueuedConnection);
}

}  // namespace app
