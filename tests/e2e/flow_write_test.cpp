// Write Settings over every link against the simulated printer, after a read.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalog/model_catalog.h"
#include "links/usb_printer.h"
#include "tests/e2e/flow_rig.h"

namespace flowtest {
namespace {

using operations::event::Control;
using Icon = links::MessageBox::Icon;

const links::MessageBox kWarningBox{"Don't let printer shut down when writing settings", "WARNNING",
                                    Icon::Information};
const links::MessageBox kFinishBox{"Write software switch settings OK, please reboot your printer", "FINISH",
                                   Icon::Information};
const links::MessageBox kFailedBox{"Write software switch FAILED", "WARNING", Icon::Warning};

// Boxes compared by caption, text and icon.
std::vector<std::string> Described(const std::vector<links::MessageBox>& boxes) {
  std::vector<std::string> described;
  for (const auto& box : boxes) {
    described.push_back(box.caption + "|" + box.text + "|" + std::to_string(static_cast<int>(box.icon)));
  }
  return described;
}

// The language values a read leaves in the window: code page "0  - Standard"
// with its name, character set "0 - U.S.A.", new font "OFF".
void WindowAfterRead(RecordingPort& port) {
  auto lock = port.Lock();
  port.codePageIndex = 0;
  port.codePageName = "Standard";
  port.charSetIndex = 0;
  port.fontIndex = 1;
}

void SetSwitch(RecordingPort& port, int bank, int sw, int state) {
  auto lock = port.Lock();
  port.switches[bank - 1][sw - 1] = state;
}

// The language settings as every link sends them after a read of the
// simulated printer's defaults: code page 0, its name "Standard" (25 bytes),
// character set 0, the 8x16 font off.
const Bytes kLanguageFrames = wire::Hex(
    "1D 67 38 21 30 00 00 00 "
    "1D 67 38 24 53 74 61 6E 64 61 72 64 00 00 00 00 00 00 00 00 00 00 00 00 00 "
    "1D 67 38 22 30 00 00 "
    "1D 67 38 25 00 00 00 00");

// Unlock, the language settings, `banks` (already built for the link), lock.
Bytes MainSequence(const std::vector<Bytes>& banks) {
  std::vector<Bytes> frames{wire::Hex(wire::kUnlock), kLanguageFrames};
  for (const auto& f : banks) frames.push_back(f);
  frames.push_back(wire::Hex(wire::kLock));
  return Concat(frames);
}

Bytes Rewrite(int bank, int value) {
  return Concat({wire::Hex(wire::kUnlock), wire::TcpBankWrite(bank, value), wire::Hex(wire::kLock)});
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

class TcpWrite : public ::testing::Test {
 protected:
  explicit TcpWrite(const char* model = "KR-5400") : printer(model) {}
  void SetUp() override {
    rig.UseTcp(printer);
    ASSERT_TRUE(rig.Read());
    ASSERT_TRUE(rig.Boxes().empty());
    WindowAfterRead(*rig.port);
    printer.core.ClearRecords();
  }
  SimPrinter printer;
  FlowRig rig;
};

TEST_F(TcpWrite, NothingChangedSendsTheLanguageSettingsAndTheTwoRewrites) {
  rig.ClickWrite();

  // KR-5400 banks: 1 = 8, 4 = 16.
  EXPECT_TRUE(ReceivedExactly(printer, Join({MainSequence({}), Rewrite(4, 16), Rewrite(1, 8)})));
  EXPECT_EQ(Described(rig.Boxes()), Described({kWarningBox, kFinishBox}));
  EXPECT_TRUE(rig.port->Log().empty());
  EXPECT_FALSE(rig.port->Enabled(Control::Write));
  EXPECT_TRUE(rig.port->Enabled(Control::SelfTest));
}

TEST_F(TcpWrite, ChangedSwitchWritesItsBankAndANewReadShowsIt) {
  SetSwitch(*rig.port, 3, 1, 1);  // SW3-1 OFF: bank 3 becomes 241 (SW3-5 to SW3-8 are OFF)
  rig.ClickWrite();

  EXPECT_TRUE(ReceivedExactly(printer, Join({MainSequence({wire::TcpBankWrite(3, 241)}),
                                      Rewrite(4, 16), Rewrite(1, 8)})));
  EXPECT_EQ(rig.port->Log(), std::vector<std::string>{"Write Software Switch 3 = 241\r\n"});
  EXPECT_EQ(printer.core.state().banks[2], 241);
  EXPECT_EQ(printer.core.state().codePageName, "Standard");

  {
    auto lock = rig.port->Lock();
    rig.port->switches[2].fill(-1);
  }
  ASSERT_TRUE(rig.Read());
  auto lock = rig.port->Lock();
  EXPECT_EQ(rig.port->switches[2], (protocol::BankSwitches{1, 0, 0, 0, 1, 1, 1, 1}));
  EXPECT_TRUE(rig.port->controls[Control::Write]);
}

TEST_F(TcpWrite, ModelWithoutBankSixNeverGetsABankSixWrite) {
  SetSwitch(*rig.port, 6, 1, 1);
  rig.ClickWrite();
  EXPECT_TRUE(ReceivedExactly(printer, Join({MainSequence({}), Rewrite(4, 16), Rewrite(1, 8)})));
}

class TcpWriteBankSix : public TcpWrite {
 protected:
  TcpWriteBankSix() : TcpWrite("KR-6000") {}
};

TEST_F(TcpWriteBankSix, ModelWithBankSixGetsItInItsPlace) {
  // KR-6000: bank 1 = 1, 4 = 16, 6 = 4. Change banks 1, 2 and 6.
  SetSwitch(*rig.port, 6, 1, 1);
  SetSwitch(*rig.port, 2, 8, 1);
  SetSwitch(*rig.port, 1, 1, 0);
  rig.ClickWrite();
  EXPECT_TRUE(ReceivedExactly(printer, Join({MainSequence({wire::TcpBankWrite(6, 5), wire::TcpBankWrite(2, 128),
                                                    wire::TcpBankWrite(1, 0)}),
                                      Rewrite(4, 16), Rewrite(1, 0)})));
  EXPECT_EQ(rig.port->Log(), (std::vector<std::string>{"Write Software Switch 6 = 5\r\n",
                                                       "Write Software Switch 2 = 128\r\n",
                                                       "Write Software Switch 1 = 0\r\n"}));
}

TEST(TcpWriteMissingBank, BankTheReadDidNotGetIsNeverSent) {
  SimPrinter printer("KR-5400");
  FlowRig rig;
  rig.UseTcp(printer);
  sim::Faults faults;
  faults.perQuery[sim::BankQuery(4)] = {sim::Misbehaviour::Silent};
  printer.core.SetFaults(faults);
  ASSERT_TRUE(rig.Read());
  WindowAfterRead(*rig.port);
  printer.core.ClearRecords();

  // Bank 4 shows all OFF; left as it is, the printer's real setting is kept.
  rig.ClickWrite();
  EXPECT_TRUE(ReceivedExactly(printer, Join({MainSequence({}), Rewrite(1, 8)})));
  EXPECT_EQ(printer.core.state().banks[3], 16);

  // Changed, it is still not sent: its other seven bits are unknown.
  printer.core.ClearRecords();
  SetSwitch(*rig.port, 4, 8, 0);
  rig.ClickWrite();
  EXPECT_TRUE(ReceivedExactly(printer, Join({MainSequence({}), Rewrite(1, 8)})));
  EXPECT_EQ(printer.core.state().banks[3], 16);
}

TEST_F(TcpWrite, PrinterSwitchedOffShowsTheFailureAndSendsNothing) {
  printer.tcp.reset();
  rig.ClickWrite();
  EXPECT_EQ(Described(rig.Boxes()), Described({kWarningBox, kFailedBox}));
  EXPECT_TRUE(printer.Received().empty());
  EXPECT_FALSE(rig.port->Enabled(Control::Write));
}

TEST(SerialWrite, BankThreeFrameIsEightBytesAndTheOthersNine) {
  SimPrinter printer("KR-5400");
  FlowRig rig(kSerialTestScale);
  rig.UseComPort(2, printer);
  ASSERT_TRUE(rig.Read());
  WindowAfterRead(*rig.port);
  printer.core.ClearRecords();

  SetSwitch(*rig.port, 3, 1, 1);  // bank 3 = 241
  SetSwitch(*rig.port, 2, 1, 1);  // bank 2 = 3
  rig.ClickWrite();

  const Bytes bank3{0x1D, 0x67, 0x38, 0x29, '2', '4', '1', 0};
  const Bytes bank2{0x1D, 0x67, 0x38, 0x28, '3', 0, 0, 0, 0};
  EXPECT_TRUE(ReceivedExactly(printer, MainSequence({bank3, bank2})));
  EXPECT_EQ(Described(rig.Boxes()), Described({kWarningBox, kFinishBox}));
  EXPECT_EQ(printer.core.state().banks[1], 3);
  EXPECT_FALSE(rig.state->Comm1.PortOpen());
}

class DeviceWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.UseComPort(7, printer);
    ASSERT_TRUE(rig.Read());
    WindowAfterRead(*rig.port);
    printer.core.ClearRecords();
  }
  SimPrinter printer{"KR-5400"};
  FlowRig rig;
};

TEST_F(DeviceWrite, ChangedBankGoesAsTwoFourByteWritesAndTheOutcomeFollowsTheWorker) {
  SetSwitch(*rig.port, 5, 2, 1);  // bank 5 = 2
  const auto clicked = sim::Clock::now();
  rig.ClickWrite();
  ASSERT_TRUE(rig.RunUntilIdle());

  const Bytes header{0x1D, 0x67, 0x38, 0x2B};
  const Bytes value{'2', 0, 0, 0};
  EXPECT_TRUE(ReceivedExactly(printer, MainSequence({header, value})));
  EXPECT_EQ(printer.core.state().banks[4], 2);
  EXPECT_EQ(Described(rig.Boxes()), Described({kWarningBox, kFinishBox}));
  // The outcome comes after the worker's last log line.
  const auto events = [&] {
    auto lock = rig.port->Lock();
    return rig.port->events;
  }();
  const auto lastLog = std::find(events.rbegin(), events.rend(), "LogLine");
  const auto lastBox = std::find(events.rbegin(), events.rend(), "OutcomeShown");
  EXPECT_LT(lastBox - events.rbegin(), lastLog - events.rbegin());
  EXPECT_EQ(rig.port->Log(), std::vector<std::string>{"Write Software Switch 5 = 2\r\n"});
  // The pause after a bank write comes before the lock, so the lock cannot
  // arrive sooner after the click. (The gap between two arrivals says little:
  // a busy printer may take the value bytes and the lock in one read.)
  ASSERT_TRUE(printer.AwaitFrames(protocol::MakeLock()));
  const auto frames = printer.Frames();
  EXPECT_GE(frames.back().at - clicked, rig.Pacing().Scaled(std::chrono::milliseconds(500)));
}

TEST_F(DeviceWrite, MissingPortShowsTheFailureAfterTheWorker) {
  rig.SetPortText("COM9");
  rig.ClickWrite();
  ASSERT_TRUE(rig.RunUntilIdle());
  EXPECT_EQ(Described(rig.Boxes()), Described({kWarningBox, kFailedBox}));
  EXPECT_TRUE(rig.port->Log().empty());
}

TEST(UsbWrite, WritesOverTheUsbPrinter) {
  SimPrinter printer("KR-5400");
  FlowRig rig;
  rig.usb.AddPrinter(links::kUsbVendorId, "0338", printer.Pty().slavePath());
  rig.usbModel = catalog::MODEL_KR5400;
  rig.SetPortText("USB");
  ASSERT_TRUE(rig.Read());
  WindowAfterRead(*rig.port);
  printer.core.ClearRecords();

  rig.ClickWrite();
  ASSERT_TRUE(rig.RunUntilIdle());
  EXPECT_TRUE(ReceivedExactly(printer, MainSequence({})));
  EXPECT_EQ(Described(rig.Boxes()), Described({kWarningBox, kFinishBox}));
  EXPECT_FALSE(rig.state->DeviceHandle.IsOpen());
}

// Once the unlock has gone out the lock follows, even when the write fails
// on the way (here the window, under a bank's log line): the printer is never
// left taking setting writes.
TEST(WriteGuard, LockFollowsTheUnlockWhenTheWindowFailsMidWrite) {
  for (const PrinterLink& link : {kTcpLink, kCom1Link, kCom7Link}) {
    SCOPED_TRACE(link.name);
    SimPrinter printer("KR-5400");
    FlowRig rig(link.Scale());
    link.Use(rig, printer);
    SetSwitch(*rig.port, 3, 1, 1);  // bank 3 is written, and logged
    rig.state->BankGot[2] = true;    // as a read that got bank 3 leaves it
    {
      auto lock = rig.port->Lock();
      rig.port->throwOnLogLine = true;
    }
    try {
      rig.ClickWrite();
    } catch (const std::runtime_error&) {
      // The links served on the UI thread pass the window's failure on.
    }
    ASSERT_TRUE(rig.RunUntilIdle());

    ASSERT_TRUE(printer.AwaitFrames(protocol::MakeLock()));
    const auto frames = printer.Frames();
    ASSERT_GE(frames.size(), 2u);
    EXPECT_TRUE(SimPrinter::StartsWith(protocol::MakeUnlock(), frames.front().bytes));
    EXPECT_TRUE(SimPrinter::StartsWith(protocol::MakeLock(), frames.back().bytes));
    EXPECT_FALSE(printer.core.unlocked());
    EXPECT_EQ(printer.core.state().banks[2], 1);
    EXPECT_FALSE(rig.state->Comm1.PortOpen());
    EXPECT_FALSE(rig.state->DeviceHandle.IsOpen());
  }
}

}  // namespace
}  // namespace flowtest
