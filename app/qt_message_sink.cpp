#include "app/qt_message_sink.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <optional>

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

// Shows the box, with Cancel when `preset` is given; the answer.
links::MessageSink::Answer ShowNow(const links::MessageBox& box, std::optional<links::MessageSink::Answer> preset) {
  using Answer = links::MessageSink::Answer;
  QMessageBox dialog(IconOf(box.icon), QString::fromStdString(box.caption), QString::fromStdString(box.text),
                     preset ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok);
  // A box may quote a printer's reply or a file's text: shown as it is, never
  // taken as rich text.
  dialog.setTextFormat(Qt::PlainText);
  if (preset) {
    dialog.setDefaultButton(*preset == Answer::Ok ? QMessageBox::Ok : QMessageBox::Cancel);
    dialog.setEscapeButton(QMessageBox::Cancel);
  }
  return dialog.exec() == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

links::MessageSink::Answer OnUiThread(const links::MessageBox& box,
                                      std::optional<links::MessageSink::Answer> preset) {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr || QThread::currentThread() == application->thread()) return ShowNow(box, preset);
  links::MessageSink::Answer answer = links::MessageSink::Answer::Cancel;
  QMetaObject::invokeMethod(application, [&] { answer = ShowNow(box, preset); }, Qt::BlockingQueuedConnection);
  return answer;
}

}  // namespace

void QtMessageSink::Show(const links::MessageBox& box) { OnUiThread(box, std::nullopt); }

links::MessageSink::Answer QtMessageSink::Ask(const links::MessageBox& box, Answer preset) {
  return OnUiThread(box, preset);
}

}  // namespace app
