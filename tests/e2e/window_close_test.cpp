// Closing the window while an operation runs: a read is abandoned (nothing
// crashes, the program does not wait for it), a write or test print over the
// device handle is finished first; a terminating signal closes it too.
#include <QApplication>
#include <QCursor>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "app/close_on_signals.h"
#include "tests/e2e/window_rig.h"

namespace flowtest {
namespace {

using namespace std::chrono_literals;

class WindowClose : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::Faults faults;
    faults.replyDelay = 20ms;  // a slow printer: the read takes a while
    printer.core.SetFaults(faults);
    rig.Start();
    rig.UseTcp(printer);
    rig.Click(rig.C().BTN_ReadSW);
    ASSERT_TRUE(WindowRig::RunUntil([&] { return rig.Log().size() >= 3; }));
  }
  SimPrinter printer{"KR-5400"};
  WindowRig rig;
};

TEST_F(WindowClose, NoWindowChangeIsMadeForTheWorkerOnceClosed) {
  rig.form->close();
  const auto log = rig.Log();
  const int progress = rig.C().ProgressBar1->value();

  // Closing also closed the connection under the worker, which then ends
  // its read; the closed window sees none of it.
  ASSERT_TRUE(WindowRig::RunUntil([&] { return !rig.form->Operations().WorkerRunning(); }));
  EXPECT_FALSE(rig.form->TcpClient1().connected());
  EXPECT_EQ(rig.Log(), log);
  EXPECT_EQ(rig.C().ProgressBar1->value(), progress);
  EXPECT_EQ(rig.C().TXT_KRInfoHoursPowered->text(), "");
  EXPECT_FALSE(rig.C().BTN_WriteSW->isEnabled());
  EXPECT_TRUE(rig.messages.Boxes().empty());
}

TEST_F(WindowClose, DestroyedWindowDoesNotWaitForTheWorkerWhichEndsOnItsOwn) {
  std::weak_ptr<operations::OperationState> state = rig.form->State().shared_from_this();
  rig.form->close();
  rig.form.reset();
  // Still running: closing did not wait for it.
  EXPECT_FALSE(state.expired());
  EXPECT_TRUE(WindowRig::RunUntil([&] { return state.expired(); }));
  EXPECT_TRUE(rig.messages.Boxes().empty());
}

// A window that has read a printer over COM7, a device handle.
class WindowCloseDuringDeviceWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.Start();
    std::filesystem::create_symlink(printer.Pty().slavePath(), rig.PortMapFolder() / "COM7");
    rig.C().CMB_KRPortSelection->setEditText(QStringLiteral("COM7"));
    ASSERT_TRUE(rig.Read());
    ASSERT_TRUE(rig.C().BTN_WriteSW->isEnabled());
  }
  SimPrinter printer{"KR-5400"};
  WindowRig rig{kSerialTestScale};
};

TEST_F(WindowCloseDuringDeviceWrite, ClosingWaitsWithABusyCursorUntilThePrinterIsLockedAgain) {
  // Three changed banks: each is followed by a pause while the printer is unlocked.
  rig.C().RBG_SW[2][0]->SetItemIndex(1);
  rig.C().RBG_SW[4][1]->SetItemIndex(1);
  rig.C().RBG_SW[1][0]->SetItemIndex(1);
  rig.Click(rig.C().BTN_WriteSW);
  ASSERT_TRUE(WindowRig::RunUntil([&] { return printer.core.unlocked(); }));

  int cursorWhileWaiting = -1;
  QTimer::singleShot(0, [&] {
    if (const QCursor* cursor = QApplication::overrideCursor()) cursorWhileWaiting = cursor->shape();
  });
  rig.form->close();

  EXPECT_FALSE(rig.form->isVisible());
  EXPECT_FALSE(rig.form->Operations().WorkerRunning());
  EXPECT_EQ(cursorWhileWaiting, Qt::WaitCursor);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  ASSERT_TRUE(printer.AwaitFrames(protocol::MakeLock()));
  EXPECT_FALSE(printer.core.unlocked());
  const sim::PrinterState factory = sim::DefaultPrinterState("KR-5400");
  const sim::PrinterState written = printer.core.state();
  EXPECT_EQ(written.banks[1], factory.banks[1] | 1);
  EXPECT_EQ(written.banks[2], factory.banks[2] | 1);
  EXPECT_EQ(written.banks[4], factory.banks[4] | 2);
  EXPECT_EQ(rig.BoxTexts().back(), "Write software switch settings OK, please reboot your printer");
}

TEST_F(WindowCloseDuringDeviceWrite, AWriteInItsWorkerKeepsTheWindowBusyAndTakingNoInputUntilItEnds) {
  rig.C().RBG_SW[2][0]->SetItemIndex(1);
  printer.core.ClearRecords();
  rig.Click(rig.C().BTN_WriteSW);
  ASSERT_TRUE(rig.form->Operations().WorkerRunning());
  EXPECT_EQ(rig.form->cursor().shape(), Qt::BusyCursor);
  // The user presses Self Test and Read while the printer is unlocked.
  ASSERT_TRUE(WindowRig::RunUntil([&] { return printer.core.unlocked(); }));
  rig.Click(rig.C().BTN_SelfTest);
  rig.Click(rig.C().BTN_ReadSW);

  ASSERT_TRUE(WindowRig::RunUntil([&] { return rig.form->cursor().shape() == Qt::ArrowCursor; }));
  EXPECT_FALSE(rig.form->Operations().WorkerRunning());
  EXPECT_EQ(rig.BoxTexts().back(), "Write software switch settings OK, please reboot your printer");
  // Nothing after the write's lock: no test page, no read.
  ASSERT_FALSE(printer.Frames().empty());
  EXPECT_EQ(printer.Frames().back().kind, protocol::FrameKind::Lock);
  EXPECT_FALSE(printer.core.unlocked());
}

// Whether the tty behind `path` is in exclusive mode, and whether another
// user can take its lock.
struct PortHold {
  bool exclusive;
  bool locked;
};
PortHold HoldOn(const std::filesystem::path& path) {
  // Root may open a tty in exclusive mode, so the test can look.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  EXPECT_GE(fd, 0);
  int exclusive = 0;
  EXPECT_EQ(::ioctl(fd, TIOCGEXCL, &exclusive), 0);
  const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);
  return {exclusive != 0, locked};
}

class WindowSignal : public ::testing::TestWithParam<int> {};

TEST_P(WindowSignal, ReleasesTheOpenSerialPortAndClosesTheWindow) {
  SimPrinter printer("KR-5400");
  WindowRig rig(kSerialTestScale);
  rig.Start();
  const std::filesystem::path device = printer.Pty().slavePath();
  std::filesystem::create_symlink(device, rig.PortMapFolder() / "COM3");
  app::CloseOnSignals closeOnSignals(*rig.form);

  // COM3 open as during a read: exclusive and locked.
  rig.form->Comm1().SetCommPort(links::TComPortNumber::pnCOM3);
  rig.form->Comm1().SetPortOpen(true);
  ASSERT_TRUE(rig.form->Comm1().PortOpen());
  const PortHold before = HoldOn(device);
  EXPECT_TRUE(before.exclusive);
  EXPECT_TRUE(before.locked);

  ASSERT_EQ(::raise(GetParam()), 0);
  ASSERT_TRUE(WindowRig::RunUntil([&] { return !rig.form->isVisible(); }));
  EXPECT_FALSE(rig.form->Comm1().PortOpen());
  const PortHold after = HoldOn(device);
  EXPECT_FALSE(after.exclusive);
  EXPECT_FALSE(after.locked);
}

// A window that has read `printer` over TCP and holds an unwritten change.
void ReadAndChangeSw31(WindowRig& rig, SimPrinter& printer) {
  rig.Start();
  rig.UseTcp(printer);
  ASSERT_TRUE(rig.Read());
  rig.C().RBG_SW[2][0]->SetItemIndex(rig.C().RBG_SW[2][0]->ItemIndex() == 0 ? 1 : 0);
  ASSERT_TRUE(rig.form->HasUnwrittenChanges());
}

// Nobody may be there to answer the discard question: a signal closes
// without it. During a write over TCP, which waits out its pauses on the UI
// thread, the window closes only once the write has sent its lock.
TEST_P(WindowSignal, ClosesWithoutAskingAndAfterARunningWriteHasLockedThePrinter) {
  SimPrinter printer("KR-5400");
  {
    WindowRig rig;
    ASSERT_NO_FATAL_FAILURE(ReadAndChangeSw31(rig, printer));
    app::CloseOnSignals closeOnSignals(*rig.form);
    // The signal comes in the write's first pause.
    QTimer::singleShot(0, [&] { ::raise(GetParam()); });
    rig.Click(rig.C().BTN_WriteSW);
    EXPECT_EQ(rig.messages.Boxes().back().text, "Write software switch settings OK, please reboot your printer");
    ASSERT_TRUE(printer.AwaitFrames(protocol::MakeLock()));
    EXPECT_FALSE(printer.core.unlocked());
    ASSERT_TRUE(WindowRig::RunUntil([&] { return !rig.form->isVisible(); }));
  }

  // Unwritten changes and a signal: closed, nothing asked.
  WindowRig rig;
  ASSERT_NO_FATAL_FAILURE(ReadAndChangeSw31(rig, printer));
  app::CloseOnSignals closeOnSignals(*rig.form);
  ASSERT_EQ(::raise(GetParam()), 0);
  ASSERT_TRUE(WindowRig::RunUntil([&] { return !rig.form->isVisible(); }));
  EXPECT_TRUE(rig.messages.QuestionPresets().empty());
}

INSTANTIATE_TEST_SUITE_P(Signals, WindowSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
}  // namespace flowtest
