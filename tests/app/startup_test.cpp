// The window as start-up leaves it, and the two files start-up reads.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "app/ip_address_control.h"
#include "app/radio_group.h"
#include "form_fixture.h"

namespace {

using StartUpTest = FormTest;

TEST_F(StartUpTest, WindowHasItsCaptionFixedSizeAndNoMinimizeOrMaximize) {
  app::TForm2& form = Start();
  EXPECT_EQ(form.windowTitle(), "Norvane Software Switch Utility v2.0.9");
  EXPECT_EQ(form.size(), QSize(790, 612));
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
  EXPECT_FALSE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(form.windowIcon().isNull());
}

TEST_F(StartUpTest, PortListOffersEveryLinkAndShowsUsb) {
  app::TForm2& form = Start();
  auto* ports = Find<QComboBox>("CMB_KRPortSelection");
  ASSERT_EQ(ports->count(), 22);
  EXPECT_EQ(ports->itemText(0), "TCP/IP");
  EXPECT_EQ(ports->itemText(1), "USB");
  EXPECT_EQ(ports->itemText(2), "COM1");
  EXPECT_EQ(ports->itemText(21), "COM20");
  EXPECT_EQ(ports->currentText(), "USB");
  EXPECT_TRUE(Find<QGroupBox>("GB_USBSettings")->isVisibleTo(&form));
  EXPECT_FALSE(Find<QGroupBox>("GB_TCPIPSettings")->isVisibleTo(&form));
  EXPECT_FALSE(Find<QGroupBox>("GB_COMSettings")->isVisibleTo(&form));
}

TEST_F(StartUpTest, TcpSettingsStartAtTheDefaultAddressAndPort) {
  app::TForm2& form = Start();
  auto* address = Find<app::IpAddressControl>("IpAddressControl");
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(address->Address(), 0xC0A8C0A8u);
  EXPECT_EQ(address->parentWidget(), Find<QGroupBox>("GB_TCPIPSettings"));
  EXPECT_EQ(address->geometry(), Find<QLineEdit>("TXT_IPAddress")->geometry());
  EXPECT_TRUE(address->isVisibleTo(address->parentWidget()));
  EXPECT_FALSE(Find<QLineEdit>("TXT_IPAddress")->isVisibleTo(&form));
  EXPECT_EQ(Find<QLineEdit>("TXT_Port")->text(), "9100");
}

TEST_F(StartUpTest, OnlyReadAndExitAreEnabledAndTheWatchdogIsDisarmed) {
  Start();
  EXPECT_TRUE(Find<QPushButton>("BTN_ReadSW")->isEnabled());
  EXPECT_TRUE(Find<QPushButton>("BTN_Exit")->isEnabled());
  EXPECT_FALSE(Find<QPushButton>("BTN_WriteSW")->isEnabled());
  EXPECT_FALSE(Find<QPushButton>("BTN_SelfTest")->isEnabled());
  EXPECT_FALSE(Find<QPushButton>("BTN_FontTest")->isEnabled());
  auto* watchdog = Find<QTimer>("Timer1");
  EXPECT_FALSE(watchdog->isActive());
  EXPECT_EQ(std::chrono::milliseconds(watchdog->interval()), pacing_.Scaled(std::chrono::milliseconds(500)));
  EXPECT_EQ(Form().ProgressPosition(), 0);
}

TEST_F(StartUpTest, EverySwitchStartsWithoutSelectionAndReadsNull) {
  Start();
  for (int bank = 1; bank <= 6; ++bank) {
    for (int sw = 1; sw <= 8; ++sw) {
      const QString id = QStringLiteral("%1_%2").arg(bank).arg(sw);
      auto* group = Find<app::RadioGroup>("RBG_SW" + id);
      auto* label = Find<QLabel>("TXT_SW" + id + "info");
      ASSERT_TRUE(group && label) << id.toStdString();
      EXPECT_EQ(group->ItemIndex(), -1) << id.toStdString();
      EXPECT_EQ(group->title(), QStringLiteral("SW%1-%2").arg(bank).arg(sw));
      EXPECT_EQ(label->text(), "NULL") << id.toStdString();
      EXPECT_EQ(label->parentWidget()->accessibleName(), QStringLiteral("SW%1-%2 Definition").arg(bank).arg(sw));
    }
  }
}

TEST_F(StartUpTest, TabsComeInOrderWithPrinterInformationShown) {
  Start();
  auto* tabs = Find<QTabWidget>("PAGE_Main");
  const QStringList names = {"TAB_PrinterInformation", "TAB_SoftwareSwitch1", "TAB_SoftwareSwitch2",
                             "TAB_SoftwareSwitch3",    "TAB_SoftwareSwitch4", "Tab_SoftwareSwitch5",
                             "TAB_SoftwareSwitch6",    "TAB_AdditionalSoftwareSwitch1", "TAB_LogHistory"};
  const QStringList captions = {"Printer Information", "Switch 1", "Switch 2", "Switch 3", "Switch 4",
                                "Switch 5", "Switch 6", "Additional Software Switch", "Log History"};
  ASSERT_EQ(tabs->count(), 9);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(tabs->widget(i)->objectName(), names[i]);
    EXPECT_EQ(tabs->tabText(i), captions[i]);
  }
  EXPECT_EQ(tabs->currentIndex(), 0);
}

TEST_F(StartUpTest, HiddenComponentsArePresentAndHidden) {
  app::TForm2& form = Start();
  for (const char* name : {"TXT_IPAddress", "GB_AdLanguageInfo", "CMB_BaudRate", "CMB_Handshaking",
                           "CMB_ParityCheck", "GB_PrinterDensity", "GB_ThaiFontPass"}) {
    auto* widget = Find<QWidget>(name);
    ASSERT_NE(widget, nullptr);
    EXPECT_FALSE(widget->isVisibleTo(&form)) << name;
  }
  for (const char* name : {"TXT_AdLanModel", "TXT_AdFontRom", "TXT_AdCodePage", "TXT_AdInternationalCharSet",
                           "TXT_AdPrintDensity", "TXT_AdNew8x16Font", "TXT_AdThai1n3Pass"}) {
    EXPECT_NE(form.findChild<QLineEdit*>(name), nullptr) << name;
  }
  const QStringList baudRates = {"115200", "38400", "19200", "9600", "4800"};
  auto* rates = Find<QComboBox>("CMB_BaudRate");
  ASSERT_EQ(rates->count(), baudRates.size());
  for (int i = 0; i < rates->count(); ++i) EXPECT_EQ(rates->itemText(i), baudRates[i]);
  EXPECT_EQ(rates->currentIndex(), 0);
}

TEST_F(StartUpTest, ControlsAreNamedForScreenReadersByTheirLabels) {
  Start();
  EXPECT_EQ(Find<QLineEdit>("TXT_KRInfoModelName")->accessibleName(), "Model Name");
  EXPECT_EQ(Find<QLineEdit>("TXT_KRInfoFailedPaperCut")->accessibleName(), "Failed Paper Cut");
  EXPECT_EQ(Find<QLineEdit>("TXT_LanInfoThai1n3Pass")->accessibleName(), "Thai 1Pass/3Pass");
  EXPECT_EQ(Find<QLineEdit>("TXT_Port")->accessibleName(), "Port");
  EXPECT_EQ(Find<QComboBox>("CMB_KRPortSelection")->accessibleName(), "Printer Port Selection");
  EXPECT_EQ(Find<QComboBox>("CMB_ModelList")->accessibleName(), "Select Printer Model");
  EXPECT_EQ(Find<app::RadioGroup>("RBG_SW3_5")->accessibleName(), "SW3-5");
  EXPECT_EQ(Find<app::IpAddressControl>("IpAddressControl")->accessibleName(), "IP Address");
}

struct DebugMarkerCase {
  const char* name;
  bool file;
  bool folder;
  bool tracing;
};

void PrintTo(const DebugMarkerCase& c, std::ostream* os) { *os << c.name; }

class DebugMarkerTest : public FormTest, public ::testing::WithParamInterface<DebugMarkerCase> {};

TEST_P(DebugMarkerTest, TracingFollowsTheMarkerFile) {
  const DebugMarkerCase& c = GetParam();
  if (c.file) WriteFile("debugmode.dat", "");
  if (c.folder) std::filesystem::create_directory(Dir() / "debugmode.dat");
  app::TForm2& form = Start();
  EXPECT_EQ(form.State().DebugTrace.load(), c.tracing);
  form.State().TraceLine("(Timer1)WattingTimer = 1");
  form.State().TraceAlways("(ConnectThread)enter Execute()");
  std::vector<std::string> expected;
  if (c.tracing) expected.push_back("(Timer1)WattingTimer = 1");
  expected.push_back("(ConnectThread)enter Execute()");
  EXPECT_EQ(trace_.Lines(), expected);
}

INSTANTIATE_TEST_SUITE_P(Files, DebugMarkerTest,
                         ::testing::Values(DebugMarkerCase{"Missing", false, false, false},
                                           DebugMarkerCase{"EmptyFile", true, false, true},
                                           DebugMarkerCase{"FolderOfThatName", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartUpTest, StartUpRunsOnceThoughTheWindowIsShownAgain) {
  app::TForm2& form = Start();
  Find<QLineEdit>("TXT_Port")->setText("515");
  form.hide();
  form.show();
  EXPECT_EQ(Find<QComboBox>("CMB_KRPortSelection")->count(), 22);
  EXPECT_EQ(Find<QLineEdit>("TXT_Port")->text(), "515");
}

}  // namespace
