// TcpClient1 as the window holds it: its error event marks the operation
// failed, and closing the window closes the connection.
#include <cerrno>

#include "form_fixture.h"
#include "tests/app/loopback_listener.h"

namespace {

using TcpLinkTest = FormTest;

TEST_F(TcpLinkTest, ClosingTheWindowClosesTheConnection) {
  LoopbackListener printer;
  ASSERT_NE(printer.Port(), 0);
  app::TForm2& form = Start();
  form.TcpClient1().SetRemoteHost("127.0.0.1");
  form.TcpClient1().SetRemotePort(std::to_string(printer.Port()));
  ASSERT_TRUE(form.TcpClient1().Connect());
  form.close();
  EXPECT_FALSE(form.TcpClient1().connected());
  EXPECT_FALSE(form.TcpClient1().active());
}

TEST_F(TcpLinkTest, AFailedConnectRaisesTheErrorEventOfTheWindow) {
  WriteFile("debugmode.dat", "");
  LoopbackListener closed;
  const int port = closed.Port();
  closed.Stop();  // nothing listens there any more: the connect is refused
  app::TForm2& form = Start();
  form.TcpClient1().SetRemoteHost("127.0.0.1");
  form.TcpClient1().SetRemotePort(std::to_string(port));
  EXPECT_FALSE(form.TcpClient1().Connect());
  EXPECT_TRUE(form.State().LinkErrorFlag);
  EXPECT_EQ(trace_.Lines(), std::vector<std::string>{"(TcpClient1)errorcode = " + std::to_string(ECONNREFUSED)});
}

}  // namespace
