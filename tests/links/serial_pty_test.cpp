// TComm on a real tty: a pseudo-terminal stands in for the serial port. A
// pseudo-terminal keeps 8 data bits and no parity whatever is asked, and has
// no modem lines or error counters; those are covered on the scripted port.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numeric>

#include "links/tcomm.h"
#include "tests/links/serial_test_support.h"

namespace {

using links::TComm;
using serial_test::Bytes;
using Strings = std::vector<std::string>;

// The iterator's own descriptor is listed too, so the result is one higher than what the test
// holds. That cancels out as long as counts are compared only with each other.
int OpenFdCount() {
  return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}));
}

// Holds 0 to 255 once each, including the values a terminal may treat specially, such as CR, LF,
// XON and XOFF.
std::vector<std::uint8_t> AllByteValues() {
  std::vector<std::uint8_t> bytes(256);
  std::iota(bytes.begin(), bytes.end(), 0);
  return bytes;
}

// Gives each test a fresh pseudo-terminal whose slave is linked as COM3 in a temporary port map.
// The component opens the slave through that link, while the test reads and writes the master as
// the printer.
class TCommOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The test keeps its own slave descriptor open too. LineSettings reads through it, and the
    // master sees no hang-up when the component closes the port.
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    char name[256];
    ASSERT_EQ(::ttyname_r(slave, name, sizeof name), 0);
    folder = dir.path().toStdString();
    std::filesystem::create_symlink(name, folder / "COM3");
    comm = MakeComm();
  }
  void TearDown() override {
    // The component goes first, so it lets go of its port while the terminal still exists.
    comm.reset();
    // A test that pulled the adapter has already closed the master and set it to -1; closing the
    // old number again could hit an unrelated descriptor.
    if (master >= 0) ::close(master);
    ::close(slave);
  }

  // Each call makes another component on the same COM3 link, which is how a test gets two rivals
  // for one port.
  std::unique_ptr<TComm> MakeComm() {
    auto c = std::make_unique<TComm>(messages, links::Pacing(0.01), folder);
    c->SetCommPort(links::TComPortNumber::pnCOM3);
    c->SetHwHandShaking(links::THwHandShaking::hhNoneRTSON);
    return c;
  }

  // Terminal settings belong to the device and not to a descriptor, so reading them through the
  // test's slave shows what the component applied.
  termios LineSettings() const {
    termios t{};
    EXPECT_EQ(::tcgetattr(slave, &t), 0);
    return t;
  }

  // What the printer side received, waiting up to two seconds for `count` bytes.
  std::vector<std::uint8_t> ReceiveAtPrinter(std::size_t count) const {
    // Polls in slices of 50 ms so the deadline is checked between them. The result can be shorter
    // than count on a timeout, or longer if more was waiting, so callers compare the whole vector.
    std::vector<std::uint8_t> got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      std::uint8_t buffer[512];
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n > 0) got.insert(got.end(), buffer, buffer + n);
    }
    return got;
  }

  QTemporaryDir dir;
  std::filesystem::path folder;
  int master = -1, slave = -1;
  testsupport::CapturingMessages messages;
  std::unique_ptr<TComm> comm;
};

TEST_F(TCommOnPty, OpensRawAndTakesSettingsAtOnce) {
  comm->SetBaudRate(115200);
  comm->SetPortOpen(true);
  ASSERT_TRUE(comm->PortOpen());

  termios t = LineSettings();
  EXPECT_EQ(cfgetospeed(&t), B115200);
  EXPECT_EQ(t.c_lflag & (ECHO | ICANON | ISIG), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
  EXPECT_EQ(t.c_iflag & (ICRNL | IXON | IXOFF), 0u);
  EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), CLOCAL | CREAD);
  // With VMIN and VTIME both zero, a read on the port returns at once with whatever is there, even
  // nothing.
  EXPECT_EQ(t.c_cc[VMIN], 0);
  EXPECT_EQ(t.c_cc[VTIME], 0);

  comm->SetBaudRate(9600);
  t = LineSettings();
  EXPECT_EQ(cfgetospeed(&t), B9600);

  comm->SetSwHandShaking(links::TSwHandShaking::shXonXoff);
  EXPECT_EQ(LineSettings().c_iflag & (IXON | IXOFF), IXON | IXOFF);
  comm->SetSwHandShaking(links::TSwHandShaking::shNone);
  EXPECT_EQ(LineSettings().c_iflag & (IXON | IXOFF), 0u);

  comm->SetBaudRate(12345);  // no such rate: the line keeps its speed
  t = LineSettings();
  EXPECT_EQ(cfgetospeed(&t), B9600);
  // The refused rate is silent: no message is shown for it.
  EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(TCommOnPty, EveryByteValuePassesUnchangedBothWays) {
  comm->SetPortOpen(true);
  ASSERT_TRUE(comm->PortOpen());
  const auto all = AllByteValues();

  EXPECT_TRUE(comm->OutputByte(all));
  EXPECT_EQ(ReceiveAtPrinter(all.size()), all);
  // 0x11 and 0x13 are XON and XOFF. With software handshaking on, the line would act on them
  // instead of passing them.
  EXPECT_TRUE(comm->OutputString("\r\n\x11\x13"));
  EXPECT_EQ(ReceiveAtPrinter(4), Bytes("\r\n\x11\x13"));

  ASSERT_EQ(::write(master, all.data(), all.size()), 256);
  // The wait keeps Qt's event loop running between checks, so timers of the component can still
  // fire.
  ASSERT_TRUE(QTest::qWaitFor([&] { return comm->ReadInDataCount() == 256; }, 2000));
  EXPECT_EQ(comm->ReadInputByte(), all);
  EXPECT_EQ(comm->ReadInputByte(), all);  // nothing new: the same again
}

TEST_F(TCommOnPty, ReadAskingForMoreThanArrivesReturnsWhatCame) {
  comm->SetPortOpen(true);
  comm->SetInputLen(10);
  ASSERT_EQ(::write(master, "abc", 3), 3);
  ASSERT_TRUE(QTest::qWaitFor([&] { return comm->ReadInDataCount() == 3; }, 2000));
  EXPECT_EQ(comm->Input(), "abc");
}

TEST_F(TCommOnPty, PortHeldByAnotherComponentDoesNotOpen) {
  comm->SetPortOpen(true);
  ASSERT_TRUE(comm->PortOpen());
  auto other = MakeComm();
  // Counted after the second component exists but before it tries to open, so only the failed
  // attempt can change the number.
  const int fds = OpenFdCount();

  other->SetPortOpen(true);
  EXPECT_EQ(messages.Texts(), Strings{links::kMsgOpenFailed});
  EXPECT_FALSE(other->PortOpen());
  EXPECT_FALSE(other->Polling());
  EXPECT_EQ(OpenFdCount(), fds);

  comm->SetPortOpen(false);
  other->SetPortOpen(true);  // the holder's lock went with its close
  EXPECT_TRUE(other->PortOpen());
}

TEST_F(TCommOnPty, MissingOrNonSerialDeviceDoesNotOpen) {
  std::ofstream(folder / "plain-file") << "not a tty";
  std::filesystem::create_symlink(folder / "unplugged", folder / "COM5");
  std::filesystem::create_symlink(folder / "plain-file", folder / "COM6");
  // COM5 points at nothing, while COM6 leads to an ordinary file that exists but is no terminal.
  // Both must end with the same message and no descriptor kept.
  for (const auto port : {links::TComPortNumber::pnCOM5, links::TComPortNumber::pnCOM6}) {
    SCOPED_TRACE(static_cast<int>(port));
    const int fds = OpenFdCount();
    comm->SetCommPort(port);
    comm->SetPortOpen(true);
    // Messages pile up over the loop, so only the newest one belongs to this case.
    EXPECT_EQ(messages.Texts().back(), links::kMsgOpenFailed);
    EXPECT_FALSE(comm->PortOpen());
    EXPECT_EQ(OpenFdCount(), fds);
  }
  // The refused open must not have truncated the file or written to it.
  std::ifstream file(folder / "plain-file");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "not a tty");
}

// An adapter pulled mid-read is a lost line, reported once through OnLineLost,
// whichever call finds it first; it is never taken for a quiet printer.
TEST_F(TCommOnPty, PulledAdapterIsReportedOnceAndStillCloses) {
  const struct {
    const char* firstCall;
    std::function<void(TComm&)> call;
  } cases[] = {
      {"OutputByte", [](TComm& c) { EXPECT_FALSE(c.OutputByte(Bytes("xyz"))); }},
      {"OutputString", [](TComm& c) { EXPECT_FALSE(c.OutputString("xyz")); }},
      {"ReadInDataCount", [](TComm& c) { EXPECT_EQ(c.ReadInDataCount(), 0); }},
      {"Input", [](TComm& c) { EXPECT_EQ(c.Input(), "hi"); }},
      {"ProcTimer", [](TComm& c) { c.ProcTimer(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.firstCall);
    // The first case uses the pair from SetUp; later ones find master at -1 and relink COM3 to a
    // new slave.
    if (master < 0) {
      // A fresh line for each case: the printer side of the last one is gone.
      ::close(slave);
      ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
      char name[256];
      ASSERT_EQ(::ttyname_r(slave, name, sizeof name), 0);
      std::filesystem::remove(folder / "COM3");
      std::filesystem::create_symlink(name, folder / "COM3");
    }
    // Counted while the master is still open. If this gives 12, the end of the case must give 11,
    // because the test itself closes the master in between.
    const int fdsClosed = OpenFdCount();
    std::vector<int> lost;
    std::vector<std::uint32_t> events;
    // The callbacks refer to vectors that live for one pass of the loop, so they are set anew
    // before each open.
    comm->OnLineLost = [&](int error) { lost.push_back(error); };
    comm->OnReceiveError = [&](std::uint32_t mask) { events.push_back(mask); };
    comm->SetPortOpen(true);
    ASSERT_TRUE(comm->PortOpen());
    ASSERT_EQ(::write(master, "hi", 2), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return comm->ReadInDataCount() == 2; }, 2000));
    // Empties the queue and leaves "hi" as the last input. The Input case gets "hi" back after the
    // pull for that reason: a read with nothing new repeats the previous result.
    ASSERT_EQ(comm->Input(), "hi");

    ::close(master);  // the adapter is gone
    master = -1;

    const auto start = std::chrono::steady_clock::now();
    c.call(*comm);
    // A terminal whose other side has gone fails with EIO, and the callback must carry exactly
    // that error, once.
    EXPECT_EQ(lost, std::vector<int>{EIO});
    EXPECT_TRUE(comm->LineLost());
    // Every later call fails at once and reports nothing new.
    EXPECT_FALSE(comm->OutputByte(Bytes("xyz")));
    EXPECT_EQ(comm->ReadInDataCount(), 0);
    for (int i = 0; i < 3; ++i) comm->ProcTimer();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(lost.size(), 1u);
    // A lost line goes through OnLineLost only and must not also appear as a receive error.
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(messages.Texts().empty());

    comm->SetPortOpen(false);
    EXPECT_FALSE(comm->PortOpen());
    EXPECT_FALSE(comm->Polling());
    EXPECT_EQ(OpenFdCount(), fdsClosed - 1);  // less the printer side closed above
  }
}

}  // namespace
