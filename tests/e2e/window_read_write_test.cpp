// Read, write and the watchdog through the offscreen main window against the
// simulated printer: what the user sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/window_rig.h"

namespace flowtest {
namespace {

class WindowTcp : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.Start();
    rig.UseTcp(printer);
  }
  SimPrinter printer{"KR-5400"};
  WindowRig rig;
};

TEST_F(WindowTcp, ReadShowsThePrintersValuesSwitchMeaningsAndLanguageSettings) {
  ASSERT_TRUE(rig.Read());
  const auto& c = rig.C();
  EXPECT_TRUE(rig.BoxTexts().empty());

  const auto log = rig.Log();
  ASSERT_EQ(log.size(), 19u);
  EXPECT_EQ(log.front(), "Read Model Name = KR-5400\r\n");
  EXPECT_EQ(c.ProgressBar1->value(), 100);

  EXPECT_EQ(c.TXT_KRInfoModelName->text(), "KR-5400");
  EXPECT_EQ(c.TXT_KRInfoFrwv->text(), "KR5400 V2.11");
  EXPECT_EQ(c.TXT_KRInfoCutPaperCount->text(), "48210");
  EXPECT_EQ(c.TXT_KRInfoLinePrinted->text(), "1290455");
  EXPECT_EQ(log[12], "Read Line Printed = 1290455\r\n");
  EXPECT_EQ(c.TXT_LanInfoLanModel->text(), "STANDARD");
  EXPECT_EQ(c.TXT_AdLanModel->text(), "STANDARD");
  EXPECT_EQ(c.TXT_LanInfoCodePage->text(), "0  - Standard");
  EXPECT_EQ(c.TXT_AdCodePage->text(), "0  - Standard");
  EXPECT_EQ(c.CMB_CodePageName->currentText(), "Standard");
  EXPECT_EQ(c.TXT_LanInfoInternationalCharSet->text(), "0 - U.S.A.");
  EXPECT_EQ(c.TXT_LanInfoNew8x16Font->text(), "OFF");

  EXPECT_EQ(rig.Switch(2, 2), 1);
  EXPECT_EQ(rig.Switch(2, 1), 0);
  EXPECT_EQ(rig.Label(1, 1), "Baud Rate - 38400");
  EXPECT_EQ(rig.Label(2, 2), "Cut Paper after Cover Return - Enable");
  EXPECT_EQ(rig.Label(6, 8), "Reserve");

  EXPECT_TRUE(c.BTN_ReadSW->isEnabled());
  EXPECT_TRUE(c.BTN_WriteSW->isEnabled());
  EXPECT_TRUE(c.BTN_SelfTest->isEnabled());
  EXPECT_TRUE(c.BTN_FontTest->isEnabled());
  EXPECT_FALSE(c.CMB_KRPortSelection->isEnabled());
  EXPECT_FALSE(c.IpAddress->isEnabled());
}

TEST_F(WindowTcp, WrittenSwitchReachesThePrinterAndTheNextReadShowsIt) {
  ASSERT_TRUE(rig.Read());
  const auto& c = rig.C();
  c.RBG_SW[2][0]->SetItemIndex(1);  // SW3-1 OFF
  c.CMB_SelectCodePage->setCurrentIndex(6);  // "17 - Cyrillic", as the user picks it
  emit c.CMB_SelectCodePage->activated(6);
  c.CMB_InternationalCharSet->setCurrentIndex(14);  // "15- Ex-Yugoslavia"
  c.CMB_SelectNew18x16Font->setCurrentIndex(0);  // "ON"
  rig.Click(c.BTN_WriteSW);

  EXPECT_EQ(rig.BoxTexts(), (std::vector<std::string>{"Don't let printer shut down when writing settings",
                                                      "Write software switch settings OK, please reboot your printer"}));
  EXPECT_EQ(rig.Log(), std::vector<std::string>{"Write Software Switch 3 = 241\r\n"});  // SW3-5 to SW3-8 OFF
  EXPECT_FALSE(c.BTN_WriteSW->isEnabled());
  const sim::PrinterState written = printer.core.state();
  EXPECT_EQ(written.banks[2], 241);
  EXPECT_EQ(written.codePage, 17);
  EXPECT_EQ(written.codePageName, "Cyrillic");
  EXPECT_EQ(written.characterSet, 15);
  EXPECT_TRUE(written.new8x16Font);

  // What the window shows is what the printer now holds; a new read shows it again.
  c.RBG_SW[2][0]->SetItemIndex(-1);
  c.CMB_SelectCodePage->setCurrentIndex(0);
  ASSERT_TRUE(rig.Read());
  EXPECT_EQ(rig.Switch(3, 1), 1);
  EXPECT_EQ(c.TXT_LanInfoCodePage->text(), "17 - Cyrillic");
  EXPECT_EQ(c.TXT_LanInfoInternationalCharSet->text(), "15- Ex-Yugoslavia");
  EXPECT_EQ(c.TXT_LanInfoNew8x16Font->text(), "ON");
  EXPECT_TRUE(c.BTN_WriteSW->isEnabled());
}

TEST_F(WindowTcp, AfterAReadTheWriteReachesOnlyThePrinterThatWasRead) {
  ASSERT_TRUE(rig.Read());
  const auto& c = rig.C();
  EXPECT_FALSE(c.IpAddress->isEnabled());
  EXPECT_FALSE(c.TXT_Port->isEnabled());

  // The printer that was read drops the connection; the user types the port
  // of another printer and writes.
  SimPrinter other("KR-5400");
  const QString readPort = c.TXT_Port->text();
  printer.tcp.reset();
  c.TXT_Port->setFocus();
  QTest::keyClick(c.TXT_Port, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(c.TXT_Port, QString::number(other.Tcp().port()));
  EXPECT_EQ(c.TXT_Port->text(), readPort);
  rig.Click(c.BTN_WriteSW);

  EXPECT_EQ(other.Tcp().acceptedConnections(), 0u);
  EXPECT_TRUE(other.Received().empty());
  EXPECT_EQ(rig.BoxTexts(), (std::vector<std::string>{"Don't let printer shut down when writing settings",
                                                      "Write software switch FAILED"}));
}

TEST(WindowUnreadBank, ABankThePrinterDidNotAnswerCanNeitherBeChangedNorWritten) {
  SimPrinter printer("KR-5400");
  auto memory = printer.core.state();
  memory.banks[1] = 6;
  printer.core.SetState(memory);
  sim::Faults faults;
  faults.perQuery[sim::BankQuery(2)] = {sim::Misbehaviour::Silent};
  printer.core.SetFaults(faults);
  WindowRig rig;
  rig.Start();
  rig.UseTcp(printer);
  ASSERT_TRUE(rig.Read());
  const auto& c = rig.C();
  for (int bank = 1; bank <= 6; ++bank) {
    for (int sw = 1; sw <= 8; ++sw) {
      EXPECT_EQ(c.RBG_SW[bank - 1][sw - 1]->isEnabled(), bank != 2) << "SW" << bank << "-" << sw;
    }
  }
  // It shows what it showed before: every switch OFF.
  EXPECT_EQ(rig.Switch(2, 1), 1);

  // The user's click on SW2-1 ON does not take; the write leaves bank 2 as it is.
  c.PAGE_Main->setCurrentIndex(2);
  rig.Click(c.RBG_SW[1][0]->Button(0));
  EXPECT_EQ(rig.Switch(2, 1), 1);
  printer.core.ClearRecords();
  rig.Click(c.BTN_WriteSW);
  EXPECT_EQ(printer.core.state().banks[1], 6);
  EXPECT_TRUE(rig.Log().empty());

  // Once the printer answers again, the bank can be changed again.
  printer.core.SetFaults({});
  ASSERT_TRUE(rig.Read());
  EXPECT_TRUE(c.RBG_SW[1][0]->isEnabled());
  EXPECT_EQ(rig.Switch(2, 1), 0);  // 6: only SW2-2 and SW2-3 are OFF
}

TEST_F(WindowTcp, UnknownModelEndsInOneBoxAndTheIdleWindow) {
  auto state = printer.core.state();
  state.modelName = "ZX-9999";
  printer.core.SetState(state);

  ASSERT_TRUE(rig.Read());
  EXPECT_EQ(rig.BoxTexts(), std::vector<std::string>{"Read software switch FAILED"});
  const auto& c = rig.C();
  EXPECT_TRUE(c.BTN_ReadSW->isEnabled());
  EXPECT_TRUE(c.CMB_KRPortSelection->isEnabled());
  EXPECT_FALSE(c.BTN_WriteSW->isEnabled());
  EXPECT_FALSE(c.BTN_SelfTest->isEnabled());
  EXPECT_FALSE(c.BTN_FontTest->isEnabled());
  EXPECT_EQ(c.ProgressBar1->value(), 0);
}

TEST_F(WindowTcp, SelfTestAfterAReadGoesOutOnTheSameConnection) {
  ASSERT_TRUE(rig.Read());
  printer.core.ClearRecords();
  rig.Click(rig.C().BTN_SelfTest);
  EXPECT_TRUE(ReceivedExactly(printer, {0x1D, 0x28, 0x41, 0x02, 0x00, 0x00, 0x02}));
  EXPECT_EQ(printer.Tcp().acceptedConnections(), 1u);
  EXPECT_TRUE(rig.C().BTN_SelfTest->isEnabled());
}

TEST(WindowWatchdog, PortOfNoKnownKindFailsWhenTheWatchdogRunsOut) {
  WindowRig rig;
  { std::ofstream(rig.Dir() / "debugmode.dat"); }
  rig.Start();
  rig.C().CMB_KRPortSelection->setEditText(QStringLiteral("LPT1"));

  ASSERT_TRUE(rig.Read());
  EXPECT_EQ(rig.BoxTexts(), std::vector<std::string>{"Read software switch FAILED"});
  const auto lines = rig.trace.Lines();
  std::vector<std::string> ticks;
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(ticks),
               [](const std::string& line) { return line.rfind("(Timer1)", 0) == 0; });
  EXPECT_EQ(ticks, (std::vector<std::string>{"(Timer1)WattingTimer = 1", "(Timer1)WattingTimer = 2",
                                             "(Timer1)WattingTimer = 3", "(Timer1)WattingTimer = 4",
                                             "(Timer1)WattingTimer = 5", "(Timer1)WattingTimer = 6",
                                             "(Timer1)WattingTimer = 7", "(Timer1)WattingTimer = 7"}));
  EXPECT_TRUE(rig.C().CMB_KRPortSelection->isEnabled());
}

TEST(WindowSerial, ReadOverComThreeClosesThePortAfterwards) {
  SimPrinter printer("KR-6000");
  WindowRig rig(kSerialTestScale);
  rig.Start();
  std::filesystem::create_symlink(printer.Pty().slavePath(), rig.PortMapFolder() / "COM3");
  rig.C().CMB_KRPortSelection->setEditText(QStringLiteral("COM3"));

  ASSERT_TRUE(rig.Read());
  EXPECT_TRUE(rig.BoxTexts().empty());
  const auto log = rig.Log();
  ASSERT_EQ(log.size(), 19u);  // bank 6 too
  EXPECT_EQ(log[12], "Read Line Printed = 1290455\r\n");
  EXPECT_EQ(rig.C().TXT_KRInfoModelName->text(), "KR-6000");
  EXPECT_EQ(rig.C().TXT_KRInfoLinePrinted->text(), "1290455");
  EXPECT_FALSE(rig.form->Comm1().PortOpen());
  EXPECT_TRUE(rig.C().IpAddress->isEnabled());
}

}  // namespace
}  // namespace flowtest
