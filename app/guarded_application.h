#pragma once

#include <QApplication>
#include <exception>
#include <functional>

#include "links/platform_sinks.h"

namespace app {

// Shows an exception that nothing else caught as an error box titled with the
// application's name, the way the program reports a fault it cannot handle.
void ShowException(links::MessageSink& messages, std::exception_ptr error);

// The application object of the program: titled "Norvane Software Switch
// Utility"; an exception escaping an event handler is shown in a box and the
// program goes on, as does one escaping `body` of RunGuarded, which then ends.
class GuardedApplication : public QApplication {
 public:
  GuardedApplication(int& argc, char** argv, links::MessageSink& messages);

  bool notify(QObject* receiver, QEvent* event) override;
  int RunGuarded(const std::function<int()>& body);

 private:
  links::MessageSink& messages_;
};

}  // namespace app
