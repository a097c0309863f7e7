// The window's command line: where it keeps modelno.dat and debugmode.dat,
// as the function decides it and as the swutil program then does it.
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/window_start.h"
#include "gtest/gtest.h"

namespace {

namespace fs = std::filesystem;
using Action = app::WindowStart::Action;

class WindowStartTest : public ::testing::Test {
 protected:
  fs::path Dir() const { return scratch_.path().toStdString(); }
  app::WindowStart Plan(QStringList args) {
    args.prepend(QStringLiteral("swutil"));
    return app::PlanWindowStart(args, Dir());
  }
  // A regular file: nothing, not even root, can make a folder below it.
  fs::path RegularFile() {
    const fs::path file = Dir() / "plain-file";
    std::ofstream(file) << "x";
    return file;
  }

  QTemporaryDir scratch_;
};

TEST_F(WindowStartTest, WithoutTheOptionTheCurrentFolderIsUsed) {
  const app::WindowStart start = Plan({});
  EXPECT_EQ(start.action, Action::Open);
  EXPECT_EQ(start.dataFolder, Dir());
}

TEST_F(WindowStartTest, AMissingDataFolderIsCreatedWithItsParents) {
  struct Case {
    QStringList args;
    fs::path expected;
  };
  const fs::path absolute = Dir() / "config" / "swutil";
  const Case cases[] = {
      {{"--data-dir", QString::fromStdString(absolute.string())}, absolute},
      {{"--data-dir=" + QString::fromStdString(absolute.string())}, absolute},
      {{"--data-dir", "relative/one"}, Dir() / "relative" / "one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const app::WindowStart start = Plan(c.args);
    ASSERT_EQ(start.action, Action::Open) << start.text;
    EXPECT_EQ(start.dataFolder, c.expected);
    EXPECT_TRUE(fs::is_directory(c.expected));
  }
}

TEST_F(WindowStartTest, AFolderThatCannotBeUsedIsRefusedWithItsNameAndReason) {
  struct Case {
    fs::path folder;
    std::string reason;
  };
  const Case cases[] = {
      {RegularFile() / "swutil", "cannot be created: Not a directory."},
      {RegularFile(), "cannot be used: it is not a folder."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder.string());
    const app::WindowStart start = Plan({"--data-dir", QString::fromStdString(c.folder.string())});
    EXPECT_EQ(start.action, Action::Refuse);
    EXPECT_EQ(start.status, 1);
    EXPECT_EQ(start.text, "The folder for modelno.dat and debugmode.dat \"" + c.folder.string() + "\" " + c.reason);
  }
}

TEST_F(WindowStartTest, ABadCommandLineIsRefused) {
  struct Case {
    QStringList args;
    std::string says;
  };
  const Case cases[] = {
      {{"--data-dir"}, "Missing value after '--data-dir'."},
      {{"--data-dir", ""}, "--data-dir needs a folder."},
      {{"--colour"}, "Unknown option 'colour'."},
      {{"somewhere"}, "Unexpected argument 'somewhere'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const app::WindowStart start = Plan(c.args);
    EXPECT_EQ(start.action, Action::Refuse);
    EXPECT_EQ(start.status, 2);
    EXPECT_EQ(start.text, c.says + "\nSee swutil --help.");
  }
  EXPECT_TRUE(fs::is_empty(Dir()));
}

TEST_F(WindowStartTest, HelpNamesTheDataFolderOption) {
  for (const char* option : {"--help", "-h"}) {
    const app::WindowStart start = Plan({option, "--data-dir", "not-made"});
    EXPECT_EQ(start.action, Action::ShowHelp);
    EXPECT_EQ(start.status, 0);
    EXPECT_NE(start.text.find("--data-dir <folder>"), std::string::npos) << start.text;
  }
  EXPECT_TRUE(fs::is_empty(Dir()));
}

// The program itself, started in one folder with --data-dir naming another.
class SwutilProgram : public WindowStartTest {
 protected:
  void Start(const fs::path& dataFolder) {
    fs::create_directories(Dir() / "cwd");
    window_.setWorkingDirectory(QString::fromStdString((Dir() / "cwd").string()));
    window_.start(QStringLiteral(SWUTIL_WINDOW_PATH), {"--data-dir", QString::fromStdString(dataFolder.string())});
    ASSERT_TRUE(window_.waitForStarted(10000));
  }
  void TearDown() override {
    window_.kill();
    window_.waitForFinished(10000);
  }

  QProcess window_;
};

TEST_F(SwutilProgram, KeepsTheModelChoiceInTheDataFolderAndNotInTheCurrentOne) {
  const fs::path data = Dir() / "home" / ".config" / "swutil";
  Start(data);
  // A first run stores the default model choice at start-up.
  const QString choice = QString::fromStdString((data / "modelno.dat").string());
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(choice).size() == 1; }, 30000));
  std::ifstream file(data / "modelno.dat");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "6");
  EXPECT_EQ(window_.state(), QProcess::Running);
  EXPECT_TRUE(fs::is_empty(Dir() / "cwd"));
}

// Over a remote shell there is no display: help and usage errors still come,
// without Qt trying to open one. Qt's own options are no usage error.
TEST_F(SwutilProgram, AnswersHelpAndABadCommandLineWithoutADisplay) {
  struct Case {
    QStringList args;
    int status;
    const char* out;
    const char* err;
  };
  const Case cases[] = {
      {{"--help"}, 0, "--data-dir <folder>", ""},
      {{"--help"}, 0, "Usage: swutil [options]\n", ""},
      {{"--version"}, 0, "swutil 2.0.9\n", ""},
      {{"-h", "-platform", "xcb", "-style", "fusion", "-reverse"}, 0, "--data-dir <folder>", ""},
      {{"--colour"}, 2, "", "swutil: Unknown option 'colour'.\nSee swutil --help.\n"},
      {{"-platform", "xcb", "somewhere"}, 2, "", "swutil: Unexpected argument 'somewhere'.\nSee swutil --help.\n"},
  };
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  env.insert("QT_QPA_PLATFORM", "xcb");  // a platform that needs a display
  window_.setProcessEnvironment(env);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    window_.start(QStringLiteral(SWUTIL_WINDOW_PATH), c.args);
    ASSERT_TRUE(window_.waitForFinished(30000));
    const QByteArray err = window_.readAllStandardError();
    EXPECT_EQ(window_.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(window_.exitCode(), c.status) << err.toStdString();
    EXPECT_TRUE(window_.readAllStandardOutput().contains(c.out));
    EXPECT_EQ(err.toStdString(), c.err);
  }
}

TEST_F(SwutilProgram, SaysWhyItCannotUseTheDataFolder) {
  const fs::path folder = RegularFile() / "swutil";
  Start(folder);
  // The box that says it waits for the user; the same text is on standard error.
  const QByteArray said = QByteArray::fromStdString("swutil: The folder for modelno.dat and debugmode.dat \"" +
                                                    folder.string() + "\" cannot be created: Not a directory.\n");
  QByteArray err;
  EXPECT_TRUE(QTest::qWaitFor([&] { return (err += window_.readAllStandardError()).contains(said); }, 30000))
      << err.toStdString();
  EXPECT_EQ(window_.state(), QProcess::Running);
  EXPECT_TRUE(fs::is_empty(Dir() / "cwd"));
}

}  // namespace
