// Which settings box the port text shows, and the link error events.
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cctype>
#include <cerrno>
#include <string>
#include <thread>

#include "form_fixture.h"

namespace {

struct PortTextCase {
  const char* text;
  bool tcp;
  bool com;
  bool usb;
};

void PrintTo(const PortTextCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class PortTextTest : public FormTest, public ::testing::WithParamInterface<PortTextCase> {};

// Typed key by key into the editable list, as the user would.
TEST_P(PortTextTest, ShowsTheBoxThePortTextNames) {
  const PortTextCase& c = GetParam();
  app::TForm2& form = Start();
  auto* read = Find<QPushButton>("BTN_ReadSW");
  read->setEnabled(false);
  QLineEdit* edit = Find<QComboBox>("CMB_KRPortSelection")->lineEdit();
  edit->selectAll();
  QTest::keyClicks(edit, QString::fromLatin1(c.text));
  EXPECT_EQ(form.PortText(), c.text);
  EXPECT_EQ(Find<QGroupBox>("GB_TCPIPSettings")->isVisibleTo(&form), c.tcp);
  EXPECT_EQ(Find<QGroupBox>("GB_COMSettings")->isVisibleTo(&form), c.com);
  EXPECT_EQ(Find<QGroupBox>("GB_USBSettings")->isVisibleTo(&form), c.usb);
  EXPECT_TRUE(read->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Texts, PortTextTest,
                         ::testing::Values(PortTextCase{"TCP/IP", true, false, false},
                                           PortTextCase{"COM12", false, true, false},
                                           PortTextCase{"tcp/ip", false, false, false},
                                           PortTextCase{"USB2", false, false, true},
                                           PortTextCase{"TCP/IP COM", false, true, false},
                                           PortTextCase{"LPT1", false, false, false}),
                         [](const auto& info) {
                           std::string name = info.param.text;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

TEST_F(FormTest, PickingAPortFromTheListShowsItsBox) {
  app::TForm2& form = Start();
  auto* ports = Find<QComboBox>("CMB_KRPortSelection");
  ports->setCurrentIndex(0);
  emit ports->activated(0);
  EXPECT_TRUE(Find<QGroupBox>("GB_TCPIPSettings")->isVisibleTo(&form));
  EXPECT_FALSE(Find<QGroupBox>("GB_USBSettings")->isVisibleTo(&form));
}

struct LinkErrorCase {
  const char* name;
  bool debugTrace;
  bool tcp;
  std::vector<std::string> traced;
};

void PrintTo(const LinkErrorCase& c, std::ostream* os) { *os << c.name; }

class LinkErrorTest : public FormTest, public ::testing::WithParamInterface<LinkErrorCase> {};

// The TCP client reports its errors on the thread whose socket call failed:
// here a send on a worker before any connection (ENOTCONN).
TEST_P(LinkErrorTest, AnErrorEventMarksTheOperationFailed) {
  const LinkErrorCase& c = GetParam();
  if (c.debugTrace) WriteFile("debugmode.dat", "");
  app::TForm2& form = Start();
  ASSERT_FALSE(form.State().LinkErrorFlag);
  if (c.tcp) {
    std::thread worker([&form] { EXPECT_EQ(form.TcpClient1().Send("x", 1), -1); });
    worker.join();
  } else {
    form.Comm1().OnReceiveError(0x0008);  // as the serial poll raises it
  }
  EXPECT_TRUE(form.State().LinkErrorFlag);
  EXPECT_EQ(trace_.Lines(), c.traced);
  EXPECT_TRUE(messages_.Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Events, LinkErrorTest,
    ::testing::Values(LinkErrorCase{"TcpTraced", true, true, {"(TcpClient1)errorcode = " + std::to_string(ENOTCONN)}},
                      LinkErrorCase{"TcpQuiet", false, true, {}},
                      LinkErrorCase{"SerialTraced", true, false, {"(Comm1)errorcode = 8"}},
                      LinkErrorCase{"SerialQuiet", false, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
