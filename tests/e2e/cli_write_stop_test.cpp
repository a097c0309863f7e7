// A stop signal in the middle of a write: every printer gets at most the
// frame already on its way and the lock it is owed, never a new unlock; the
// tool says what reached each printer and ends with 128 + the signal. Over
// TCP (eight printers at once, with the bank rewrites that follow a TCP
// write) and over a serial line (a pseudo-terminal behind COM2).
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/cli_rig.h"
#include "tests/e2e/loopback_printers.h"

namespace flowtest {
namespace {

// The frames `core` took after `signalled`.
std::vector<sim::ReceivedFrame> TakenAfter(const sim::PrinterCore& core, sim::Clock::time_point signalled) {
  std::vector<sim::ReceivedFrame> after;
  for (const sim::ReceivedFrame& frame : core.frames()) {
    if (frame.at > signalled) after.push_back(frame);
  }
  return after;
}

int KindCount(const std::vector<sim::ReceivedFrame>& frames, protocol::FrameKind kind) {
  return static_cast<int>(std::ranges::count(frames, kind, &sim::ReceivedFrame::kind));
}

// What a stopped write may still send: the frame it was sending when the
// signal came (on its way, it may arrive after it) and the lock it owes;
// never a new unlock. A printer that was unlocked is locked again.
void ExpectOnlyTheOwedLock(const sim::PrinterCore& core, sim::Clock::time_point signalled) {
  const std::vector<sim::ReceivedFrame> after = TakenAfter(core, signalled);
  std::string taken;
  for (const auto& frame : after) taken += frame.meaning + "; ";
  EXPECT_EQ(KindCount(after, protocol::FrameKind::Unlock), 0) << taken;
  EXPECT_LE(static_cast<int>(after.size()) - KindCount(after, protocol::FrameKind::Lock), 1) << taken;
  EXPECT_LE(KindCount(after, protocol::FrameKind::Lock), 1) << taken;
  const auto all = core.frames();
  EXPECT_EQ(KindCount(all, protocol::FrameKind::Lock), KindCount(all, protocol::FrameKind::Unlock)) << taken;
  EXPECT_FALSE(core.unlocked());
}

// A KR-5400 whose language values and banks 1, 3 and 4 differ from `file`,
// so a restore writes many frames.
void DriftFromTheFile(sim::PrinterCore& core) {
  sim::PrinterState state = core.state();
  state.banks[0] ^= 0x01;
  state.banks[2] ^= 0x80;
  state.banks[3] ^= 0x02;
  state.codePage = state.codePage == 17 ? 2 : 17;
  state.new8x16Font = !state.new8x16Font;
  core.SetState(state);
  core.ClearRecords();
}

TEST(CliWriteStop, EightPrintersOverTcpGetOnlyTheLockTheyAreOwed) {
  LoopbackPrinters printers(std::vector<std::string>(8, "KR-5400"));
  QTemporaryDir dir;
  const QString file = dir.filePath("shop.json");
  const CliRun backup = RunCli({"backup", "TCP/IP", "--host", QString::fromStdString(printers.Address(0)),
                                "--pace-scale", QString::number(kTestScale), "-o", file});
  ASSERT_EQ(backup.status, 0) << backup.err;
  for (std::size_t i = 0; i < printers.size(); ++i) DriftFromTheFile(printers.Core(i));

  // Paced so that each frame's pause is long against sending it.
  QStringList args{"restore", "TCP/IP", file, "--json", "--pace-scale", "0.5"};
  for (std::size_t i = 0; i < printers.size(); ++i) args << "--host" << QString::fromStdString(printers.Address(i));
  sim::Clock::time_point signalled;
  const CliRun run = RunCli(args, std::chrono::seconds(120), {}, [&](QProcess& tool) {
    const auto writing = [&] {
      for (std::size_t i = 0; i < printers.size(); ++i) {
        if (KindCount(printers.Core(i).frames(), protocol::FrameKind::Unlock) == 0) return false;
      }
      return true;
    };
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!writing() && std::chrono::steady_clock::now() < deadline) {
      printers.Core(0).WaitForFrames([](const auto&) { return false; }, 5ms);
    }
    ASSERT_TRUE(writing()) << "the writes never began";
    signalled = sim::Clock::now();
    ::kill(static_cast<pid_t>(tool.processId()), SIGINT);
  });
  EXPECT_EQ(run.status, 128 + SIGINT) << run.err;
  const auto lines = Lines(run.out);
  ASSERT_EQ(lines.size(), printers.size()) << run.out;
  for (std::size_t i = 0; i < printers.size(); ++i) {
    SCOPED_TRACE(printers.Address(i));
    ExpectOnlyTheOwedLock(printers.Core(i), signalled);
    // The line says what reached the printer, as for any write that failed.
    const QJsonObject line = QJsonDocument::fromJson(QByteArray::fromStdString(lines[i])).object();
    EXPECT_FALSE(line["ok"].toBool());
    EXPECT_TRUE(line["error"].toString().contains("stopped after writing")) << lines[i];
    EXPECT_TRUE(line["error"].toString().endsWith("lock sent")) << lines[i];
    const QJsonObject result = line["result"].toObject();
    EXPECT_EQ(result["status"].toInt(), 128 + SIGINT) << lines[i];
    const QJsonArray written = result["written"].toArray();
    ASSERT_FALSE(written.isEmpty()) << lines[i];
    EXPECT_EQ(written.first().toString(), "unlock");
    EXPECT_EQ(written.last().toString(), "lock");
    EXPECT_TRUE(result["notWritten"].toArray().isEmpty()) << lines[i];
  }
}

TEST(CliWriteStop, OnePrinterOverASerialLineOrTcpGetsOnlyTheLockItIsOwed) {
  const struct {
    const char* name;
    int signal;
    std::function<CliLink(CliLinks&, SimPrinter&)> link;
  } cases[] = {
      {"COM2", SIGTERM, [](CliLinks& l, SimPrinter& p) { return l.Com(p, 2); }},
      {"TCP/IP", SIGHUP, [](CliLinks& l, SimPrinter& p) { return l.Tcp(p); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimPrinter printer("KR-5400");
    CliLinks links;
    CliLink link = c.link(links, printer);
    link.scale = kSerialTestScale;  // pauses long against sending a frame
    const QString file = QString::fromStdString(links.File("saved.json").string());
    ASSERT_EQ(RunCliOver("backup", link, {"-o", file}).status, 0);
    DriftFromTheFile(printer.core);

    sim::Clock::time_point signalled;
    const CliRun run = RunCli(QStringList{"restore"} << link.args << file << "--pace-scale" << QString::number(link.scale),
                              std::chrono::seconds(100), {}, [&](QProcess& tool) {
                                ASSERT_TRUE(printer.core.WaitForFrames(
                                    [](const auto& frames) {
                                      return KindCount(frames, protocol::FrameKind::SettingWrite) > 0;
                                    },
                                    60s));
                                signalled = sim::Clock::now();
                                ::kill(static_cast<pid_t>(tool.processId()), c.signal);
                              });
    EXPECT_EQ(run.status, 128 + c.signal) << run.err;
    ExpectOnlyTheOwedLock(printer.core, signalled);
    const auto said = Lines(run.err);
    ASSERT_FALSE(said.empty());
    EXPECT_TRUE(said.back().starts_with("swutil-cli: stopped after writing code page ")) << run.err;
    EXPECT_TRUE(said.back().ends_with("; lock sent")) << run.err;
  }
}

}  // namespace
}  // namespace flowtest
