// What the printer receives, byte for byte and pause for pause, from the
// window and from swutil-cli over every link, compared with the recordings in
// tests/e2e/recordings/ (one file per action: see wire_recording.h for the
// format). A change in what goes out on the wire fails here with a diff.
//
// Regenerating, only when the wire is meant to change:
//   SWUTIL_RECORD=1 QT_QPA_PLATFORM=offscreen build-test/tests/e2e/test_e2e --gtest_filter='WireRecordings*'
// writes the files instead of comparing them: each session runs kRecordRuns
// times and every gap is recorded from its second shortest run (a lower bound
// from its shortest), so that neither a stall of the machine nor a frame the
// printer took late is recorded as a pause. Record on an idle machine, and
// review the diff of the files before committing them.
//
// Gaps: a gap measured at the printer is the scaled pause plus the time the
// program, the kernel and the simulator take in between. On a loaded machine
// (the suite runs with -j2 under the sanitizers) that time grows, by tens of
// milliseconds now and then, and it does not scale with the pacing; a frame
// the simulator takes late lengthens the gap before it and shortens the one
// after it by as much. So the sessions run unscaled (kScale 1): the smallest
// pause of a link, 50 ms on TCP/IP and the device handle (the font test's),
// 200 ms on the serial component, is then as long as the program makes it,
// longer than most delays. A gap fits when it lies less than half that
// smallest pause below its nominal pause and less than three quarters above:
// a pause left out shortens the gap by a whole smallest pause at least, an
// extra one lengthens it by as much, and either falls outside with a margin
// (25 ms below, 12 ms above on 50 ms links), while the machine may add 37 ms
// (150 ms on the serial component) before a gap looks too long. A gap a
// stall stretches beyond that is no fault: the session then runs again, up
// to kRuns times, and a gap fits when it fits in any run. A pause added or
// left out shows in every run; a stall or a late take rarely hits the same
// gap in every run. The bytes must be the same in every run. Where a command
// of swutil-cli goes from its read to its write, test print or read-back, it
// opens its link again: that time grows with the load of the machine, and
// those gaps are compared as lower bounds only.
#include <gtest/gtest.h>

#include <QComboBox>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "protocol/bank_codec.h"
#include "tests/e2e/cli_rig.h"
#include "tests/e2e/window_rig.h"
#include "tests/e2e/wire_recording.h"

namespace flowtest {
namespace {

constexpr double kScale = 1.0;
constexpr int kRuns = 3;
constexpr int kRecordRuns = 5;

const std::filesystem::path kRecordings = SWUTIL_RECORDINGS_DIR;

bool Recording() {
  const char* record = std::getenv("SWUTIL_RECORD");
  return record != nullptr && std::string(record) == "1";
}

// A KR-6000 (it has bank 6, so a write of every bank sends six bank frames)
// with every value fixed here, not taken from the simulator's defaults.
sim::PrinterState FixedPrinterState() {
  sim::PrinterState state;
  state.modelName = "KR-6000";
  state.firmwareRevision = "KR6000 V1.30";
  state.fontRom = "FR-C1";
  state.banks = {1, 0, 250, 16, 0, 4};
  state.hoursPowered = "1532";
  state.cutPaperCount = "48210";
  state.installationDate = "2021/03/15";
  state.failedPaperCut = "3";
  state.linesPrinted = "1290455";
  state.serialNumber = "KR6000A0012345";
  state.languageModel = "STANDARD";
  return state;
}

struct FixedPrinter : SimPrinter {
  FixedPrinter() : SimPrinter("KR-6000") { core.SetState(FixedPrinterState()); }
};

// The pauses of the flows: 50 ms between the font test's frames (TCP/IP and
// device handle), the 200 ms reply and frame pause (TCP/IP, serial
// component), 250 ms per device read, 500 ms after a device bank write.
constexpr int kFontFramePauseMs = 50;
constexpr int kSerialComponentPauseMs = 200;

// One action's frames as taken from the printer.
struct Taken {
  std::string name;  // the file is <session>-<name>.txt
  std::string what;  // its title line
  int smallestPauseMs = kFontFramePauseMs;
  std::vector<WireFrame> wire;
  bool replyDriven = false;  // a quick read: each request goes out once the reply before it has ended
  std::vector<std::size_t> nextOperation = {};  // the frames that start the program's next operation
};

using Session = std::function<std::vector<Taken>()>;

std::filesystem::path FileOf(const std::string& session, const Taken& taken) {
  return kRecordings / (session + "-" + taken.name + ".txt");
}

GapRule RuleOf(const Taken& taken, double scale) {
  return {scale, taken.smallestPauseMs, taken.replyDriven, taken.nextOperation};
}

// Runs `session` kRecordRuns times and writes its recordings (Record says
// which run each gap is taken from: a stall of the machine in one run is not
// recorded).
void WriteRecordings(const std::string& name, const Session& session) {
  std::vector<std::vector<Taken>> runs;
  for (int run = 0; run < kRecordRuns; ++run) runs.push_back(session());
  for (std::size_t i = 0; i < runs.front().size(); ++i) {
    const Taken& taken = runs.front()[i];
    std::vector<std::vector<WireFrame>> wires;
    for (const auto& each : runs) wires.push_back(each[i].wire);
    const auto recorded = Record(wires, RuleOf(taken, kScale));
    ASSERT_TRUE(recorded) << name << "-" << taken.name << ": the runs brought different bytes";
    SaveRecording(FileOf(name, taken), name + "-" + taken.name + ": " + taken.what, *recorded);
  }
}

// Runs `session` and writes its recordings, or compares them (see the top).
void CheckSession(const std::string& name, const Session& session) {
  if (Recording()) {
    WriteRecordings(name, session);
    return;
  }
  std::vector<std::vector<Taken>> runs;
  for (int run = 1; run <= kRuns; ++run) {
    runs.push_back(session());
    bool again = false;
    for (std::size_t i = 0; i < runs.back().size(); ++i) {
      const Taken& taken = runs.back()[i];
      SCOPED_TRACE(FileOf(name, taken).filename().string());
      const auto recorded = LoadRecording(FileOf(name, taken));
      ASSERT_TRUE(recorded) << FileOf(name, taken) << " is missing or not a recording";
      std::vector<std::vector<WireFrame>> wires;
      for (const auto& each : runs) wires.push_back(each[i].wire);
      const Comparison comparison = CompareWithRecording(*recorded, wires, RuleOf(taken, kScale), GapTolerance{});
      if (comparison.verdict == Verdict::GapsDiffer && run < kRuns) {
        // Said, so that a log shows how often the machine's load forces a run again.
        std::fprintf(stderr, "%s, run %d: %s", FileOf(name, taken).filename().c_str(), run, comparison.why.c_str());
        again = true;
      } else if (comparison.verdict != Verdict::Match) {
        ADD_FAILURE() << comparison.why;
      }
    }
    if (!again || ::testing::Test::HasFailure()) return;
  }
}

// ---- the window ----

// Every bank's first switch turned over, code page 17 (its name Cyrillic),
// character set 15 and the 8x16 font ON: every frame a write has goes out.
void ChangeEveryValue(WindowRig& rig) {
  const auto& c = rig.C();
  for (int bank = 1; bank <= 6; ++bank) {
    const int now = rig.Switch(bank, 1);
    c.RBG_SW[bank - 1][0]->SetItemIndex(now == protocol::kSwitchOn ? protocol::kSwitchOff : protocol::kSwitchOn);
  }
  c.CMB_SelectCodePage->setCurrentIndex(6);  // "17 - Cyrillic", as the user picks it
  emit c.CMB_SelectCodePage->activated(6);
  c.CMB_InternationalCharSet->setCurrentIndex(14);  // "15- Ex-Yugoslavia"
  c.CMB_SelectNew18x16Font->setCurrentIndex(0);     // "ON"
}

// Clicks `button` and waits until the operation has ended and the window
// takes input again (after a device-handle operation it stays busy a moment
// longer than the worker runs, and drops clicks meanwhile).
void ClickToTheEnd(WindowRig& rig, QAbstractButton* button) {
  EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
  rig.Click(button);
  EXPECT_TRUE(rig.WaitIdle());
  EXPECT_TRUE(WindowRig::RunUntil([&] { return rig.form->window()->cursor().shape() != Qt::BusyCursor; }));
}

// Points the started window at the printer; `usb` is the USB tree it looks in.
using UseLink = std::function<void(WindowRig& rig, SimPrinter& printer, sim::FakeUsbTree& usb)>;

struct WindowLink {
  const char* name;
  int readWritePauseMs;
  UseLink use;
};

// COMn in the port list, reaching the printer's pseudo-terminal.
UseLink WindowCom(int number) {
  return [number](WindowRig& rig, SimPrinter& printer, sim::FakeUsbTree&) {
    const QString port = "COM" + QString::number(number);
    std::filesystem::create_symlink(printer.Pty().slavePath(), rig.PortMapFolder() / port.toStdString());
    rig.C().CMB_KRPortSelection->setEditText(port);
  };
}

std::vector<Taken> WindowSession(const WindowLink& link) {
  FixedPrinter printer;
  sim::FakeUsbTree usb;
  WindowRig rig(kScale);
  rig.usbPaths = {usb.sysfsRoot(), usb.deviceFolder()};
  rig.Start();
  link.use(rig, printer, usb);
  const auto& c = rig.C();
  std::vector<Taken> taken;

  ClickToTheEnd(rig, c.BTN_ReadSW);
  taken.push_back({"read", "Read Settings", link.readWritePauseMs, TakeWire(printer.core)});

  ChangeEveryValue(rig);
  ClickToTheEnd(rig, c.BTN_WriteSW);
  taken.push_back({"write", "Write Settings after the read, every bank and language value changed",
                   link.readWritePauseMs, TakeWire(printer.core)});

  ClickToTheEnd(rig, c.BTN_SelfTest);
  taken.push_back({"self-test", "Self Test after the write", kFontFramePauseMs, TakeWire(printer.core)});

  ClickToTheEnd(rig, c.BTN_FontTest);
  taken.push_back({"font-test", "Font Test after the self test", kFontFramePauseMs, TakeWire(printer.core)});

  EXPECT_EQ(rig.BoxTexts(), (std::vector<std::string>{"Don't let printer shut down when writing settings",
                                                      "Write software switch settings OK, please reboot your printer"}));
  return taken;
}

const WindowLink kWindowTcp{"TCP/IP", kFontFramePauseMs,
                            [](WindowRig& rig, SimPrinter& p, sim::FakeUsbTree&) { rig.UseTcp(p); }};
const WindowLink kWindowCom2{"COM2", kSerialComponentPauseMs, WindowCom(2)};
const WindowLink kWindowCom7{"COM7", kFontFramePauseMs, WindowCom(7)};
// USB, the KR6000 chosen in the model list.
const WindowLink kWindowUsb{"USB", kFontFramePauseMs, [](WindowRig& rig, SimPrinter& p, sim::FakeUsbTree& usb) {
                              usb.AddPrinter(links::kUsbVendorId, "3330", p.Pty().slavePath());
                              QComboBox* models = rig.C().CMB_ModelList;
                              models->setCurrentIndex(models->findText(QStringLiteral("KR6000")));
                              emit models->activated(models->currentIndex());
                              rig.C().CMB_KRPortSelection->setEditText(QStringLiteral("USB"));
                            }};

TEST(WireRecordings, WindowOverTcp) {
  CheckSession("window-tcp", [] { return WindowSession(kWindowTcp); });
}

TEST(WireRecordings, WindowOverSerialComponentCom2) {
  CheckSession("window-com2", [] { return WindowSession(kWindowCom2); });
}

TEST(WireRecordings, WindowOverUsb) {
  CheckSession("window-usb", [] { return WindowSession(kWindowUsb); });
}

TEST(WireRecordings, WindowOverDeviceHandleCom7) {
  CheckSession("window-com7", [] { return WindowSession(kWindowCom7); });
}

// ---- swutil-cli ----

// The same changes as the window's, on the command line.
const QStringList kWriteEveryValue{
    "--set", "SW1-1=ON",  "--set", "SW2-1=OFF", "--set", "SW3-1=OFF", "--set",          "SW4-1=OFF",
    "--set", "SW5-1=OFF", "--set", "SW6-1=OFF", "--code-page", "17", "--character-set", "15",
    "--new-8x16-font", "ON"};

// One command of a session and what its recording is called. Every command
// reads the printer first; a write reads it back at the end.
struct CliStep {
  const char* command;
  QStringList extra;
  const char* name;
  std::string what;
  bool replyDriven = false;
  bool readsBack = false;
};

// The quick read's requests follow the replies: only its bytes are pinned.
const std::vector<CliStep> kReads{
    {"read", {}, "read", "swutil-cli read"},
    {"read", {"--quick"}, "quick-read", "swutil-cli read --quick", true},
};
const std::vector<CliStep> kWrite{
    {"write", kWriteEveryValue, "write",
     "swutil-cli write " + kWriteEveryValue.join(' ').toStdString() + " (its read, the write, the read-back)",
     false, true},
};
const std::vector<CliStep> kTestPrints{
    {"self-test", {}, "self-test", "swutil-cli self-test (its read, the test print)"},
    {"font-test", {}, "font-test", "swutil-cli font-test (its read, the test print)"},
};

struct CliCase {
  const char* session;
  int readWritePauseMs;  // the smallest pause of the link's read and write
  // The requests of a read on the link: the model name (three times over
  // TCP/IP and the serial component), six banks, twelve information values.
  std::size_t readFrames;
  std::function<CliLink(CliLinks&, SimPrinter&)> make;
};

const CliCase kCliTcp{"cli-tcp", kFontFramePauseMs, 21, [](CliLinks& l, SimPrinter& p) { return l.Tcp(p); }};
const CliCase kCliCom2{"cli-com2", kSerialComponentPauseMs, 21,
                       [](CliLinks& l, SimPrinter& p) { return l.Com(p, 2); }};
const CliCase kCliCom7{"cli-com7", kFontFramePauseMs, 19, [](CliLinks& l, SimPrinter& p) { return l.Com(p, 7); }};
const CliCase kCliUsb{"cli-usb", kFontFramePauseMs, 19,
                      [](CliLinks& l, SimPrinter& p) { return l.Usb(p, "3330", "KR6000"); }};

// Where a command's next operation starts: after its read, and where its
// read-back starts (as many frames before the end as a read has).
std::vector<std::size_t> NextOperations(const CliCase& cli, const CliStep& step, std::size_t frames) {
  std::vector<std::size_t> next;
  if (step.replyDriven || frames <= cli.readFrames) return next;
  next.push_back(cli.readFrames);
  if (step.readsBack && frames > 2 * cli.readFrames) next.push_back(frames - cli.readFrames);
  return next;
}

// Runs `steps` one after the other against one printer over `cli`'s link.
void CheckCli(const CliCase& cli, const std::vector<CliStep>& steps) {
  CheckSession(cli.session, [&] {
    FixedPrinter printer;
    CliLinks links;
    CliLink link = cli.make(links, printer);
    link.scale = kScale;
    std::vector<Taken> taken;
    for (const CliStep& step : steps) {
      const CliRun ran = RunCliOver(step.command, link, step.extra);
      EXPECT_EQ(ran.status, 0) << step.command << ": " << ran.err;
      // The font test's frames follow one another 50 ms apart on every link.
      const bool font = std::string(step.command) == "font-test";
      auto wire = TakeWire(printer.core);
      const auto next = NextOperations(cli, step, wire.size());
      taken.push_back({step.name, step.what, font ? kFontFramePauseMs : cli.readWritePauseMs, std::move(wire),
                       step.replyDriven, next});
    }
    return taken;
  });
}

// One session a command group and link, so that the sessions are short and
// run side by side.
TEST(WireRecordings, CliReadsOverTcp) { CheckCli(kCliTcp, kReads); }
TEST(WireRecordings, CliWriteOverTcp) { CheckCli(kCliTcp, kWrite); }
TEST(WireRecordings, CliTestPrintsOverTcp) { CheckCli(kCliTcp, kTestPrints); }
TEST(WireRecordings, CliReadsOverSerialComponentCom2) { CheckCli(kCliCom2, kReads); }
TEST(WireRecordings, CliWriteOverSerialComponentCom2) { CheckCli(kCliCom2, kWrite); }
TEST(WireRecordings, CliTestPrintsOverSerialComponentCom2) { CheckCli(kCliCom2, kTestPrints); }
TEST(WireRecordings, CliReadsOverDeviceHandleCom7) { CheckCli(kCliCom7, kReads); }
TEST(WireRecordings, CliWriteOverDeviceHandleCom7) { CheckCli(kCliCom7, kWrite); }
TEST(WireRecordings, CliTestPrintsOverDeviceHandleCom7) { CheckCli(kCliCom7, kTestPrints); }
TEST(WireRecordings, CliReadsOverUsb) { CheckCli(kCliUsb, kReads); }
TEST(WireRecordings, CliWriteOverUsb) { CheckCli(kCliUsb, kWrite); }
TEST(WireRecordings, CliTestPrintsOverUsb) { CheckCli(kCliUsb, kTestPrints); }

}  // namespace
}  // namespace flowtest
