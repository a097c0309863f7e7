#include "app/guarded_application.h"

#include <QStyle>
#include <QStyleFactory>

#include "app/form2.h"
#include "app/logo.h"

namespace app {

void ShowException(links::MessageSink& messages, std::exception_ptr error) {
  links::MessageBox box;
  box.caption = kApplicationTitle;
  box.icon = links::MessageBox::Icon::Error;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    box.text = e.what();
  } catch (...) {
    box.text = "Unknown error";
  }
  messages.Show(box);
}

GuardedApplication::GuardedApplication(int& argc, char** argv, links::MessageSink& messages)
    : QApplication(argc, argv), messages_(messages) {
  // The application name, not the display name: Qt would append a display
  // name to every window title.
  setApplicationName(QString::fromLatin1(kApplicationTitle));
  setWindowIcon(DrawWindowIcon());
  // The window's places and sizes are made for group boxes whose caption sits
  // on the frame line, as this style draws them.
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) setStyle(style);
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowException(messages_, std::current_exception());
    return false;
  }
}

int GuardedApplication::RunGuarded(const std::function<int()>& body) {
  try {
    return body();
  } catch (...) {
    ShowException(messages_, std::current_exception());
    return 1;
  }
}

}  // namespace app
