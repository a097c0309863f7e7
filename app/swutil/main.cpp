#include <QApplication>
#include <QStringList>
#include <filesystem>
#include <iostream>

#include "app/close_on_signals.h"
#include "app/form2.h"
#include "app/guarded_application.h"
#include "app/main_window.h"
#include "app/qt_message_sink.h"
#include "app/window_start.h"
#include "links/com_port_names.h"

int main(int argc, char** argv) {
  // Help and a bad command line need no display: they are answered before
  // Qt opens one (which ends the program when there is none).
  QStringList given;
  for (int i = 0; i < argc; ++i) given << QString::fromLocal8Bit(argv[i]);
  if (const app::WindowStart checked = app::CheckWindowCommandLine(given);
      checked.action != app::WindowStart::Action::Open) {
    if (checked.action == app::WindowStart::Action::ShowHelp) {
      std::cout << checked.text;
    } else {
      std::cerr << "swutil: " << checked.text << '\n';
    }
    return checked.status;
  }

  app::QtMessageSink messages;
  app::GuardedApplication application(argc, argv, messages);
  // The desktop entry's name, so the desktop shows this window with the menu
  // entry's icon and name.
  QGuiApplication::setDesktopFileName(QStringLiteral(SWUTIL_APP_ID));
  return application.RunGuarded([&] {
    const app::WindowStart start = app::PlanWindowStart(QApplication::arguments(), std::filesystem::current_path());
    switch (start.action) {
      case app::WindowStart::Action::ShowHelp:
        std::cout << start.text;
        return start.status;
      case app::WindowStart::Action::Refuse:
        // Standard error too: a desktop session keeps it in its log.
        std::cerr << "swutil: " << start.text << '\n';
        messages.Show({start.text, app::kApplicationTitle, links::MessageBox::Icon::Error});
        return start.status;
      case app::WindowStart::Action::Open:
        break;
    }
    links::StderrTraceSink trace;
    app::TForm2 form(start.dataFolder, messages, trace, links::Pacing(), links::DefaultPortMapFolder());
    app::MainWindow frame(form);
    app::CloseOnSignals closeOnSignals(form);
    frame.show();
    return QApplication::exec();
  });
}
