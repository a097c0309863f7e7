// A technician's work in the offscreen framed window against simulated
// printers: unwritten edits survive reads, failures and Disconnect unless
// the user lets them go; a failed write can be written again; the screen
// never shows two printers at once; the keyboard never lands on Exit by
// itself.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTabBar>
#include <string>
#include <vector>

#include "catalog/caption_load.h"
#include "protocol/bank_codec.h"
#include "tests/e2e/window_rig.h"

namespace flowtest {
namespace {

using Answer = links::MessageSink::Answer;
constexpr char kDiscard[] = "Discard the changes not written to the printer?";
constexpr char kWriteOk[] = "Write software switch settings OK, please reboot your printer";

class WindowKeptWork : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.StartFramed();
    rig.frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(rig.frame.get()));
    rig.UseTcp(printer);
  }
  QAction* Action(const char* name) { return rig.frame->findChild<QAction*>(QString::fromLatin1(name)); }
  // The switch to its other state, as the user clicks it.
  void Flip(int bank, int sw) {
    rig.C().PAGE_Main->setCurrentIndex(bank);
    rig.Click(rig.C().RBG_SW[bank - 1][sw - 1]->Button(rig.Switch(bank, sw) == 0 ? 1 : 0));
  }
  int Questions() { return static_cast<int>(rig.messages.QuestionPresets().size()); }
  int ModelQueries(SimPrinter& p) {
    return p.CountFrames(protocol::MakeIdQuery(protocol::kIdModelName, protocol::LinkKind::Tcp));
  }
  // The printer goes away and comes back on the same port.
  void SwitchOff(SimPrinter& p) { p.tcp.reset(); }
  void SwitchOn(SimPrinter& p, std::uint16_t port) {
    p.tcp = std::make_unique<sim::TcpTransport>(p.core, "127.0.0.1", port);
  }

  SimPrinter printer{"KR-5400"};
  WindowRig rig;
};

TEST_F(WindowKeptWork, ReadAsksBeforeDroppingUnwrittenEdits) {
  ASSERT_TRUE(rig.Read());
  Flip(3, 1);
  const int flipped = rig.Switch(3, 1);
  printer.core.ClearRecords();
  rig.messages.AnswerQuestionsWith(Answer::Cancel);

  // The button, Enter in the Port box and the menu item all ask; Cancel
  // keeps the edits and reads nothing.
  rig.Click(rig.C().BTN_ReadSW);
  EXPECT_EQ(Questions(), 1);
  Action("ACT_ReadSettings")->trigger();
  EXPECT_EQ(Questions(), 2);
  rig.C().TXT_Port->setEnabled(true);  // as after Disconnect
  QTest::keyClick(rig.C().TXT_Port, Qt::Key_Return);
  ASSERT_TRUE(rig.WaitIdle());
  EXPECT_EQ(Questions(), 3);
  EXPECT_EQ(rig.messages.QuestionPresets().back(), Answer::Cancel);
  EXPECT_EQ(rig.messages.Boxes().back().text, kDiscard);
  EXPECT_TRUE(printer.Received().empty());
  EXPECT_EQ(rig.Switch(3, 1), flipped);
  EXPECT_TRUE(rig.form->HasUnwrittenChanges());

  // OK lets them go: the printer's values come back.
  rig.messages.AnswerQuestionsWith(Answer::Ok);
  ASSERT_TRUE(rig.Read());
  EXPECT_GT(ModelQueries(printer), 0);
  EXPECT_NE(rig.Switch(3, 1), flipped);
  EXPECT_FALSE(rig.form->HasUnwrittenChanges());
  // Without edits a read asks nothing.
  ASSERT_TRUE(rig.Read());
  EXPECT_EQ(Questions(), 4);
  EXPECT_FALSE(rig.form->HasUnwrittenChanges());
}

TEST_F(WindowKeptWork, DisconnectAsksBeforeDroppingUnwrittenEdits) {
  ASSERT_TRUE(rig.Read());
  Flip(3, 1);
  rig.messages.AnswerQuestionsWith(Answer::Cancel);
  QTest::keyClick(rig.frame.get(), Qt::Key_D, Qt::ControlModifier);
  ASSERT_EQ(Questions(), 1);
  EXPECT_EQ(rig.messages.Boxes().back().text, kDiscard);
  EXPECT_FALSE(rig.C().CMB_KRPortSelection->isEnabled());
  EXPECT_TRUE(rig.C().BTN_WriteSW->isEnabled());
  EXPECT_EQ(printer.Tcp().openConnections(), 1u);

  rig.messages.AnswerQuestionsWith(Answer::Ok);
  Action("ACT_Disconnect")->trigger();
  EXPECT_EQ(Questions(), 2);
  EXPECT_TRUE(rig.C().CMB_KRPortSelection->isEnabled());
  EXPECT_FALSE(rig.C().BTN_WriteSW->isEnabled());
}

// The printer is switched off right after it got the character set: the
// bank write never reaches it.
TEST_F(WindowKeptWork, AFailedWriteSaysWhatWentOutAndCanBeWrittenAgain) {
  ASSERT_TRUE(rig.Read());
  const std::uint16_t port = printer.Tcp().port();
  Flip(1, 4);
  const int wanted = rig.Switch(1, 4);
  const protocol::Frame charSet = protocol::MakeCharacterSetWrite(0);
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (printer.tcp && printer.CountFrames(charSet) > 0) SwitchOff(printer);
  });
  watch.start(1);
  rig.Click(rig.C().BTN_WriteSW);
  watch.stop();

  ASSERT_EQ(rig.BoxTexts().back(), "Write software switch FAILED");
  const std::string box = rig.messages.Boxes().back().text;
  EXPECT_NE(box.find("unlock, code page 0, code page name"), std::string::npos) << box;
  EXPECT_NE(box.find("SW1 = "), std::string::npos) << box;
  EXPECT_NE(box.find(" not sent"), std::string::npos) << box;
  EXPECT_NE(box.find("the printer may still be unlocked: write again or switch it off and on"), std::string::npos)
      << box;
  // The log names no bank write the printer never got.
  for (const std::string& line : rig.Log()) EXPECT_EQ(line.find("Write Software Switch"), std::string::npos) << line;

  // The edits are kept and Write Settings stays for the same printer.
  EXPECT_TRUE(rig.form->HasUnwrittenChanges());
  EXPECT_TRUE(rig.C().BTN_WriteSW->isEnabled());
  EXPECT_TRUE(Action("ACT_WriteSettings")->isEnabled());
  SwitchOn(printer, port);
  rig.Click(rig.C().BTN_WriteSW);
  EXPECT_EQ(rig.BoxTexts().back(), kWriteOk);
  EXPECT_EQ(protocol::SwitchOfBank(printer.core.state().banks[0], 4), wanted);
  EXPECT_FALSE(rig.form->HasUnwrittenChanges());
  EXPECT_EQ(rig.Log(), (std::vector<std::string>{"Write Software Switch 1 = " +
                                                  std::to_string(printer.core.state().banks[0]) + "\r\n"}));
}

TEST_F(WindowKeptWork, ACancelledWriteKeepsTheLogOfTheRead) {
  ASSERT_TRUE(rig.Read());
  const std::vector<std::string> readLog = rig.Log();
  ASSERT_EQ(readLog.size(), 19u);
  Flip(3, 1);
  rig.messages.AnswerQuestionsWith(Answer::Cancel);
  rig.Click(rig.C().BTN_WriteSW);
  EXPECT_EQ(rig.Log(), readLog);
}

TEST_F(WindowKeptWork, PrintDensityShowsTheWrittenSwitches) {
  ASSERT_TRUE(rig.Read());
  const QString before = rig.C().TXT_LanInfoPrintDensity->text();
  Flip(3, 5);
  rig.Click(rig.C().BTN_WriteSW);
  ASSERT_EQ(rig.BoxTexts().back(), kWriteOk);
  const auto expected = catalog::LoadedPrintDensity(catalog::MODEL_KR5400, rig.form->SwitchStates());
  ASSERT_TRUE(expected.has_value());
  EXPECT_EQ(rig.C().TXT_LanInfoPrintDensity->text().toStdString(), *expected);
  EXPECT_NE(rig.C().TXT_LanInfoPrintDensity->text(), before);
}

TEST_F(WindowKeptWork, AFailedReadShowsNoValuesOfTheEarlierPrinter) {
  SimPrinter late{"KR-4500"};
  printer.core.SetState(sim::DefaultPrinterState("KR-6000"));
  ASSERT_TRUE(rig.Read());
  ASSERT_EQ(rig.C().TXT_KRInfoModelName->text(), "KR-6000");
  ASSERT_NE(rig.Label(1, 1), "NULL");
  Action("ACT_Disconnect")->trigger();

  // It answers its model name, then falls silent.
  sim::Faults goneAfterName;
  goneAfterName.hangUpAfter = 2;
  late.core.SetFaults(goneAfterName);
  rig.C().TXT_Port->setText(QString::number(late.Tcp().port()));
  ASSERT_TRUE(rig.Read());
  ASSERT_EQ(rig.BoxTexts().back(), "Read software switch FAILED");
  for (int bank = 1; bank <= 6; ++bank) {
    for (int sw = 1; sw <= 8; ++sw) {
      EXPECT_EQ(rig.Switch(bank, sw), -1) << bank << "-" << sw;
      EXPECT_EQ(rig.Label(bank, sw), "NULL") << bank << "-" << sw;
    }
  }
  EXPECT_EQ(rig.C().CMB_SelectCodePage->currentIndex(), -1);
  EXPECT_FALSE(rig.C().BTN_WriteSW->isEnabled());
  EXPECT_FALSE(Action("ACT_SaveSettings")->isEnabled());
  EXPECT_FALSE(rig.form->HasUnwrittenChanges());
}

TEST_F(WindowKeptWork, TheAddressCannotChangeWhileAReadRuns) {
  sim::Faults slow;
  slow.replyDelay = std::chrono::milliseconds(20);
  printer.core.SetFaults(slow);
  rig.Click(rig.C().BTN_ReadSW);
  EXPECT_FALSE(rig.C().IpAddress->isEnabled());
  EXPECT_FALSE(rig.C().TXT_Port->isEnabled());
  // Typing into the field meanwhile changes nothing.
  QTest::keyClicks(rig.C().IpAddress->Field(3), QStringLiteral("9"));
  ASSERT_TRUE(rig.WaitIdle());
  EXPECT_EQ(rig.C().IpAddress->Address(), 0x7F000001u);
  EXPECT_EQ(rig.C().TXT_KRInfoModelName->text(), "KR-5400");
}

TEST_F(WindowKeptWork, ExitNeverTakesTheKeyboardByItself) {
  sim::Faults silentName;
  silentName.perQuery[sim::IdQuery(protocol::kIdModelName)] = {sim::Misbehaviour::Silent};
  printer.core.SetFaults(silentName);
  // A failed read clicked with the mouse.
  rig.Click(rig.C().BTN_ReadSW);
  EXPECT_NE(QApplication::focusWidget(), rig.C().BTN_Exit);
  ASSERT_TRUE(rig.WaitIdle());
  ASSERT_EQ(rig.BoxTexts().back(), "Read software switch FAILED");
  EXPECT_NE(QApplication::focusWidget(), rig.C().BTN_Exit);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  EXPECT_TRUE(rig.frame->isVisible());

  // A read, the keyboard on Write Settings, then Disconnect from the menu.
  printer.core.SetFaults({});
  ASSERT_TRUE(rig.Read());
  rig.C().BTN_WriteSW->setFocus(Qt::TabFocusReason);
  Action("ACT_Disconnect")->trigger();
  EXPECT_NE(QApplication::focusWidget(), rig.C().BTN_Exit);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  EXPECT_TRUE(rig.frame->isVisible());

  // Exit pressed during a read asks, and Cancel keeps the window and the read.
  printer.core.SetFaults(silentName);
  rig.Click(rig.C().BTN_ReadSW);
  rig.messages.AnswerQuestionsWith(Answer::Cancel);
  rig.Click(rig.C().BTN_Exit);
  EXPECT_TRUE(rig.frame->isVisible());
  EXPECT_EQ(rig.messages.QuestionPresets(), std::vector<Answer>{Answer::Cancel});
  ASSERT_TRUE(rig.WaitIdle());
}

TEST_F(WindowKeptWork, TabLandsOnTheCheckedButtonOfASwitch) {
  ASSERT_TRUE(rig.Read());
  const auto& c = rig.C();
  c.PAGE_Main->setCurrentIndex(1);
  // SW1-1 OFF and SW1-2 ON, as the user clicks them.
  rig.Click(c.RBG_SW[0][0]->Button(1));
  rig.Click(c.RBG_SW[0][1]->Button(0));
  c.PAGE_Main->tabBar()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), c.RBG_SW[0][0]->Button(1));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), c.RBG_SW[0][1]->Button(0));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), c.RBG_SW[0][0]->Button(1));
  // The arrow keys still move the choice.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
  EXPECT_EQ(rig.Switch(1, 1), 0);

  // After Disconnect, Tab from Exit reaches the port list.
  rig.messages.AnswerQuestionsWith(Answer::Ok);
  Action("ACT_Disconnect")->trigger();
  c.BTN_Exit->setFocus(Qt::TabFocusReason);
  QTest::keyClick(c.BTN_Exit, Qt::Key_Tab);
  QWidget* focused = QApplication::focusWidget();
  EXPECT_TRUE(focused == c.CMB_KRPortSelection || c.CMB_KRPortSelection->isAncestorOf(focused))
      << (focused ? focused->objectName().toStdString() + " " + focused->metaObject()->className() : "none");
}

}  // namespace
}  // namespace flowtest
