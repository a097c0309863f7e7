// swutil-cli over several printers, stopped: the stop reaches every printer's
// run, which stops as a single printer's does; the tool waits for them,
// prints every printer's line and ends with the signal's status; and no run
// outlives the tool, also when it is killed. Eight simulated printers on
// loopback addresses, each restored from a file that differs from it.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/frame_parser.h"
#include "tests/e2e/cli_process.h"
#include "tests/e2e/flow_rig.h"
#include "tests/e2e/loopback_printers.h"

namespace flowtest {
namespace {

using namespace std::chrono_literals;

// The state letter and parent of a process, from /proc; nothing once it is gone.
std::optional<std::pair<char, pid_t>> ProcessStat(const std::string& pid) {
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return std::nullopt;
  const std::size_t close = text.rfind(')');  // the command name may hold anything
  if (close == std::string::npos) return std::nullopt;
  std::istringstream rest(text.substr(close + 1));
  char state = 0;
  pid_t parent = 0;
  if (!(rest >> state >> parent)) return std::nullopt;
  return std::make_pair(state, parent);
}

std::vector<std::string> ChildrenOf(pid_t parent) {
  std::vector<std::string> children;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const auto stat = ProcessStat(name);
    if (stat && stat->second == parent) children.push_back(name);
  }
  return children;
}

// A zombie counts as ended: an orphan's new parent may never reap it.
bool Running(const std::string& pid) {
  const auto stat = ProcessStat(pid);
  return stat && stat->first != 'Z' && stat->first != 'X';
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QThread::msleep(5);
  }
  return true;
}

bool IsWrite(const sim::ReceivedFrame& frame) {
  return frame.kind == protocol::FrameKind::Unlock || frame.kind == protocol::FrameKind::Lock ||
         frame.kind == protocol::FrameKind::SettingWrite;
}

int CountKind(const std::vector<sim::ReceivedFrame>& frames, protocol::FrameKind kind) {
  return static_cast<int>(std::ranges::count(frames, kind, &sim::ReceivedFrame::kind));
}

TEST(CliFleetStop, NoPrinterHearsFromAStoppedRunAndNoRunOutlivesTheTool) {
  const struct {
    const char* what;
    int signal;
    bool duringWrites;  // else during the reads
  } cases[] = {
      {"SIGTERM during the reads", SIGTERM, false},
      {"SIGINT during the writes", SIGINT, true},
      {"SIGKILL during the reads", SIGKILL, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackPrinters printers(std::vector<std::string>(8, "KR-5400"));
    QTemporaryDir dir;
    const QString file = dir.filePath("shop.json");
    const CliRun backup = RunCli({"backup", "TCP/IP", "--host", QString::fromStdString(printers.Address(0)),
                                  "--pace-scale", QString::number(kTestScale), "-o", file});
    ASSERT_EQ(backup.status, 0) << backup.err;
    for (std::size_t i = 0; i < printers.size(); ++i) {
      sim::PrinterState state = printers.Core(i).state();
      state.banks[0] ^= 0x01;
      state.banks[2] ^= 0x80;
      printers.Core(i).SetState(state);
      printers.Core(i).ClearRecords();
    }

    // Paced so that a read takes seconds: the stop lands well inside it.
    QStringList args{"restore", "TCP/IP", file, "--pace-scale", c.duringWrites ? "0.1" : "1"};
    for (std::size_t i = 0; i < printers.size(); ++i) args << "--host" << QString::fromStdString(printers.Address(i));
    QProcess tool;
    tool.start(QStringLiteral(SWUTIL_CLI_PATH), args);
    ASSERT_TRUE(tool.waitForStarted(10000));
    const auto pid = static_cast<pid_t>(tool.processId());
    const auto moment = [&] {
      bool allReading = true;
      for (std::size_t i = 0; i < printers.size(); ++i) {
        const auto frames = printers.Core(i).frames();
        if (c.duringWrites && CountKind(frames, protocol::FrameKind::Unlock) > 0) return true;
        allReading = allReading && !frames.empty() && std::ranges::none_of(frames, IsWrite);
      }
      return !c.duringWrites && allReading;
    };
    ASSERT_TRUE(WaitFor(moment, 60s)) << "the moment to stop never came";
    // Every printer's run is a thread of the tool, not a process of its own.
    const std::vector<std::string> children = ChildrenOf(pid);
    EXPECT_TRUE(children.empty()) << children.size() << " processes";
    ::kill(pid, c.signal);
    ASSERT_TRUE(tool.waitForFinished(60000));

    if (c.signal != SIGKILL) {
      EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(tool.exitCode(), 128 + c.signal);
      const auto lines = Lines(tool.readAllStandardOutput().toStdString());
      EXPECT_EQ(lines.size(), printers.size());
      for (std::size_t i = 0; i < std::min(lines.size(), printers.size()); ++i) {
        if (c.duringWrites) {
          EXPECT_TRUE(lines[i].starts_with(printers.Address(i) + "\t")) << lines[i];
        } else {
          EXPECT_EQ(lines[i], printers.Address(i) + "\tFAILED\t\t\tstopped");
        }
      }
    }
    // After SIGKILL the runs learn of it from the kernel, and stop as on a signal.
    EXPECT_TRUE(WaitFor([&] { return std::ranges::none_of(children, Running); }, 20s)) << "a printer's run is left";
    for (std::size_t i = 0; i < printers.size(); ++i) {
      const auto frames = printers.Core(i).frames();
      if (!c.duringWrites) {
        EXPECT_EQ(std::ranges::count_if(frames, IsWrite), 0) << printers.Address(i);
      }
      // A write already past its unlock sends its lock.
      EXPECT_EQ(CountKind(frames, protocol::FrameKind::Lock), CountKind(frames, protocol::FrameKind::Unlock)) << printers.Address(i);
      EXPECT_FALSE(printers.Core(i).unlocked()) << printers.Address(i);
    }
  }
}

}  // namespace
}  // namespace flowtest
