// Opens the framed main window on the display Qt is given and prints where
// it lies, in the screen's logical pixels, one "what x y width height" line
// each: the screen's available area, the frame, the client area's viewport,
// the frame's natural size, and every button once scrolled into view; then whether the scroll bars
// show, and "done". The screen tests run it on virtual screens of several
// sizes and scales.
#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "app/form2.h"
#include "app/main_window.h"

namespace {

class PrintedMessages : public links::MessageSink {
 public:
  void Show(const links::MessageBox& box) override { std::fprintf(stderr, "box: %s\n", box.text.c_str()); }
};

void Print(const char* what, const QRect& r) {
  std::printf("%s %d %d %d %d\n", what, r.x(), r.y(), r.width(), r.height());
}

QRect Global(const QWidget* widget) { return {widget->mapToGlobal(QPoint(0, 0)), widget->size()}; }

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QTemporaryDir scratch;
  if (!scratch.isValid()) return 2;
  PrintedMessages messages;
  links::StderrTraceSink trace;
  const std::filesystem::path folder = scratch.path().toStdString();
  app::TForm2 form(folder, messages, trace, links::Pacing(), folder / "ports");
  app::MainWindow frame(form);
  frame.show();
  if (!QTest::qWaitForWindowExposed(&frame)) return 3;
  // The frame settles its place once shown (a queued call), then the X
  // server confirms it; a frame that stays put is fine too.
  const QRect shown = frame.frameGeometry();
  (void)QTest::qWaitFor([&] { return frame.frameGeometry() != shown; }, 300);

  Print("screen", frame.screen()->availableGeometry());
  Print("frame", frame.frameGeometry());
  Print("natural", QRect(QPoint(), frame.NaturalSize()));
  const app::FormComponents& c = form.Components();
  for (QPushButton* button : {c.BTN_ReadSW, c.BTN_WriteSW, c.BTN_SelfTest, c.BTN_FontTest, c.BTN_Exit}) {
    frame.ClientArea()->ensureWidgetVisible(button, 0, 0);
    QCoreApplication::processEvents();
    Print(("viewport-" + button->objectName()).toLatin1().constData(), Global(frame.ClientArea()->viewport()));
    Print(button->objectName().toLatin1().constData(), Global(button));
  }
  std::printf("scrollbars %d %d\n", frame.ClientArea()->horizontalScrollBar()->isVisible() ? 1 : 0,
              frame.ClientArea()->verticalScrollBar()->isVisible() ? 1 : 0);
  std::printf("done\n");
  std::fflush(stdout);
  return 0;
}
