// swutil-cli over many simulated printers at once, each on a loopback
// address of its own: every printer's line is its own, whatever the printers
// beside it do, and a paced read of many sends each printer exactly a paced
// read's frames with its pauses.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/cli_process.h"
#include "tests/e2e/flow_rig.h"
#include "tests/e2e/loopback_printers.h"

namespace flowtest {
namespace {

using namespace std::chrono_literals;

// Every tenth printer is silent, floods its replies with bytes nobody asked
// for, or hangs up in the middle of the read; the rest are of three models.
enum class Kind { Good, Silent, Flooding, HangingUp };

Kind KindOf(std::size_t i) {
  switch (i % 10) {
    case 7: return Kind::Silent;
    case 8: return Kind::Flooding;
    case 9: return Kind::HangingUp;
    default: return Kind::Good;
  }
}

void Misbehave(sim::PrinterCore& core, Kind kind) {
  sim::Faults faults;
  switch (kind) {
    case Kind::Good:
      return;
    case Kind::Silent:
      faults.perQuery[sim::IdQuery(protocol::kIdModelName)] = {sim::Misbehaviour::Silent, -1, 0ms};
      break;
    case Kind::Flooding:
      faults.trailingReply = std::string(60000, 'F');
      break;
    case Kind::HangingUp:
      faults.hangUpAfter = 6;
      break;
  }
  core.SetFaults(faults);
}

QString HostsFile(const QTemporaryDir& dir, const LoopbackPrinters& printers, std::size_t count) {
  const QString path = dir.filePath("hosts");
  std::ofstream hosts(path.toStdString());
  for (std::size_t i = 0; i < count; ++i) hosts << printers.Address(i) << '\n';
  return path;
}

TEST(CliFleetMany, AThousandPrintersEachGetTheirOwnResultInOrderAtTheDefaultJobs) {
  constexpr std::size_t kPrinters = 1000;
  const char* const models[] = {"KR-5400", "KR-4500", "KR-6000"};
  std::vector<std::string> named;
  for (std::size_t i = 0; i < kPrinters; ++i) named.push_back(models[i % 3]);
  LoopbackPrinters printers(named);
  for (std::size_t i = 0; i < kPrinters; ++i) Misbehave(printers.Core(i), KindOf(i));
  QTemporaryDir dir;

  // At the printers' own pace: the watchdog's bound is then the one a user
  // meets.
  const CliRun many = RunCli({"read", "TCP/IP", "--quick", "--hosts-file", HostsFile(dir, printers, kPrinters)}, 120s);
  EXPECT_EQ(many.status, 1) << many.err;
  EXPECT_EQ(many.err, "");
  const auto lines = Lines(many.out);
  ASSERT_EQ(lines.size(), kPrinters) << many.err;
  const std::string nothing = "\tFAILED\t\t\tNothing answered within the time allowed.";
  for (std::size_t i = 0; i < kPrinters; ++i) {
    const std::string address = printers.Address(i);
    const std::string lost = "\tFAILED\t\t\tThe connection to " + LoopbackPrinters::Host(i) + " port " +
                             std::to_string(printers.port()) + " was lost in the middle of the exchange.";
    switch (KindOf(i)) {
      case Kind::Good:
        // Its own model and serial number; a machine too busy to serve a
        // thousand reads within the watchdog's bound fails a read, never
        // mixes two.
        if (lines[i] != address + nothing) {
          EXPECT_EQ(lines[i], address + "\tOK\t" + models[i % 3] + "\t" + printers.Core(i).state().serialNumber);
        }
        break;
      case Kind::Silent:
        EXPECT_EQ(lines[i], address + nothing);
        break;
      case Kind::Flooding:
        // Whatever its own read made of the flood, on its own line.
        EXPECT_TRUE(lines[i].starts_with(address + "\t")) << lines[i];
        break;
      case Kind::HangingUp:
        if (lines[i] != address + nothing) {
          EXPECT_EQ(lines[i], address + lost);
        }
        break;
    }
  }
  std::cerr << "1000 quick reads took " << many.took.count() << " ms\n";
}

// A printer that floods or stalls its exchange among others ends only its
// own: the others' lines are as alone, and their reads take no longer than
// alone by more than the machine's own slack.
TEST(CliFleetMany, AFloodingOrStallingPrinterChangesNeitherTheOthersResultsNorTheirTime) {
  LoopbackPrinters printers(std::vector<std::string>(10, "KR-5400"));
  Misbehave(printers.Core(1), Kind::Flooding);
  sim::Faults stalling;
  stalling.replyDelay = 5s;  // every reply far later than its pause
  printers.Core(2).SetFaults(stalling);
  Misbehave(printers.Core(3), Kind::Silent);
  QTemporaryDir dir;
  const QStringList read{"read", "TCP/IP", "--pace-scale", QString::number(kTestScale), "--hosts-file"};

  // The good printer with one that refuses at once, which takes nothing of its time.
  const CliRun alone = RunCli(QStringList(read) << HostsFile(dir, printers, 1) << "--host" << "127.0.0.1:1");
  ASSERT_TRUE(Lines(alone.out).size() == 2u && Lines(alone.out)[1].find("\tOK\t") != std::string::npos) << alone.out;
  const auto readTime = [&](std::size_t i) {
    const auto frames = printers.Core(i).frames();
    return frames.empty() ? 0ms : std::chrono::duration_cast<std::chrono::milliseconds>(frames.back().at - frames.front().at);
  };
  const auto aloneTime = readTime(0);
  printers.Core(0).ClearRecords();

  const CliRun many = RunCli(QStringList(read) << HostsFile(dir, printers, printers.size()));
  const auto lines = Lines(many.out);
  ASSERT_EQ(lines.size(), printers.size()) << many.out << many.err;
  for (std::size_t i = 0; i < printers.size(); ++i) {
    const std::string ok = printers.Address(i) + "\tOK\tKR-5400\t";
    if (i == 1) {
      // The flood arrives in pieces as the machine takes it up: a read may
      // fail on it or miss a value drowned in it, but never shows one the
      // printer did not send.
      if (lines[i].starts_with(ok)) {
        EXPECT_TRUE(lines[i] == ok || lines[i] == ok + printers.Core(i).state().serialNumber) << lines[i];
      } else {
        EXPECT_TRUE(lines[i].starts_with(printers.Address(i) + "\tFAILED\t")) << lines[i];
      }
      continue;
    }
    if (i == 2 || i == 3) {
      EXPECT_TRUE(lines[i].find("\tFAILED\t") != std::string::npos) << lines[i];
      continue;
    }
    EXPECT_EQ(lines[i], ok + printers.Core(i).state().serialNumber);
    EXPECT_LT(readTime(i), aloneTime + aloneTime / 2 + 1s) << i << ": alone " << aloneTime.count() << " ms";
  }
}

// The paced read of many printers sends each of them exactly the paced
// single read's requests, in its order, each after at least its pauses.
TEST(CliFleetMany, APacedFleetReadSendsEachPrinterThePacedReadsFramesWithItsPauses) {
  LoopbackPrinters printers(std::vector<std::string>(6, "KR-5400"));
  QTemporaryDir dir;
  // Pauses long enough that a simulator thread the busy machine takes up
  // late does not look like a pause cut short.
  constexpr double kPacedScale = 0.5;
  const QStringList read{"read", "TCP/IP", "--pace-scale", QString::number(kPacedScale), "--hosts-file"};
  const CliRun many = RunCli(QStringList(read) << HostsFile(dir, printers, printers.size()));
  ASSERT_EQ(many.status, 0) << many.err;
  // Every request of the paced read is followed by its 200 ms pause. Frame
  // k is compared by its time since the first, so that a frame the
  // printer's thread took late lengthens no later pause; the margin is for
  // a first frame taken late.
  const auto pause = std::chrono::duration_cast<std::chrono::milliseconds>(200ms * kPacedScale);
  for (std::size_t i = 0; i < printers.size(); ++i) {
    SCOPED_TRACE(printers.Address(i));
    Bytes received;
    for (const auto& chunk : printers.Core(i).chunks()) received.insert(received.end(), chunk.bytes.begin(), chunk.bytes.end());
    EXPECT_EQ(protocol::HexBytes(received), protocol::HexBytes(ReadRequests(protocol::LinkKind::Tcp, 3, 6)));
    const auto frames = printers.Core(i).frames();
    for (std::size_t k = 1; k < frames.size(); ++k) {
      const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(frames[k].at - frames.front().at);
      EXPECT_GE(since, static_cast<int>(k) * pause - pause / 2) << "frame " << k + 1;
    }
  }
}


// The soft limit on open files is raised to what the printers at the same
// time need; a hard limit too low for them lets fewer run at a time, said on
// standard error whether --jobs or the default asked for more, and every
// printer still gets its line. Only the descriptors the process holds are
// kept back: a hard limit of 64 leaves room for eight printers at once.
TEST(CliFleetMany, TheOpenFileLimitIsRaisedOrTheJobsFitTheHardLimit) {
  constexpr const char* kFewer =
      "swutil-cli: handling [1-7] printers? at a time, not 8: the hard limit of 34 open files allows no more\n";
  LoopbackPrinters printers(std::vector<std::string>(8, "KR-5400"));
  const struct {
    const char* limits;  // the shell's ulimit options
    bool jobs;           // --jobs 8, else the default
    const char* said;    // a pattern of what standard error says
  } cases[] = {
      {"-Sn 40", true, ""},  // 8 at once need more than 40; the hard limit has room
      {"-n 64", true, ""},
      {"-n 34", true, kFewer},
      {"-n 34", false, kFewer},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limits);
    QStringList args{"-c", QString("ulimit ") + c.limits + " && exec \"$0\" \"$@\"", QStringLiteral(SWUTIL_CLI_PATH),
                     "read", "TCP/IP", "--quick", "--pace-scale", QString::number(kTestScale)};
    if (c.jobs) args << "--jobs" << "8";
    for (std::size_t i = 0; i < printers.size(); ++i) args << "--host" << QString::fromStdString(printers.Address(i));
    QProcess shell;
    shell.start("/bin/sh", args);
    ASSERT_TRUE(shell.waitForFinished(60000));
    EXPECT_EQ(shell.exitCode(), 0);
    const std::string said = shell.readAllStandardError().toStdString();
    EXPECT_TRUE(std::regex_match(said, std::regex(c.said))) << said;
    const auto lines = Lines(shell.readAllStandardOutput().toStdString());
    ASSERT_EQ(lines.size(), printers.size());
    for (std::size_t i = 0; i < printers.size(); ++i) {
      EXPECT_EQ(lines[i], printers.Address(i) + "\tOK\tKR-5400\t" + printers.Core(i).state().serialNumber);
    }
  }
}

}  // namespace
}  // namespace flowtest
