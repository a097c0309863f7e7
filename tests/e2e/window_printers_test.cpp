// One session, several printers: the window reads and writes the printer its
// address fields name, Disconnect frees the connection controls for the next
// one, and the frame around the window (title, menus, status bar) follows.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <optional>
#include <string>

#include "app/settings_file_chooser.h"
#include "tests/e2e/window_rig.h"

namespace flowtest {
namespace {

namespace fs = std::filesystem;

const QString kCaption = QStringLiteral("Norvane Software Switch Utility v2.0.9");

QString Where(SimPrinter& printer) { return QStringLiteral("127.0.0.1:%1").arg(printer.Tcp().port()); }

class WindowPrinters : public ::testing::Test {
 protected:
  void UsePort(SimPrinter& printer) { rig.C().TXT_Port->setText(QString::number(printer.Tcp().port())); }
  QAction* Action(const char* name) { return rig.form->findChild<QAction*>(QString::fromLatin1(name)); }
  QAction* MenuAction(const char* name) { return rig.frame->findChild<QAction*>(QString::fromLatin1(name)); }
  QString Status() { return rig.frame->statusBar()->currentMessage(); }
  bool Closed(SimPrinter& printer) {
    return WindowRig::RunUntil([&] { return printer.Tcp().openConnections() == 0; });
  }
  // Nothing a write sends reaches `printer`.
  static bool NoWrite(const SimPrinter& printer) { return printer.CountFrames(protocol::MakeUnlock()) == 0; }

  SimPrinter first{"KR-5400"};
  SimPrinter second{"KR-6000"};
  WindowRig rig;
};

TEST_F(WindowPrinters, ReadAfterAFailedReadTalksToThePrinterTheFieldsName) {
  rig.Start();
  rig.UseTcp(first);
  sim::Faults silentName;
  silentName.perQuery[sim::IdQuery(protocol::kIdModelName)] = {sim::Misbehaviour::Silent};
  first.core.SetFaults(silentName);
  ASSERT_TRUE(rig.Read());
  ASSERT_EQ(rig.BoxTexts(), std::vector<std::string>{"Read software switch FAILED"});
  // The failed read let go of its connection.
  EXPECT_TRUE(Closed(first));

  // The first printer answers again, but the user now names the second one.
  first.core.SetFaults({});
  first.core.ClearRecords();
  UsePort(second);
  ASSERT_TRUE(rig.Read());
  EXPECT_EQ(rig.C().TXT_KRInfoModelName->text(), "KR-6000");
  rig.Click(rig.C().BTN_WriteSW);
  EXPECT_EQ(rig.BoxTexts().back(), "Write software switch settings OK, please reboot your printer");
  EXPECT_GT(second.CountFrames(protocol::MakeUnlock()), 0);
  EXPECT_TRUE(first.Received().empty());
  EXPECT_EQ(first.Tcp().acceptedConnections(), 1u);
}

TEST_F(WindowPrinters, AFailedReadUnlocksTheAddressFieldsAgain) {
  rig.Start();
  rig.UseTcp(first);
  ASSERT_TRUE(rig.Read());
  EXPECT_FALSE(rig.C().IpAddress->isEnabled());
  EXPECT_FALSE(rig.C().TXT_Port->isEnabled());

  auto unknown = first.core.state();
  unknown.modelName = "ZX-9999";
  first.core.SetState(unknown);
  ASSERT_TRUE(rig.Read());
  ASSERT_EQ(rig.BoxTexts(), std::vector<std::string>{"Read software switch FAILED"});
  EXPECT_TRUE(rig.C().IpAddress->isEnabled());
  EXPECT_TRUE(rig.C().TXT_Port->isEnabled());
  EXPECT_TRUE(rig.C().CMB_KRPortSelection->isEnabled());
  EXPECT_TRUE(Closed(first));
}

TEST_F(WindowPrinters, ReadingTheSamePrinterAgainKeepsItsConnection) {
  rig.Start();
  rig.UseTcp(first);
  ASSERT_TRUE(rig.Read());
  ASSERT_TRUE(rig.Read());
  EXPECT_EQ(rig.C().TXT_KRInfoModelName->text(), "KR-5400");
  EXPECT_EQ(first.Tcp().acceptedConnections(), 1u);
}

TEST_F(WindowPrinters, DisconnectThenTheNextPrinterOnAnotherPort) {
  app::MainWindow& frame = rig.StartFramed();
  rig.UseTcp(first);
  ASSERT_TRUE(rig.Read());
  const auto& c = rig.C();
  const QString firstTitle = kCaption + " - KR-5400 on " + Where(first) + ", serial number " +
                             QString::fromStdString(first.core.state().serialNumber);
  EXPECT_EQ(frame.windowTitle(), firstTitle);
  EXPECT_TRUE(Status().startsWith("Read 19 values from KR-5400 in ")) << Status().toStdString();
  EXPECT_TRUE(Status().endsWith(" s"));

  // Ctrl+D, as the user types it.
  frame.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
  QTest::keyClick(&frame, Qt::Key_D, Qt::ControlModifier);
  EXPECT_TRUE(Closed(first));
  EXPECT_EQ(frame.windowTitle(), kCaption);
  EXPECT_EQ(Status(), "Disconnected from " + firstTitle.mid(kCaption.size() + 3));
  EXPECT_TRUE(c.CMB_KRPortSelection->isEnabled());
  EXPECT_TRUE(c.IpAddress->isEnabled());
  EXPECT_TRUE(c.TXT_Port->isEnabled());
  EXPECT_TRUE(c.BTN_ReadSW->isEnabled());
  EXPECT_FALSE(c.BTN_WriteSW->isEnabled());
  EXPECT_FALSE(c.BTN_SelfTest->isEnabled());
  EXPECT_FALSE(c.BTN_FontTest->isEnabled());
  EXPECT_FALSE(Action("ACT_LoadSettings")->isEnabled());
  EXPECT_FALSE(Action("ACT_Disconnect")->isEnabled());
  // The values stay shown, and may still be saved.
  EXPECT_EQ(c.TXT_KRInfoModelName->text(), "KR-5400");
  EXPECT_TRUE(Action("ACT_SaveSettings")->isEnabled());

  first.core.ClearRecords();
  UsePort(second);
  ASSERT_TRUE(rig.Read());
  EXPECT_EQ(c.TXT_KRInfoModelName->text(), "KR-6000");
  EXPECT_EQ(frame.windowTitle(), kCaption + " - KR-6000 on " + Where(second) + ", serial number " +
                                     QString::fromStdString(second.core.state().serialNumber));
  EXPECT_EQ(frame.accessibleName(), frame.windowTitle());
  rig.Click(c.BTN_WriteSW);
  EXPECT_FALSE(NoWrite(second));
  EXPECT_TRUE(first.Received().empty());
  EXPECT_EQ(first.Tcp().acceptedConnections(), 1u);
}

TEST_F(WindowPrinters, DisconnectIsRefusedWhileAReadRuns) {
  app::MainWindow& frame = rig.StartFramed();
  rig.UseTcp(first);
  EXPECT_FALSE(Action("ACT_Disconnect")->isEnabled());
  rig.Click(rig.C().BTN_ReadSW);
  ASSERT_TRUE(Action("ACT_Disconnect")->isEnabled());
  Action("ACT_Disconnect")->trigger();
  EXPECT_EQ(Status(), "An operation is running: disconnect once it has ended");
  ASSERT_TRUE(rig.WaitIdle());
  EXPECT_TRUE(rig.BoxTexts().empty());
  EXPECT_EQ(rig.C().TXT_KRInfoModelName->text(), "KR-5400");
  EXPECT_FALSE(rig.C().CMB_KRPortSelection->isEnabled());
  EXPECT_NE(frame.windowTitle(), kCaption);
}

TEST_F(WindowPrinters, MenuItemsFollowTheButtonsAndSayWhyTheyAreOff) {
  app::MainWindow& frame = rig.StartFramed();
  rig.UseTcp(first);
  const auto& c = rig.C();

  QStringList menus;
  for (QAction* menu : frame.menuBar()->actions()) menus << menu->text();
  EXPECT_EQ(menus, (QStringList{"&File", "&Printer", "&Help"}));
  const auto items = [&](const char* menu) {
    QStringList names;
    for (QAction* item : frame.findChild<QMenu*>(QString::fromLatin1(menu))->actions())
      if (!item->isSeparator()) names << item->objectName();
    return names;
  };
  EXPECT_EQ(items("MENU_File"), (QStringList{"ACT_SaveSettings", "ACT_LoadSettings", "ACT_CompareWithFile",
                                             "ACT_ExportServiceReport", "ACT_SessionLog", "ACT_Quit"}));
  EXPECT_EQ(items("MENU_Printer"),
            (QStringList{"ACT_ReadSettings", "ACT_WriteSettings", "ACT_Disconnect", "ACT_ReadBack",
                         "ACT_ReadBackAfterWrite", "ACT_FindPrinters", "ACT_RecentPrinters", "ACT_SelfTest",
                         "ACT_FontTest"}));
  EXPECT_EQ(items("MENU_Help"), (QStringList{"ACT_KeyboardShortcuts", "ACT_About"}));
  EXPECT_EQ(MenuAction("ACT_Quit")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
  EXPECT_EQ(Action("ACT_Disconnect")->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
  EXPECT_TRUE(rig.form->actions().contains(Action("ACT_Disconnect")));  // in the context menu too

  const struct {
    const char* action;
    QPushButton* button;
  } pairs[] = {{"ACT_ReadSettings", c.BTN_ReadSW},
               {"ACT_WriteSettings", c.BTN_WriteSW},
               {"ACT_SelfTest", c.BTN_SelfTest},
               {"ACT_FontTest", c.BTN_FontTest}};
  const auto follow = [&](const char* when) {
    for (const auto& pair : pairs) {
      SCOPED_TRACE(std::string(when) + " " + pair.action);
      QAction* action = MenuAction(pair.action);
      EXPECT_EQ(action->isEnabled(), pair.button->isEnabled());
      EXPECT_FALSE(action->statusTip().isEmpty());
    }
  };
  follow("at start-up");
  EXPECT_EQ(MenuAction("ACT_WriteSettings")->statusTip(), "Read a printer first");
  EXPECT_EQ(Action("ACT_SaveSettings")->statusTip(), "Read a printer first");
  // Pointing at the disabled item in the open menu says why.
  auto* printerMenu = frame.findChild<QMenu*>(QStringLiteral("MENU_Printer"));
  printerMenu->popup(frame.mapToGlobal(QPoint(0, 0)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(printerMenu));
  const QPointF over = printerMenu->actionGeometry(MenuAction("ACT_WriteSettings")).center();
  QMouseEvent move(QEvent::MouseMove, over, printerMenu->mapToGlobal(over), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(printerMenu, &move);
  EXPECT_EQ(Status(), "Read a printer first");
  printerMenu->hide();

  rig.Click(c.BTN_ReadSW);
  follow("while reading");
  EXPECT_EQ(MenuAction("ACT_ReadSettings")->statusTip(), "Wait until the running operation has ended");
  EXPECT_EQ(MenuAction("ACT_SelfTest")->statusTip(), "Wait until the running operation has ended");
  ASSERT_TRUE(rig.WaitIdle());
  follow("after the read");
  EXPECT_TRUE(MenuAction("ACT_SelfTest")->isEnabled());
  EXPECT_FALSE(MenuAction("ACT_SelfTest")->statusTip().isEmpty());

  // An item does what its button does.
  first.core.ClearRecords();
  MenuAction("ACT_SelfTest")->trigger();
  EXPECT_TRUE(ReceivedExactly(first, {0x1D, 0x28, 0x41, 0x02, 0x00, 0x00, 0x02}));
  EXPECT_EQ(Status(), "Self test sent");
  MenuAction("ACT_WriteSettings")->trigger();
  follow("after a write");
  EXPECT_FALSE(MenuAction("ACT_WriteSettings")->isEnabled());
  // Named by its address and serial number: a shop has several of one model.
  EXPECT_EQ(Status(), "Settings written to KR-5400 on " + Where(first) + ", serial number " +
                          QString::fromStdString(first.core.state().serialNumber));
}

// The file dialog: hands out a path and keeps the name it was offered.
class SuggestionChooser : public app::SettingsFileChooser {
 public:
  explicit SuggestionChooser(fs::path path, std::string& suggested) : path_(std::move(path)), suggested_(suggested) {}
  std::optional<fs::path> SavePath(QWidget*, const std::string& suggestedName) override {
    suggested_ = suggestedName;
    return path_;
  }
  std::optional<fs::path> LoadPath(QWidget*) override { return path_; }

 private:
  fs::path path_;
  std::string& suggested_;
};

TEST_F(WindowPrinters, SaveOffersANameFromModelSerialNumberAndDateAndSaysWhereItSaved) {
  rig.StartFramed();
  rig.UseTcp(first);
  auto state = first.core.state();
  state.serialNumber = "A1/B 2";
  first.core.SetState(state);
  ASSERT_TRUE(rig.Read());
  std::string suggested;
  const fs::path file = rig.Dir() / "saved.json";
  rig.form->SetSettingsFileChooser(std::make_unique<SuggestionChooser>(file, suggested));
  Action("ACT_SaveSettings")->trigger();
  EXPECT_EQ(suggested, "KR-5400_A1_B_2_" + QDate::currentDate().toString(Qt::ISODate).toStdString() + ".json");
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(Status(), "Saved to " + QString::fromStdString(file.string()));
}

TEST_F(WindowPrinters, EveryWayOfClosingTheFrameClosesTheWindowFirst) {
  for (const char* way : {"quit", "exit"}) {
    SCOPED_TRACE(way);
    WindowRig framed;
    app::MainWindow& frame = framed.StartFramed();
    framed.UseTcp(first);
    ASSERT_TRUE(framed.Read());
    if (std::string(way) == "quit") {
      frame.findChild<QAction*>(QStringLiteral("ACT_Quit"))->trigger();
    } else {
      framed.Click(framed.C().BTN_Exit);
    }
    EXPECT_FALSE(frame.isVisible());
    // The window's own shut-down ran: its connection is closed.
    EXPECT_FALSE(framed.form->TcpClient1().connected());
  }
}

TEST_F(WindowPrinters, TheFrameIsAWindowNamedAfterItsTitle) {
  app::MainWindow& frame = rig.StartFramed();
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&frame);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::Window);
  EXPECT_EQ(accessible->text(QAccessible::Name), kCaption);
  EXPECT_NE(frame.statusBar(), nullptr);
  EXPECT_TRUE(frame.menuBar()->isVisible());
}

}  // namespace
}  // namespace flowtest
