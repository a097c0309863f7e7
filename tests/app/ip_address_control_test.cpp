#include "app/ip_address_control.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <variant>

#include "form_fixture.h"
#include "links/tcp_client.h"
#include "operations/connection.h"

namespace {

// A free-standing control in its own window, focused, so typed keys go where
// the user's would.
class IpAddressControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    control_.show();
    control_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&control_));
  }
  // Sets the address and puts the user at the start of the first field.
  void Restart(quint32 address) {
    control_.SetAddress(address);
    control_.Field(0)->setFocus();
    control_.Field(0)->selectAll();
  }
  void Type(const QString& keys) {
    for (QChar key : keys) QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
  }
  QStringList Fields() const {
    QStringList texts;
    for (int i = 0; i < 4; ++i) texts << control_.Field(i)->text();
    return texts;
  }

  app::IpAddressControl control_;
};

TEST_F(IpAddressControlTest, AddressIsOneValueWithTheFirstFieldOnTop) {
  control_.SetAddress(0x0A000007);
  EXPECT_EQ(Fields(), QStringList({"10", "0", "0", "7"}));
  EXPECT_EQ(control_.Address(), 0x0A000007u);
  EXPECT_EQ(links::TcpHostText(control_.Address()), "10.0.0.7");
  control_.SetAddress(0xFFFFFFFF);
  EXPECT_EQ(links::TcpHostText(control_.Address()), "255.255.255.255");
}

TEST_F(IpAddressControlTest, TypingMovesOnAtADotAndAfterThreeDigits) {
  Restart(0xC0A8C0A8);
  Type("10.0.0.7");
  EXPECT_EQ(Fields(), QStringList({"10", "0", "0", "7"}));
  EXPECT_EQ(control_.Address(), 0x0A000007u);
  Restart(0);
  Type("1921681.20");
  EXPECT_EQ(Fields(), QStringList({"192", "168", "1", "20"}));
  Restart(0);
  Type("192.168.1.20");  // the dot after a full field does not skip the next one
  EXPECT_EQ(Fields(), QStringList({"192", "168", "1", "20"}));
}

// One click into the first field, then "127.0.0.2": the typing replaces the
// address, it is not refused behind the old digits.
TEST_F(IpAddressControlTest, AClickIntoAFieldSelectsItSoTypingReplacesIt) {
  control_.SetAddress(0xC0A80132);  // 192.168.1.50
  control_.Field(3)->setFocus();
  QTest::mouseClick(control_.Field(0), Qt::LeftButton, {}, QPoint(2, control_.Field(0)->height() / 2));
  EXPECT_EQ(QApplication::focusWidget(), control_.Field(0));
  Type(QStringLiteral("127.0.0.2"));
  EXPECT_EQ(Fields(), (QStringList{"127", "0", "0", "2"}));
  // A second click in the field the keyboard is in places the cursor as usual.
  QTest::mouseClick(control_.Field(3), Qt::LeftButton, {}, QPoint(2, control_.Field(3)->height() / 2));
  QTest::mouseClick(control_.Field(3), Qt::LeftButton, {}, QPoint(2, control_.Field(3)->height() / 2));
  EXPECT_FALSE(control_.Field(3)->hasSelectedText());
}

TEST_F(IpAddressControlTest, AFieldRefusesValuesAbove255) {
  Restart(0);
  Type("256");
  EXPECT_EQ(control_.Field(0)->text(), "25");
  EXPECT_EQ(QApplication::focusWidget(), control_.Field(0));
  Type("5");
  EXPECT_EQ(control_.Field(0)->text(), "255");
  EXPECT_EQ(QApplication::focusWidget(), control_.Field(1));
  Type("x9");
  EXPECT_EQ(control_.Field(1)->text(), "9");
}

TEST_F(IpAddressControlTest, BackspaceInAnEmptyFieldGoesBack) {
  control_.SetAddress(0x0A000007);
  control_.Field(1)->clear();
  control_.Field(1)->setFocus();
  QTest::keyClick(control_.Field(1), Qt::Key_Backspace);
  EXPECT_EQ(QApplication::focusWidget(), control_.Field(0));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
  EXPECT_EQ(control_.Field(0)->text(), "1");
  EXPECT_EQ(control_.Address(), 0x01000007u);
}

TEST_F(IpAddressControlTest, DisablingTheControlDisablesEveryField) {
  control_.setEnabled(false);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(control_.Field(i)->isEnabled());
}

TEST_F(FormTest, TcpConnectionTakesItsHostFromTheAddressControl) {
  app::TForm2& form = Start();
  auto* ports = Find<QComboBox>("CMB_KRPortSelection");
  ports->setCurrentIndex(ports->findText("TCP/IP"));
  Find<app::IpAddressControl>("IpAddressControl")->SetAddress(0x0A000007);
  const auto tcp = std::get<operations::TcpConnection>(form.ChosenConnection());
  EXPECT_EQ(tcp.host, "10.0.0.7");
  EXPECT_EQ(tcp.port, "9100");
}

}  // namespace
