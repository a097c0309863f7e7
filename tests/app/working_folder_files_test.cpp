// What start-up makes of odd things in the working folder in place of
// debugmode.dat and modelno.dat: named pipes, devices and links.
#include <QComboBox>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "form_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Frees a start-up stuck opening a named pipe: once `patience` has passed,
// it keeps opening the pipe's other ends without waiting, which lets a
// blocked open go on, and counts how often that was needed.
class PipeRescuer {
 public:
  PipeRescuer(std::vector<fs::path> pipes, std::chrono::milliseconds patience)
      : thread_([this, pipes = std::move(pipes), patience] {
          std::unique_lock lock(mutex_);
          if (done_cv_.wait_for(lock, patience, [this] { return done_; })) return;
          while (!done_cv_.wait_for(lock, 20ms, [this] { return done_; })) {
            for (const fs::path& pipe : pipes) {
              // Succeeds only while a reader is waiting in its open.
              const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
              if (writer >= 0) {
                ++rescues_;
                ::close(writer);
              }
              // Lets a writer waiting in its open go on.
              const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
              if (reader >= 0) ::close(reader);
            }
          }
        }) {}
  ~PipeRescuer() { Stop(); }

  int Stop() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    done_cv_.notify_all();
    if (thread_.joinable()) thread_.join();
    return rescues_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_cv_;
  bool done_ = false;
  std::atomic<int> rescues_{0};
  std::thread thread_;
};

enum class Kind { Pipe, LinkToDevice, LinkToFile };

struct OddFileCase {
  const char* name;
  Kind debugMarker;
  Kind modelChoice;
  bool tracing;
  int modelIndex;
};

void PrintTo(const OddFileCase& c, std::ostream* os) { *os << c.name; }

class OddFileTest : public FormTest, public ::testing::WithParamInterface<OddFileCase> {
 protected:
  // Puts `kind` in the folder under `name`; a linked file holds `content`.
  void Place(const std::string& name, Kind kind, const std::string& content) {
    const fs::path path = Dir() / name;
    switch (kind) {
      case Kind::Pipe:
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        pipes_.push_back(path);
        break;
      case Kind::LinkToDevice:
        fs::create_symlink("/dev/null", path);
        break;
      case Kind::LinkToFile:
        WriteFile(name + ".target", content);
        fs::create_symlink(Dir() / (name + ".target"), path);
        break;
    }
  }
  std::vector<fs::path> pipes_;
};

TEST_P(OddFileTest, OnlyARegularFileOrALinkToOneCountsAndStartUpNeverWaits) {
  const OddFileCase& c = GetParam();
  Place("debugmode.dat", c.debugMarker, "");
  Place("modelno.dat", c.modelChoice, "9");
  // A start-up that writes into a pipe whose reader has gone must fail this
  // test, not end the program.
  const auto oldPipeAction = std::signal(SIGPIPE, SIG_IGN);
  PipeRescuer rescuer(pipes_, 10s);
  app::TForm2& form = Start();
  std::signal(SIGPIPE, oldPipeAction);
  EXPECT_EQ(rescuer.Stop(), 0) << "start-up waited on a named pipe";
  EXPECT_EQ(form.State().DebugTrace.load(), c.tracing);
  EXPECT_EQ(Find<QComboBox>("CMB_ModelList")->currentIndex(), c.modelIndex);
  // The choice was saved to a regular file, which a pipe or device was replaced by.
  ASSERT_TRUE(fs::is_regular_file(Dir() / "modelno.dat"));
  EXPECT_EQ(ReadFile("modelno.dat"), std::to_string(c.modelIndex));
  EXPECT_TRUE(messages_.Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, OddFileTest,
    ::testing::Values(OddFileCase{"NamedPipes", Kind::Pipe, Kind::Pipe, false, 6},
                      OddFileCase{"LinksToADevice", Kind::LinkToDevice, Kind::LinkToDevice, false, 6},
                      OddFileCase{"LinksToRegularFiles", Kind::LinkToFile, Kind::LinkToFile, true, 9}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
