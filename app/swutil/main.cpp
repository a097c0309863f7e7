#include <QApplication>
#include <filesystem>

#include "app/close_on_signals.h"
#include "app/form2.h"
#include "app/guarded_application.h"
#include "app/qt_message_sink.h"
#include "links/com_port_names.h"

int main(int argc, char** argv) {
  app::QtMessageSink messages;
  app::GuardedApplication application(argc, argv, messages);
  return application.RunGuarded([&] {
    links::StderrTraceSink trace;
    app::TForm2 form(std::filesystem::current_path(), messages, trace, links::Pacing(),
                     links::DefaultPortMapFolder());
    app::CloseOnSignals closeOnSignals(form);
    form.show();
    return QApplication::exec();
  });
}
