// What a technician's day needs around the window, driven through the
// framed offscreen window against simulated printers on loopback: the
// session log, recent printers, the write list naming the printer, compare
// with a file, read back and compare, the service report, and both meanings
// of a switch.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTreeWidget>
#include <optional>
#include <string>

#include "app/find_printers_dialog.h"
#include "app/recent_printers.h"
#include "app/session_log_dialog.h"
#include "app/settings_file_chooser.h"
#include "settings/settings_io.h"
#include "tests/e2e/loopback_printers.h"
#include "tests/e2e/window_rig.h"

namespace flowtest {
namespace {

namespace fs = std::filesystem;
using Answer = links::MessageSink::Answer;

// Hands out the path the test set, for every kind of file.
class FixedPaths : public app::SettingsFileChooser {
 public:
  explicit FixedPaths(std::optional<fs::path>& path) : path_(path) {}
  std::optional<fs::path> SavePath(QWidget*, const std::string&) override { return path_; }
  std::optional<fs::path> LoadPath(QWidget*) override { return path_; }
  std::optional<fs::path> OtherSavePath(QWidget*, const QString&, const std::string&, const QString&,
                                        const QString&) override {
    return path_;
  }

 private:
  std::optional<fs::path>& path_;
};

class WindowDay : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.StartFramed();
    rig.form->SetSettingsFileChooser(std::make_unique<FixedPaths>(path));
    rig.frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(rig.frame.get()));
  }
  QAction* Action(const char* name) { return rig.frame->findChild<QAction*>(QString::fromLatin1(name)); }
  QString Status() { return rig.frame->statusBar()->currentMessage(); }
  void UseHost(std::size_t i) {
    rig.C().CMB_KRPortSelection->setEditText(QStringLiteral("TCP/IP"));
    rig.C().IpAddress->SetAddress(0x7F000002u + static_cast<std::uint32_t>(i));
    rig.C().TXT_Port->setText(QString::number(printers.port()));
  }
  void Flip(int bank, int sw) {
    rig.C().PAGE_Main->setCurrentIndex(bank);
    rig.Click(rig.C().RBG_SW[bank - 1][sw - 1]->Button(rig.Switch(bank, sw) == 0 ? 1 : 0));
  }
  std::string LastBox() { return rig.messages.Boxes().back().text; }

  LoopbackPrinters printers{{"KR-5400", "KR-6000", "KR-5400"}};
  std::optional<fs::path> path;
  WindowRig rig;
};

TEST_F(WindowDay, TheSessionLogKeepsEveryReadWriteAndConfirmationAndCanBeCopiedAndSaved) {
  UseHost(0);
  ASSERT_TRUE(rig.Read());
  Flip(3, 1);
  rig.Click(rig.C().BTN_WriteSW);
  ASSERT_EQ(rig.BoxTexts().back(), "Write software switch settings OK, please reboot your printer");
  rig.Click(rig.C().BTN_SelfTest);
  path = rig.Dir() / "saved.json";
  Action("ACT_SaveSettings")->trigger();
  Action("ACT_Disconnect")->trigger();

  Action("ACT_SessionLog")->trigger();
  auto* dialog = rig.frame->findChild<app::SessionLogDialog*>(QStringLiteral("DLG_SessionLog"));
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  const QString text = dialog->Text();
  // The read's lines although Log History now shows the write's.
  for (const char* wanted : {"Read Model Name = KR-5400", "Write Software Switch 3 = ", "Settings written to KR-5400",
                             "Self test sent", "Saved to ", "Disconnected from KR-5400"}) {
    EXPECT_TRUE(text.contains(QString::fromLatin1(wanted))) << wanted << "\n" << text.toStdString();
  }
  EXPECT_LT(text.indexOf("Read Model Name"), text.indexOf("Write Software Switch"));

  // A new line shows while it is open.
  UseHost(1);
  ASSERT_TRUE(rig.Read());
  EXPECT_TRUE(dialog->Text().contains("Read Model Name = KR-6000"));

  dialog->findChild<QPushButton*>(QStringLiteral("BTN_CopyAll"))->click();
  EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("Disconnected from KR-5400"));
  path = rig.Dir() / "session.txt";
  dialog->findChild<QPushButton*>(QStringLiteral("BTN_SaveLog"))->click();
  EXPECT_TRUE(QString::fromStdString(settings::ReadSettingsText(*path)).contains("Self test sent"));

  // Log History's lines can be selected and copied.
  dialog->close();
  rig.frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(rig.frame.get()));
  rig.C().PAGE_Main->setCurrentIndex(rig.C().PAGE_Main->count() - 1);
  rig.C().LIST_Log->setFocus();
  rig.C().LIST_Log->item(0)->setSelected(true);
  rig.C().LIST_Log->item(1)->setSelected(true);
  QTest::keyClick(rig.C().LIST_Log, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            rig.C().LIST_Log->item(0)->text() + "\n" + rig.C().LIST_Log->item(1)->text() + "\n");
}

TEST_F(WindowDay, RecentPrintersAreKeptAndChoosingOneFillsTheConnection) {
  for (std::size_t i : {0u, 1u, 0u}) {
    UseHost(i);
    ASSERT_TRUE(rig.Read());
    Action("ACT_Disconnect")->trigger();
  }
  // Newest first, each place once; kept in the configuration folder.
  ASSERT_EQ(rig.form->Recent().List().size(), 2u);
  EXPECT_EQ(rig.form->Recent().List()[0].model, "KR-5400");
  EXPECT_EQ(rig.form->Recent().List()[1].model, "KR-6000");
  app::RecentPrinters reloaded(rig.Dir() / "recent-printers.json");
  ASSERT_EQ(reloaded.List().size(), 2u);
  EXPECT_EQ(reloaded.List()[1].serialNumber.toStdString(), printers.Core(1).state().serialNumber);
  EXPECT_EQ(reloaded.List()[1].address, 0x7F000003u);

  // The drop-down: choosing the KR-6000 fills the controls; Read reads it.
  rig.C().IpAddress->SetAddress(0x7F000001u);
  auto* list = rig.frame->findChild<QComboBox*>(QStringLiteral("CMB_RecentPrinters"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 3);
  EXPECT_TRUE(list->itemText(2).startsWith("KR-6000 " + QString::fromStdString(printers.Core(1).state().serialNumber) +
                                           " on " + QString::fromStdString(printers.Address(1))))
      << list->itemText(2).toStdString();
  list->setCurrentIndex(2);  // as the user picks it
  emit list->activated(2);
  EXPECT_EQ(list->currentIndex(), 0);
  EXPECT_EQ(rig.C().IpAddress->Address(), 0x7F000003u);
  ASSERT_TRUE(rig.Read());
  EXPECT_EQ(rig.C().TXT_KRInfoModelName->text(), "KR-6000");

  // While the controls name the printer read, the menu's items are refused.
  QMenu* menu = rig.frame->findChild<QMenu*>(QStringLiteral("MENU_RecentPrinters"));
  ASSERT_NE(menu, nullptr);
  emit menu->aboutToShow();
  ASSERT_EQ(menu->actions().size(), 2);
  menu->actions()[1]->trigger();
  EXPECT_EQ(rig.C().IpAddress->Address(), 0x7F000003u);
  EXPECT_TRUE(Status().startsWith("Disconnect first"));
}

TEST_F(WindowDay, CompareWithAFileListsTheDifferencesAndChangesNothing) {
  UseHost(0);
  ASSERT_TRUE(rig.Read());
  path = rig.Dir() / "as-read.json";
  Action("ACT_SaveSettings")->trigger();
  Action("ACT_CompareWithFile")->trigger();
  EXPECT_NE(LastBox().find("The window shows what the file holds."), std::string::npos) << LastBox();

  Flip(3, 1);
  const int flipped = rig.Switch(3, 1);
  const std::string label = rig.Label(3, 1);
  Action("ACT_CompareWithFile")->trigger();
  const std::string box = LastBox();
  EXPECT_EQ(rig.messages.Boxes().back().caption, "Compare with Settings File");
  // From the window to the file, with the label after the change.
  EXPECT_NE(box.find(std::string("SW3-1  ") + (flipped == 0 ? "ON -> OFF" : "OFF -> ON")), std::string::npos) << box;
  EXPECT_EQ(rig.Switch(3, 1), flipped);
  EXPECT_TRUE(rig.form->HasUnwrittenChanges());
}

TEST_F(WindowDay, ReadBackAfterAWriteSaysWhetherThePrinterHoldsIt) {
  UseHost(0);
  ASSERT_TRUE(rig.Read());
  EXPECT_FALSE(Action("ACT_ReadBack")->isEnabled());
  Flip(3, 1);
  rig.Click(rig.C().BTN_WriteSW);
  ASSERT_TRUE(Action("ACT_ReadBack")->isEnabled());
  Action("ACT_ReadBack")->trigger();
  ASSERT_TRUE(rig.WaitIdle());
  EXPECT_EQ(LastBox(), "The printer holds what was written.");

  // With the option on, a write the printer does not take is caught.
  Action("ACT_ReadBackAfterWrite")->setChecked(true);
  sim::Faults ignoring;
  ignoring.ignoreBankWrites = true;
  printers.Core(0).SetFaults(ignoring);
  Flip(3, 2);
  rig.Click(rig.C().BTN_WriteSW);
  ASSERT_TRUE(WindowRig::RunUntil([&] { return LastBox().rfind("The printer does not hold", 0) == 0; }));
  EXPECT_NE(LastBox().find("SW3-2  "), std::string::npos) << LastBox();
  ASSERT_TRUE(rig.WaitIdle());
}

TEST_F(WindowDay, TheServiceReportIsAPdfWithThePrinterItsSwitchesAndTheSessionsChanges) {
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed (apt-get install poppler-utils)";
  UseHost(0);
  ASSERT_TRUE(rig.Read());
  Flip(3, 1);
  rig.Click(rig.C().BTN_WriteSW);
  Flip(2, 1);  // not written
  path = rig.Dir() / "report.pdf";
  Action("ACT_ExportServiceReport")->trigger();
  ASSERT_TRUE(fs::exists(*path)) << Status().toStdString();

  QProcess convert;
  convert.start(pdftotext, {QStringLiteral("-layout"), QString::fromStdString(path->string()), QStringLiteral("-")});
  ASSERT_TRUE(convert.waitForFinished(30000));
  const QString text = QString::fromUtf8(convert.readAllStandardOutput());
  const auto& state = printers.Core(0).state();
  for (const std::string& wanted :
       {std::string("Service report"), std::string("KR-5400 on ") + printers.Address(0), state.serialNumber,
        std::string("Hours Powered"), std::string("Code Page"), rig.Label(1, 1), std::string("SW6-8"),
        std::string("Write Software Switch 3 = "), std::string("Not written to the printer"),
        std::string("SW2-1")}) {
    EXPECT_TRUE(text.contains(QString::fromStdString(wanted))) << wanted << "\n" << text.toStdString();
  }
}

TEST_F(WindowDay, ASwitchButtonGivesTheMeaningOfBothPositions) {
  UseHost(0);
  ASSERT_TRUE(rig.Read());
  const auto& c = rig.C();
  const QString now = c.TXT_SWinfo[0][0]->text();
  const bool on = rig.Switch(1, 1) == 0;
  QRadioButton* button = c.RBG_SW[0][0]->Button(0);
  const QString description = button->accessibleDescription();
  EXPECT_TRUE(description.startsWith(now + (on ? "; OFF: " : "; ON: "))) << description.toStdString();
  EXPECT_EQ(button->toolTip(), description);
  const QString other = description.mid(description.indexOf(": ") + 2);
  // Clicking the other position shows that meaning.
  Flip(1, 1);
  EXPECT_EQ(c.TXT_SWinfo[0][0]->text(), other);
  EXPECT_TRUE(c.RBG_SW[0][0]->Button(1)->accessibleDescription().endsWith(now));
}

TEST_F(WindowDay, FindPrintersScansTheRangeTypedAndADoubleClickFillsTheAddress) {
  Action("ACT_FindPrinters")->trigger();
  auto* dialog = rig.frame->findChild<app::FindPrintersDialog*>(QStringLiteral("DLG_FindPrinters"));
  ASSERT_NE(dialog, nullptr);
  // Nothing is filled in or scanned by itself.
  EXPECT_TRUE(dialog->RangeField()->text().isEmpty());
  EXPECT_FALSE(dialog->RangeField()->placeholderText().isEmpty());
  EXPECT_EQ(dialog->Results()->topLevelItemCount(), 0);

  QTest::keyClicks(dialog->RangeField(), QStringLiteral("127.0.0.0/29"));
  dialog->PortField()->selectAll();
  QTest::keyClicks(dialog->PortField(), QString::number(printers.port()));
  rig.Click(dialog->findChild<QPushButton*>(QStringLiteral("BTN_Scan")));
  ASSERT_TRUE(WindowRig::RunUntil([&] { return !dialog->Scanning(); }, 30000));
  ASSERT_TRUE(WindowRig::RunUntil([&] { return dialog->Results()->topLevelItemCount() == 3; }));
  const QStringList models{"KR-5400", "KR-6000", "KR-5400"};
  for (int row = 0; row < 3; ++row) {
    QTreeWidgetItem* item = dialog->Results()->topLevelItem(row);
    EXPECT_EQ(item->text(0).toStdString(), LoopbackPrinters::Host(static_cast<std::size_t>(row)));
    EXPECT_EQ(item->text(1), models[row]);
    EXPECT_TRUE(item->text(2).startsWith("MODEL_")) << item->text(2).toStdString();
  }
  const auto* progress = dialog->findChild<QProgressBar*>(QStringLiteral("PRG_Scan"));
  EXPECT_EQ(progress->value(), progress->maximum());

  // The second printer chosen with the keyboard (Enter, as a double-click).
  QTreeWidget* list = dialog->Results();
  list->setFocus();
  list->setCurrentItem(list->topLevelItem(1));
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(rig.C().IpAddress->Address(), 0x7F000003u);
  EXPECT_EQ(rig.C().TXT_Port->text(), QString::number(printers.port()));
  ASSERT_TRUE(rig.Read());
  EXPECT_EQ(rig.C().TXT_KRInfoModelName->text(), "KR-6000");

  // A wide range can be cancelled.
  dialog->RangeField()->setText(QStringLiteral("127.1.0.0/16"));
  rig.Click(dialog->findChild<QPushButton*>(QStringLiteral("BTN_Scan")));
  rig.Click(dialog->findChild<QPushButton*>(QStringLiteral("BTN_CancelScan")));
  ASSERT_TRUE(WindowRig::RunUntil([&] { return !dialog->Scanning(); }, 30000));
  ASSERT_TRUE(WindowRig::RunUntil(
      [&] { return dialog->findChild<QLabel*>(QStringLiteral("LBL_ScanNote"))->text().startsWith("Cancelled"); }));
  EXPECT_LT(progress->value(), progress->maximum());
}

TEST_F(WindowDay, TheWriteListNamesThePrinterAndEachLanguageValueFromAndTo) {
  UseHost(2);
  ASSERT_TRUE(rig.Read());
  rig.C().CMB_SelectNew18x16Font->setCurrentIndex(0);  // ON
  rig.messages.AnswerQuestionsWith(Answer::Cancel);
  rig.Click(rig.C().BTN_WriteSW);
  const std::string box = LastBox();
  EXPECT_NE(box.find("This write sends to KR-5400 on " + printers.Address(2) + ", serial number " +
                     printers.Core(2).state().serialNumber + ":"),
            std::string::npos)
      << box;
  EXPECT_NE(box.find("New 8x16 Font  OFF -> ON"), std::string::npos) << box;
  EXPECT_NE(box.find("Code Page  0  - Standard (unchanged)"), std::string::npos) << box;
}

}  // namespace
}  // namespace flowtest
