// The COM settings reach Comm1 at once; closing the window closes it.
#include <QComboBox>
#include <QRadioButton>
#include <QTest>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "app/radio_group.h"
#include "form_fixture.h"

namespace {

using SerialSettingsTest = FormTest;

TEST_F(SerialSettingsTest, StartUpLeavesComm1ClosedWithTheDefaults) {
  app::TForm2& form = Start();
  links::TComm& comm = form.Comm1();
  EXPECT_FALSE(comm.PortOpen());
  EXPECT_EQ(comm.BaudRate(), 115200);
  EXPECT_EQ(comm.Parity(), links::TParity::None);
  EXPECT_EQ(comm.SwHandShaking(), links::TSwHandShaking::shNone);
  EXPECT_EQ(comm.HwHandShaking(), links::THwHandShaking::hhNoneRTSON);
  EXPECT_EQ(comm.DataBits(), links::TDataBits::DB8);
  EXPECT_EQ(comm.StopBits(), links::TStopBits::SB1);
  EXPECT_TRUE(Find<QRadioButton>("RDB_BaudRate115200")->isChecked());
  EXPECT_EQ(Find<app::RadioGroup>("RBG_Handshaking")->ItemIndex(), 0);
  EXPECT_EQ(Find<app::RadioGroup>("RBG_ParityCheck")->ItemIndex(), 0);
}

TEST_F(SerialSettingsTest, TheSelectedBaudRateButtonGivesTheRate) {
  app::TForm2& form = Start();
  const std::pair<const char*, int> buttons[] = {
      {"RDB_BaudRate9600", 9600}, {"RDB_BaudRate19200", 19200}, {"RDB_BaudRate38400", 38400},
      {"RDB_BaudRate115200", 115200}};
  for (const auto& [name, rate] : buttons) {
    QTest::mouseClick(Find<QRadioButton>(name), Qt::LeftButton);
    EXPECT_EQ(form.Comm1().BaudRate(), rate) << name;
  }
}

// Every serial choice the window offers, its text in its place.
TEST_F(SerialSettingsTest, TheChoicesShowTheirTextsInOrder) {
  Start();
  const struct {
    const char* group;
    QStringList texts;
  } groups[] = {
      {"RBG_Handshaking", {"DTR/DSR", "XON/XOFF"}},
      {"RBG_ParityCheck", {"NONE", "EVEN"}},
  };
  for (const auto& [name, texts] : groups) {
    auto* group = Find<app::RadioGroup>(name);
    for (int i = 0; i < texts.size(); ++i) EXPECT_EQ(group->Button(i)->text(), texts[i]) << name << " " << i;
    auto* list = Find<QComboBox>(QString(name).replace("RBG_", "CMB_").toLatin1().constData());
    QStringList listed;
    for (int i = 0; i < list->count(); ++i) listed << list->itemText(i);
    EXPECT_EQ(listed, texts) << name;
  }
  const struct {
    const char* button;
    const char* text;
    QPoint place;
  } rates[] = {
      {"RDB_BaudRate9600", "9600", {8, 25}},
      {"RDB_BaudRate19200", "19200", {88, 25}},
      {"RDB_BaudRate38400", "38400", {8, 49}},
      {"RDB_BaudRate115200", "115200", {88, 49}},
  };
  for (const auto& [name, text, place] : rates) {
    auto* button = Find<QRadioButton>(name);
    EXPECT_EQ(button->text(), text) << name;
    EXPECT_EQ(button->pos(), place) << name;
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Baud Rate ") + text) << name;
  }
}

TEST_F(SerialSettingsTest, HandshakingAndParityGroupsApplyTheirChoice) {
  app::TForm2& form = Start();
  auto* handshaking = Find<app::RadioGroup>("RBG_Handshaking");
  auto* parity = Find<app::RadioGroup>("RBG_ParityCheck");
  handshaking->SetItemIndex(1);
  EXPECT_EQ(form.Comm1().SwHandShaking(), links::TSwHandShaking::shXonXoff);
  handshaking->SetItemIndex(-1);  // no selection changes nothing
  EXPECT_EQ(form.Comm1().SwHandShaking(), links::TSwHandShaking::shXonXoff);
  handshaking->SetItemIndex(0);
  EXPECT_EQ(form.Comm1().SwHandShaking(), links::TSwHandShaking::shNone);
  parity->SetItemIndex(1);
  EXPECT_EQ(form.Comm1().Parity(), links::TParity::Even);
  parity->SetItemIndex(0);
  EXPECT_EQ(form.Comm1().Parity(), links::TParity::None);
}

// A pseudo-terminal stands in for COM1 through the port map folder.
class PseudoTerminal {
 public:
  PseudoTerminal() : master_(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) name_ = ::ptsname(master_);
  }
  ~PseudoTerminal() {
    if (master_ >= 0) ::close(master_);
  }
  const std::string& Name() const { return name_; }

 private:
  int master_;
  std::string name_;
};

TEST_F(SerialSettingsTest, ClosingTheWindowClosesAnOpenComm1) {
  PseudoTerminal terminal;
  ASSERT_FALSE(terminal.Name().empty());
  std::filesystem::create_directories(Dir() / "ports");
  std::filesystem::create_symlink(terminal.Name(), Dir() / "ports" / "COM1");
  app::TForm2& form = Start();
  form.Comm1().SetCommPort(links::TComPortNumber::pnCOM1);
  form.Comm1().OpenComm();
  ASSERT_TRUE(form.Comm1().PortOpen()) << (messages_.Boxes().empty() ? "" : messages_.Boxes()[0].text);
  form.close();
  EXPECT_FALSE(form.Comm1().PortOpen());
}

}  // namespace
