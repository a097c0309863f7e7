// TcpClient1 as the window holds it: its error event marks the operation
// failed, and closing the window closes the connection.
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "form_fixture.h"

namespace {

// A listening socket on loopback; the kernel completes connects to it
// without an accept.
class LoopbackListener {
 public:
  LoopbackListener() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(fd_, 4) == 0 && ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      port_ = ntohs(address.sin_port);
    }
  }
  ~LoopbackListener() { Stop(); }
  void Stop() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int Port() const { return port_; }

 private:
  int fd_;
  int port_ = 0;
};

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
