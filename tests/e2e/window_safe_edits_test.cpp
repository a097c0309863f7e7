// Edits in the offscreen main window against the simulated printer: changed
// values are marked until written, closing asks before unwritten changes are
// lost, a write lists what it sends and can be cancelled, and the keyboard
// lands on a switch after a read.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QTabBar>
#include <string>
#include <vector>

#include "tests/e2e/window_rig.h"

namespace flowtest {
namespace {

using Answer = links::MessageSink::Answer;
constexpr int kSwitch3Tab = 3;
constexpr int kAdditionalTab = 7;

class WindowEdits : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.Start();
    rig.UseTcp(printer);
  }
  bool Marked(int bank, int sw) { return rig.C().RBG_SW[bank - 1][sw - 1]->font().bold(); }
  bool TabMarked(int tab) { return !rig.C().PAGE_Main->tabIcon(tab).isNull(); }
  int MarkedTabs() {
    int count = 0;
    for (int tab = 0; tab < rig.C().PAGE_Main->count(); ++tab) count += TabMarked(tab) ? 1 : 0;
    return count;
  }
  // SW3-1 to the other state, as the user clicks it.
  void FlipSw31() {
    rig.C().PAGE_Main->setCurrentIndex(kSwitch3Tab);
    rig.Click(rig.C().RBG_SW[2][0]->Button(rig.Switch(3, 1) == 0 ? 1 : 0));
  }
  void ChooseCodePage17() {
    const auto& c = rig.C();
    c.CMB_SelectCodePage->setCurrentIndex(6);  // "17 - Cyrillic", as the user picks it
    emit c.CMB_SelectCodePage->activated(6);
  }

  SimPrinter printer{"KR-5400"};
  WindowRig rig;
};

TEST_F(WindowEdits, ChangedValuesAreMarkedUntilWrittenOrReadAgain) {
  ASSERT_TRUE(rig.Read());
  EXPECT_EQ(MarkedTabs(), 0);
  EXPECT_FALSE(rig.form->HasUnwrittenChanges());

  FlipSw31();
  EXPECT_TRUE(Marked(3, 1));
  EXPECT_FALSE(Marked(3, 2));
  EXPECT_TRUE(TabMarked(kSwitch3Tab));
  EXPECT_EQ(MarkedTabs(), 1);
  // The buttons inside keep their weight; only the title is bold.
  EXPECT_FALSE(rig.C().RBG_SW[2][0]->Button(0)->font().bold());
  // Back as the printer has it: no mark.
  FlipSw31();
  EXPECT_FALSE(Marked(3, 1));
  EXPECT_EQ(MarkedTabs(), 0);

  ChooseCodePage17();
  EXPECT_TRUE(TabMarked(kAdditionalTab));
  EXPECT_TRUE(rig.C().CMB_SelectCodePage->parentWidget()->font().bold());
  FlipSw31();
  EXPECT_EQ(MarkedTabs(), 2);

  // A written value is the printer's: the marks go.
  rig.Click(rig.C().BTN_WriteSW);
  EXPECT_EQ(rig.BoxTexts().back(), "Write software switch settings OK, please reboot your printer");
  EXPECT_EQ(MarkedTabs(), 0);
  EXPECT_FALSE(Marked(3, 1));
  EXPECT_FALSE(rig.C().CMB_SelectCodePage->parentWidget()->font().bold());

  // A new read too.
  FlipSw31();
  EXPECT_EQ(MarkedTabs(), 1);
  ASSERT_TRUE(rig.Read());
  EXPECT_EQ(MarkedTabs(), 0);
  EXPECT_FALSE(rig.form->HasUnwrittenChanges());
}

TEST_F(WindowEdits, ClosingAsksOnlyWhenChangesWereNotWritten) {
  ASSERT_TRUE(rig.Read());
  // Nothing changed: it closes at once.
  {
    WindowRig other;
    other.Start();
    other.UseTcp(printer);
    ASSERT_TRUE(other.Read());
    other.Click(other.C().BTN_Exit);
    EXPECT_FALSE(other.form->isVisible());
    EXPECT_TRUE(other.messages.QuestionPresets().empty());
  }

  FlipSw31();
  rig.messages.AnswerQuestionsWith(Answer::Cancel);
  rig.Click(rig.C().BTN_Exit);
  EXPECT_TRUE(rig.form->isVisible());
  ASSERT_EQ(rig.messages.QuestionPresets(), std::vector<Answer>{Answer::Cancel});  // Cancel is the default
  EXPECT_EQ(rig.messages.Boxes().back().text, "Discard the changes not written to the printer?");
  EXPECT_FALSE(rig.form->close());  // the title bar's close asks the same
  EXPECT_TRUE(rig.form->isVisible());

  rig.messages.AnswerQuestionsWith(Answer::Ok);
  EXPECT_TRUE(rig.form->close());
  EXPECT_FALSE(rig.form->isVisible());
  EXPECT_EQ(rig.messages.QuestionPresets().size(), 3u);
}

TEST_F(WindowEdits, TheWriteWarningListsWhatIsSentAndCancelSendsNothing) {
  ASSERT_TRUE(rig.Read());
  FlipSw31();  // ON -> OFF
  ChooseCodePage17();
  const std::string label = rig.Label(3, 1);
  printer.core.ClearRecords();

  rig.messages.AnswerQuestionsWith(Answer::Cancel);
  rig.Click(rig.C().BTN_WriteSW);
  const auto boxes = rig.messages.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "WARNNING");
  EXPECT_EQ(boxes[0].text,
            "Don't let printer shut down when writing settings\n\nThis write sends to KR-5400 on 127.0.0.1:" +
                std::to_string(printer.Tcp().port()) + ", serial number " + printer.core.state().serialNumber +
                ":\nSW3-1  ON -> OFF  " + label +
                "\nCode Page  0  - Standard -> 17 - Cyrillic\nInternational Character Set  0 - U.S.A. (unchanged)"
                "\nNew 8x16 Font  OFF (unchanged)");
  EXPECT_EQ(rig.messages.QuestionPresets(), std::vector<Answer>{Answer::Ok});
  EXPECT_TRUE(printer.Received().empty());
  EXPECT_EQ(printer.Tcp().acceptedConnections(), 1u);
  EXPECT_TRUE(rig.C().BTN_WriteSW->isEnabled());
  EXPECT_TRUE(rig.form->HasUnwrittenChanges());

  rig.messages.AnswerQuestionsWith(Answer::Ok);
  rig.Click(rig.C().BTN_WriteSW);
  EXPECT_EQ(rig.BoxTexts().back(), "Write software switch settings OK, please reboot your printer");
  EXPECT_EQ(printer.core.state().codePage, 17);
  EXPECT_EQ(printer.core.state().banks[2] & 1, 1);
}

TEST_F(WindowEdits, AfterAWriteTheLanguageBoxesShowWhatWasWritten) {
  ASSERT_TRUE(rig.Read());
  const auto& c = rig.C();
  ASSERT_EQ(c.TXT_LanInfoCodePage->text(), "0  - Standard");
  ChooseCodePage17();
  c.CMB_InternationalCharSet->setCurrentIndex(14);  // "15- Ex-Yugoslavia"
  c.CMB_SelectNew18x16Font->setCurrentIndex(0);  // "ON"
  rig.Click(c.BTN_WriteSW);
  ASSERT_EQ(rig.BoxTexts().back(), "Write software switch settings OK, please reboot your printer");
  EXPECT_EQ(c.TXT_LanInfoCodePage->text(), "17 - Cyrillic");
  EXPECT_EQ(c.TXT_AdCodePage->text(), "17 - Cyrillic");
  EXPECT_EQ(c.TXT_LanInfoInternationalCharSet->text(), "15- Ex-Yugoslavia");
  EXPECT_EQ(c.TXT_LanInfoNew8x16Font->text(), "ON");

  // A failed write shows nothing new.
  ASSERT_TRUE(rig.Read());
  c.CMB_SelectCodePage->setCurrentIndex(7);  // "18 - Latin 2"
  printer.tcp.reset();
  rig.Click(c.BTN_WriteSW);
  ASSERT_EQ(rig.BoxTexts().back(), "Write software switch FAILED");
  EXPECT_EQ(c.TXT_LanInfoCodePage->text(), "17 - Cyrillic");
}

TEST_F(WindowEdits, AfterAReadTheKeyboardIsOnTheFirstSwitchOfTheShownTab) {
  const auto& c = rig.C();
  c.PAGE_Main->setCurrentIndex(kSwitch3Tab);
  ASSERT_TRUE(rig.Read());
  const int state = rig.Switch(3, 1);
  EXPECT_EQ(rig.form->focusWidget(), c.RBG_SW[2][0]->Button(state == 1 ? 1 : 0));

  // Where the shown tab has no switch, the tab bar takes it; never Exit.
  c.PAGE_Main->setCurrentIndex(0);
  ASSERT_TRUE(rig.Read());
  EXPECT_EQ(rig.form->focusWidget(), c.PAGE_Main->tabBar());
}

TEST_F(WindowEdits, SwitchButtonsDescribeWhatTheSwitchMeansNow) {
  ASSERT_TRUE(rig.Read());
  const auto& c = rig.C();
  c.PAGE_Main->setCurrentIndex(1);
  for (int item = 0; item < 2; ++item) {
    QRadioButton* button = c.RBG_SW[0][0]->Button(item);
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->text(QAccessible::Name), item == 0 ? "SW1-1 ON" : "SW1-1 OFF");
    // What it means now, then in the other position.
    EXPECT_TRUE(spoken->text(QAccessible::Description).startsWith("Baud Rate - 38400; OFF: "))
        << spoken->text(QAccessible::Description).toStdString();
  }
  // Both members of the combined setting follow a click on one.
  rig.Click(c.RBG_SW[0][1]->Button(rig.Switch(1, 2) == 0 ? 1 : 0));
  const QString now = c.TXT_SWinfo[0][0]->text();
  EXPECT_NE(now, "Baud Rate - 38400");
  EXPECT_TRUE(c.RBG_SW[0][0]->Button(0)->accessibleDescription().startsWith(now + "; "));
  EXPECT_TRUE(c.RBG_SW[0][1]->Button(1)->accessibleDescription().startsWith(c.TXT_SWinfo[0][1]->text() + "; "));
}

TEST_F(WindowEdits, EnterInTheAddressOrThePortBoxReads) {
  const auto& c = rig.C();
  for (QLineEdit* box : {c.TXT_Port, c.IpAddress->Field(3)}) {
    ASSERT_TRUE(box->isEnabled());
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(rig.WaitIdle());
    EXPECT_EQ(c.TXT_KRInfoModelName->text(), "KR-5400");
    EXPECT_EQ(c.ProgressBar1->value(), 100);
    // The next one needs the boxes again.
    c.TXT_KRInfoModelName->clear();
    c.TXT_Port->setEnabled(true);
    c.IpAddress->setEnabled(true);
  }
  // Two reads: three model-name queries each, and the closing one.
  EXPECT_EQ(printer.CountFrames(protocol::MakeIdQuery(protocol::kIdModelName, protocol::LinkKind::Tcp)), 8);
}

TEST_F(WindowEdits, DuringAWriteTheWindowIsDrawnBusyAndTakesNoInput) {
  ASSERT_TRUE(rig.Read());
  FlipSw31();
  const auto& c = rig.C();
  printer.core.ClearRecords();
  std::vector<int> positions;
  QObject::connect(c.ProgressBar1, &QProgressBar::valueChanged, [&](int value) { positions.push_back(value); });
  // Half-way through, the user presses Read and Exit and sees the busy cursor.
  bool busyCursor = false;
  QTimer::singleShot(50, [&] {
    busyCursor = rig.form->cursor().shape() == Qt::BusyCursor;
    rig.Click(c.BTN_ReadSW);
    rig.Click(c.BTN_Exit);
  });
  rig.Click(c.BTN_WriteSW);

  EXPECT_TRUE(busyCursor);
  EXPECT_EQ(rig.form->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(rig.BoxTexts().back(), "Write software switch settings OK, please reboot your printer");
  EXPECT_TRUE(rig.form->isVisible());
  EXPECT_EQ(printer.CountFrames(protocol::MakeIdQuery(protocol::kIdModelName, protocol::LinkKind::Tcp)), 0);
  // One step per frame: unlock, four language frames, bank 3, lock, and the
  // rewrites of banks 4 and 1; then full.
  const std::size_t frames = printer.Frames().size();
  EXPECT_EQ(frames, 13u);
  ASSERT_EQ(positions.size(), frames + 2);  // from 0, then full
  EXPECT_EQ(positions.front(), 0);
  EXPECT_EQ(positions.back(), 100);
}

}  // namespace
}  // namespace flowtest
