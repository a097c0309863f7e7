// The quick read's wait on each link ends when the printer's bytes arrive,
// not before: a wait that only slept a moment and looked again would end
// with nothing new to take. The printer answers from another thread a while
// after the wait began; the wait's own bound is far longer. And the TCP
// link's looks, which take what they see, hand it over in order.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "links/device_handle.h"
#include "links/device_handle_open.h"
#include "links/tcomm.h"
#include "links/tcp_client.h"
#include "operations/device_printer_link.h"
#include "operations/serial_printer_link.h"
#include "operations/tcp_printer_link.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kAnswerAfter = 100ms;
constexpr auto kWaitBound = 20s;

class NoBoxes : public links::MessageSink {
 public:
  void Show(const links::MessageBox&) override {}
};

// A printer link and the printer's end of it.
class LinkRig {
 public:
  virtual ~LinkRig() = default;
  virtual operations::PrinterLink& Link() = 0;
  // The printer sends `bytes`.
  virtual void Answer(std::string_view bytes) = 0;
  // What the link has that a read would see, without taking it where it can
  // (the TCP link looks; the others take).
  virtual std::string Look() {
    std::array<std::uint8_t, 64> into{};
    const int count = Link().Take(into);
    return count > 0 ? std::string(into.begin(), into.begin() + count) : std::string();
  }
};

class TcpRig : public LinkRig {
 public:
  TcpRig() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 1);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    client_.SetErrorHandler([this](int) { failed_ = true; });
    client_.SetRemoteHost("127.0.0.1");
    client_.SetRemotePort(std::to_string(ntohs(address.sin_port)));
    EXPECT_TRUE(client_.Connect());
    printer_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  }
  ~TcpRig() override {
    ::close(printer_);
    ::close(listener_);
  }
  operations::PrinterLink& Link() override { return link_; }
  void Answer(std::string_view bytes) override { ::send(printer_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
  void HangUp() { ::shutdown(printer_, SHUT_RDWR); }
  operations::StreamLink& Stream() { return link_; }
  std::string Look() override {
    std::array<std::uint8_t, 64> into{};
    const int count = link_.Peek(into);
    return count > 0 ? std::string(into.begin(), into.begin() + count) : std::string();
  }

 private:
  int listener_ = -1;
  int printer_ = -1;
  links::TcpClient client_;
  std::atomic<bool> failed_{false};
  operations::TcpPrinterLink link_{client_, failed_};
};

// A pseudo-terminal as COM`number`, through a port map folder.
class PtyPort {
 public:
  explicit PtyPort(int number) {
    EXPECT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    char name[256];
    EXPECT_EQ(::ttyname_r(slave_, name, sizeof name), 0);
    std::filesystem::create_symlink(name, folder() / ("COM" + std::to_string(number)));
  }
  ~PtyPort() {
    ::close(master_);
    ::close(slave_);
  }
  std::filesystem::path folder() const { return dir_.path().toStdString(); }
  void Answer(std::string_view bytes) const { EXPECT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }

 private:
  QTemporaryDir dir_;
  int master_ = -1;
  int slave_ = -1;
};

class SerialRig : public LinkRig {
 public:
  SerialRig() {
    comm_.SetCommPort(links::TComPortNumber::pnCOM3);
    comm_.SetPortOpen(true);
    EXPECT_TRUE(comm_.PortOpen());
  }
  operations::PrinterLink& Link() override { return link_; }
  void Answer(std::string_view bytes) override { port_.Answer(bytes); }

 private:
  PtyPort port_{3};
  NoBoxes boxes_;
  links::TComm comm_{boxes_, links::Pacing(0.01), port_.folder()};
  std::atomic<bool> failed_{false};
  operations::SerialPrinterLink link_{comm_, failed_};
};

class DeviceRig : public LinkRig {
 public:
  DeviceRig() {
    links::DeviceSeams seams;
    seams.portMapFolder = port_.folder();
    EXPECT_EQ(links::OpenComDevice(handle_, 5, seams).code, 0);
  }
  operations::PrinterLink& Link() override { return link_; }
  void Answer(std::string_view bytes) override { port_.Answer(bytes); }

 private:
  PtyPort port_{5};
  links::DeviceHandle handle_{links::Pacing(0.01)};
  operations::DevicePrinterLink link_{handle_};
};

TEST(LinkWait, EndsWhenThePrintersBytesArriveNotBefore) {
  const struct {
    const char* what;
    std::function<std::unique_ptr<LinkRig>()> make;
    std::string before;  // what already waits, looked at and left there
    std::string answer;  // what comes while the link waits
    std::string seen;    // what a look then finds
  } cases[] = {
      {"TCP, nothing waiting", [] { return std::make_unique<TcpRig>(); }, "", std::string("_KR\0", 4), std::string("_KR\0", 4)},
      {"TCP, the start of the reply looked at", [] { return std::make_unique<TcpRig>(); }, "_KR",
       std::string("-5400\0", 6), std::string("_KR-5400\0", 9)},
      {"serial component", [] { return std::make_unique<SerialRig>(); }, "", std::string("_KR\0", 4),
       std::string("_KR\0", 4)},
      {"device handle", [] { return std::make_unique<DeviceRig>(); }, "", std::string("_KR\0", 4),
       std::string("_KR\0", 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto rig = c.make();
    if (!c.before.empty()) {
      rig->Answer(c.before);
      const auto deadline = std::chrono::steady_clock::now() + kWaitBound;
      while (rig->Look() != c.before && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
      ASSERT_EQ(rig->Look(), c.before);
    }
    std::thread printer([&] {
      std::this_thread::sleep_for(kAnswerAfter);
      rig->Answer(c.answer);
    });
    rig->Link().AwaitBytes(std::chrono::duration_cast<std::chrono::milliseconds>(kWaitBound));
    const std::string seen = rig->Look();
    printer.join();
    EXPECT_EQ(seen, c.seen);
  }
}

// What the TCP link's looks took comes out first, in the order it came,
// whichever way it is taken; the printer's hang-up behind it is reported by
// the receive after it.
TEST(TcpLinkLooks, HandOverWhatTheyTookInOrderBeforeTheHangUp) {
  TcpRig rig;
  const std::string replies("_8\0_2\0", 6);
  rig.Answer(replies);
  const auto deadline = std::chrono::steady_clock::now() + kWaitBound;
  while (rig.Look() != replies && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  ASSERT_EQ(rig.Look(), replies);
  rig.HangUp();
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(rig.Look(), replies) << "a look shows the bytes before the hang-up";

  operations::StreamLink& link = rig.Stream();
  EXPECT_TRUE(link.Waiting());
  std::array<std::uint8_t, 3> first{};
  ASSERT_EQ(link.Receive(first), 3);
  EXPECT_EQ(std::string(first.begin(), first.end()), std::string("_8\0", 3));
  std::array<std::uint8_t, 64> rest{};
  ASSERT_EQ(link.Take(rest), 3);
  EXPECT_EQ(std::string(rest.begin(), rest.begin() + 3), std::string("_2\0", 3));
  EXPECT_FALSE(link.Failed()) << "nothing reported while bytes were handed over";
  EXPECT_EQ(link.Take(rest), -1);
  EXPECT_TRUE(link.Failed());
}

}  // namespace
