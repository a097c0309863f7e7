// The framed window on virtual X screens of a laptop's and a desktop's size,
// at scale factors 1, 1.5 and 2: it opens inside the screen, and every button
// can be scrolled into view. Needs Xvfb; skipped with a message without it.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <map>
#include <string>

namespace {

constexpr int kWaitMs = 30000;

// A virtual X server with one screen, on a display number it picks itself.
class VirtualScreen {
 public:
  explicit VirtualScreen(const QString& size) {
    server_.setProgram(QStandardPaths::findExecutable(QStringLiteral("Xvfb")));
    // -displayfd: it writes the display it took to standard output once ready.
    server_.setArguments({"-displayfd", "1", "-screen", "0", size + "x24", "-nolisten", "tcp", "-nolisten", "unix"});
    server_.start();
    if (!server_.waitForStarted(kWaitMs)) return;
    const QDeadlineTimer deadline(kWaitMs);
    QByteArray said;
    while (!said.contains('\n') && !deadline.hasExpired() && server_.state() == QProcess::Running) {
      server_.waitForReadyRead(100);
      said += server_.readAllStandardOutput();
    }
    if (said.contains('\n')) display_ = ":" + QString::fromLatin1(said.trimmed());
  }
  ~VirtualScreen() {
    server_.terminate();
    if (!server_.waitForFinished(kWaitMs)) server_.kill();
    server_.waitForFinished(kWaitMs);
  }
  VirtualScreen(const VirtualScreen&) = delete;
  VirtualScreen& operator=(const VirtualScreen&) = delete;

  QString Display() const { return display_; }

 private:
  QProcess server_;
  QString display_;
};

// What the probe printed: named rectangles, and the scroll bars shown.
struct Placement {
  std::map<std::string, QRect> rects;
  bool horizontalBar = false;
  bool verticalBar = false;
  bool done = false;
  std::string output;
};

Placement Probe(const QString& display, const QString& scale) {
  QProcess probe;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display);
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("QT_SCALE_FACTOR", scale);
  env.remove("WAYLAND_DISPLAY");
  probe.setProcessEnvironment(env);
  probe.start(QStringLiteral(SWUTIL_FIT_PROBE_PATH), {});
  Placement placement;
  if (!probe.waitForFinished(kWaitMs)) {
    probe.kill();
    probe.waitForFinished(kWaitMs);
  }
  const QByteArray out = probe.readAllStandardOutput();
  placement.output = out.toStdString() + probe.readAllStandardError().toStdString();
  for (const QByteArray& line : out.split('\n')) {
    const QList<QByteArray> words = line.trimmed().split(' ');
    const std::string name = words.front().toStdString();
    if (name == "done") {
      placement.done = true;
    } else if (name == "scrollbars" && words.size() == 3) {
      placement.horizontalBar = words[1] != "0";
      placement.verticalBar = words[2] != "0";
    } else if (words.size() == 5) {
      placement.rects[name] = QRect(words[1].toInt(), words[2].toInt(), words[3].toInt(), words[4].toInt());
    }
  }
  return placement;
}

class ScreenFit : public ::testing::TestWithParam<const char*> {};

TEST_P(ScreenFit, TheWindowOpensInsideTheScreenAndEveryButtonCanBeReached) {
  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
    GTEST_SKIP() << "Xvfb is not installed (apt-get install xvfb): the screen sizes cannot be tried";
  }
  VirtualScreen screen(QString::fromLatin1(GetParam()));
  ASSERT_FALSE(screen.Display().isEmpty()) << "Xvfb did not start";

  for (const char* scale : {"1", "1.5", "2"}) {
    SCOPED_TRACE(std::string("scale ") + scale);
    const Placement p = Probe(screen.Display(), QString::fromLatin1(scale));
    ASSERT_TRUE(p.done) << p.output;
    const QRect available = p.rects.at("screen");
    const QRect frame = p.rects.at("frame");
    EXPECT_TRUE(available.contains(frame)) << p.output;
    for (const char* button : {"BTN_ReadSW", "BTN_WriteSW", "BTN_SelfTest", "BTN_FontTest", "BTN_Exit"}) {
      SCOPED_TRACE(button);
      const QRect shown = p.rects.at(std::string("viewport-") + button);
      EXPECT_TRUE(shown.contains(p.rects.at(button))) << p.output;
      EXPECT_TRUE(available.contains(shown)) << p.output;
    }
    // Where it fits, it looks as it always did: the whole window, no scroll bars.
    const QSize natural = p.rects.at("natural").size();
    if (available.width() >= natural.width() && available.height() >= natural.height()) {
      EXPECT_EQ(frame.size(), natural) << p.output;
      EXPECT_FALSE(p.horizontalBar || p.verticalBar) << p.output;
      EXPECT_EQ(p.rects.at("viewport-BTN_ReadSW").size(), QSize(790, 612)) << p.output;
    } else {
      EXPECT_TRUE(p.horizontalBar || p.verticalBar) << p.output;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenFit, ::testing::Values("1280x1024", "1366x768"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string("Screen") + (info.index == 0 ? "1280x1024" : "1366x768");
                         });

}  // namespace
