// Saves a picture of the main window in its frame (menu bar and status bar)
// as it looks after start-up, for the README:
// window-shot <file.png> [tab index] [port text]. The window starts in
// a scratch folder, so the remembered model choice of the caller is neither
// read nor written.
#include <QApplication>
#include <QComboBox>
#include <QPixmap>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "app/form2.h"
#include "app/guarded_application.h"
#include "app/main_window.h"
#include "app/qt_message_sink.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: %s <file.png> [tab index] [port text]\n", argv[0]);
    return 2;
  }
  app::QtMessageSink messages;
  app::GuardedApplication application(argc, argv, messages);
  const QString target = QString::fromLocal8Bit(argv[1]);
  return application.RunGuarded([&] {
    QTemporaryDir scratch;
    if (!scratch.isValid()) throw std::runtime_error("cannot create a scratch folder");
    links::StderrTraceSink trace;
    const std::filesystem::path folder = scratch.path().toStdString();
    app::TForm2 form(folder, messages, trace, links::Pacing(), folder / "ports");
    app::MainWindow frame(form);
    frame.show();
    if (argc > 2) form.Components().PAGE_Main->setCurrentIndex(QString::fromLocal8Bit(argv[2]).toInt());
    if (argc > 3) {
      form.Components().CMB_KRPortSelection->setEditText(QString::fromLocal8Bit(argv[3]));
      form.CMB_KRPortSelectionChange();
    }
    int result = 0;
    // Let the window be mapped and painted before taking the picture.
    QTimer::singleShot(500, &frame, [&] {
      if (!frame.grab().save(target, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        result = 1;
      }
      frame.close();
    });
    QApplication::exec();
    return result;
  });
}
