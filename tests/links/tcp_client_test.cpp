/*
 * Drives links::TcpClient over real loopback sockets, mostly against a simulated printer whose
 * faults make it stay silent, answer late or hang up. Tests look at three things together: the
 * return value, the error codes collected by the handler, and whether the client still counts
 * itself connected. A quiet peer is no error and keeps the connection, while a failed connect,
 * send or receive reports a code and drops it. Faults are set before the request they should
 * affect, and timing checks pair a lower bound with a generous upper one, so a slow machine does
 * not fail them.
 */
#include "links/tcp_client.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>

#include "protocol/command_codec.h"
#include "sim/printer_core.h"
#include "sim/tcp_transport.h"
#include "sim/unique_fd.h"
#include "tests/app/loopback_listener.h"

namespace {

using namespace std::chrono_literals;
using ByteList = std::vector<std::uint8_t>;

// Cuts the client's built-in connect and receive bounds to a hundredth, so the timeout tests end
// quickly. The limit given to TakeWithin is not scaled: a test below expects 100 ms to last at
// least 90 ms.
const links::Pacing kPacing(0.01);
// The client scales its waits by the pacing: this is 5 s at 0.01.
constexpr auto kDeadline = 500s;

// Builds the reply as it comes over the wire: an underscore, the text and a closing NUL, so
// "KR-5400" gives 9 bytes.
ByteList Reply(const std::string& text) {
  ByteList r = {'_'};
  r.insert(r.end(), text.begin(), text.end());
  r.push_back(0);
  return r;
}

// A loopback socket bound to a free port with nobody listening on it, so a
// connect to that port is refused.
struct UnusedPort {
  // The zeroed address asks for port 0, which lets the system pick a free one; getsockname then
  // reads back which it was. If a step fails, `port` stays 0, and the test must check for that
  // before using it.
  UnusedPort() : fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        ::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      port = ntohs(address.sin_port);
    }
  }
  // Kept open for the life of the struct: closing it would free the port, and another program
  // could start listening there.
  sim::UniqueFd fd;
  std::uint16_t port = 0;
};

// A client pointed at a simulated KR-5400 on loopback, recording its errors.
class TcpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    client.SetErrorHandler([this](int error) { errors.push_back(error); });
    client.SetRemoteHost("127.0.0.1");
    client.SetRemotePort(std::to_string(printer.port()));
  }

  // Returns what Send returns: 4 when the whole query went out, -1 when it failed.
  ssize_t SendModelQuery() {
    const auto query = protocol::MakeIdQuery('C', protocol::LinkKind::Tcp);
    return client.Send(query.data(), query.size());
  }

  // Makes a single Receive, so it counts on the short reply arriving in one piece. A timeout, a
  // closed connection and a failure all come back as an empty list.
  ByteList ReceiveReply() {
    std::uint8_t buffer[64];
    if (!client.WaitForData(kDeadline)) return {};
    const ssize_t n = client.Receive(buffer, sizeof buffer);
    return n > 0 ? ByteList(buffer, buffer + n) : ByteList{};
  }

  // Starts from fresh Faults on each call, so a second call replaces the earlier faults instead of
  // adding to them. The plain function pointer means that the lambda passed in cannot capture
  // anything.
  void SetFaults(void (*edit)(sim::Faults&)) {
    sim::Faults faults;
    edit(faults);
    core.SetFaults(faults);
  }

  // Must stay ahead of `printer`, which is built on it: members are constructed in this order and
  // destroyed in reverse.
  sim::PrinterCore core{sim::DefaultPrinterState("KR-5400")};
  sim::TcpTransport printer{core};
  links::TcpClient client{kPacing};
  std::vector<int> errors;
};

TEST_F(TcpClientTest, ExchangesTheModelNameAndKeepsTheConnection) {
  ASSERT_TRUE(client.Connect());
  EXPECT_TRUE(client.active());
  EXPECT_TRUE(client.connected());
  for (int attempt = 0; attempt < 2; ++attempt) {
    ASSERT_EQ(SendModelQuery(), 4);
    EXPECT_EQ(ReceiveReply(), Reply("KR-5400"));
    EXPECT_TRUE(client.Connect()) << "an open connection is used again";
  }
  // Connect ran three times, once before the loop and twice in it, yet the printer accepted a
  // single connection.
  EXPECT_EQ(printer.acceptedConnections(), 1u);
  EXPECT_TRUE(errors.empty());
}

TEST_F(TcpClientTest, ARefusedConnectRaisesTheErrorOnce) {
  UnusedPort unused;
  ASSERT_NE(unused.port, 0);
  client.SetRemotePort(std::to_string(unused.port));
  EXPECT_FALSE(client.Connect());
  EXPECT_EQ(errors, std::vector<int>{ECONNREFUSED});
  EXPECT_FALSE(client.connected());
  EXPECT_FALSE(client.active());
  // With a socket this wait could last 5 s, so a client that failed to notice it has none would
  // slow the test down.
  EXPECT_FALSE(client.WaitForData(kDeadline)) << "no socket: returns at once";
}

TEST_F(TcpClientTest, AConnectThatIsNeverAnsweredEndsWithinItsBound) {
  FullListener full;
  ASSERT_NE(full.port, 0);
  client.SetRemotePort(std::to_string(full.port));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(client.Connect());
  const auto waited = std::chrono::steady_clock::now() - start;
  // The lower bound proves that the client waited out its connect limit instead of failing early
  // for another reason.
  EXPECT_GE(waited, kPacing.Scaled(links::TcpClient::kConnectBound));
  EXPECT_LT(waited, 2s);
  EXPECT_EQ(errors, std::vector<int>{ETIMEDOUT});
  EXPECT_FALSE(client.active());
}

// The printer takes the query and never answers. The receive must end with kTimedOut, which leaves
// the connection usable, unlike the 0 that a hang-up gives.
TEST_F(TcpClientTest, ASilentPrinterCannotHangAReceive) {
  SetFaults([](sim::Faults& f) { f.perQuery[sim::IdQuery('C')] = {sim::Misbehaviour::Silent}; });
  ASSERT_TRUE(client.Connect());
  ASSERT_EQ(SendModelQuery(), 4);
  std::uint8_t buffer[64];
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(client.Receive(buffer, sizeof buffer), links::TcpClient::kTimedOut);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, kPacing.Scaled(links::TcpClient::kReceiveBound));
  EXPECT_LT(waited, 2s);
  EXPECT_TRUE(errors.empty()) << "a missing reply is no socket error";
  EXPECT_TRUE(client.connected());
}

TEST_F(TcpClientTest, CloseFromAnotherThreadEndsAWaitingReceive) {
  SetFaults([](sim::Faults& f) { f.perQuery[sim::IdQuery('C')] = {sim::Misbehaviour::Silent}; });
  links::TcpClient slow{links::Pacing(1.0)};  // its receive would wait a whole second
  slow.SetRemoteHost("127.0.0.1");
  slow.SetRemotePort(std::to_string(printer.port()));
  ASSERT_TRUE(slow.Connect());
  const auto query = protocol::MakeIdQuery('C', 4);
  ASSERT_EQ(slow.Send(query.data(), query.size()), 4);
  // Waits until the query has reached the printer, so the receive below is one that waits for a
  // reply to a delivered request.
  ASSERT_TRUE(core.WaitForFrames([](const auto& f) { return !f.empty(); }, 5s));

  const auto start = std::chrono::steady_clock::now();
  std::thread worker([&] {
    std::uint8_t buffer[64];
    // Close may come before or during this call; either way no bytes arrive, so the result is 0 or
    // less.
    EXPECT_LE(slow.Receive(buffer, sizeof buffer), 0);
  });
  slow.Close();
  worker.join();
  // At a pacing of 1.0 the bound is not shortened, so finishing sooner shows that Close ended the
  // wait and not the timeout.
  EXPECT_LT(std::chrono::steady_clock::now() - start, links::TcpClient::kReceiveBound);
  EXPECT_FALSE(slow.connected());
}

TEST_F(TcpClientTest, ReplyWaitingLooksWithoutReading) {
  ASSERT_TRUE(client.Connect());
  EXPECT_FALSE(client.ReplyWaiting(50ms));
  ASSERT_EQ(SendModelQuery(), 4);
  ASSERT_TRUE(client.WaitForData(kDeadline));
  EXPECT_TRUE(client.ReplyWaiting(50ms));
  EXPECT_EQ(ReceiveReply(), Reply("KR-5400")) << "nothing was taken by the check";
  EXPECT_TRUE(errors.empty());
}

// The quick read's look that waits: it ends when the reply's first bytes
// come, not at its limit, and takes them; with nothing asked it ends at
// about its limit.
TEST_F(TcpClientTest, TakeWithinWaitsForTheFirstBytesOnly) {
  SetFaults([](sim::Faults& f) { f.replyDelay = 100ms; });
  ASSERT_TRUE(client.Connect());
  ASSERT_EQ(SendModelQuery(), 4);
  std::uint8_t buffer[64];
  auto start = std::chrono::steady_clock::now();
  const ssize_t taken = client.TakeWithin(buffer, sizeof buffer, 5s);
  auto waited = std::chrono::steady_clock::now() - start;
  ASSERT_GT(taken, 0);
  EXPECT_EQ(ByteList(buffer, buffer + taken), Reply("KR-5400"));
  // The reply is held back for 100 ms; the 10 ms of slack allows for the query having left before
  // the clock was started.
  EXPECT_GE(waited, 90ms);
  EXPECT_LT(waited, 4s) << "the bytes ended the wait, not the limit";

  start = std::chrono::steady_clock::now();
  // 0 means the limit passed with the connection open and quiet. A closed connection gives -1, as
  // the hang-up test below shows.
  EXPECT_EQ(client.TakeWithin(buffer, sizeof buffer, 100ms), 0);
  waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, 90ms) << "short of the limit by less than a step";
  EXPECT_LT(waited, 2s);
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(client.connected());
}

// A look that found the connection open and quiet stands for the send's own
// check for a moment only: a hang-up after that moment is still the send's
// failure, and its bytes go nowhere.
TEST(TcpClientSend, AHangUpAfterAQuietLookIsStillNoticedBeforeTheSend) {
  // A bare listener replaces the simulated printer, because the test needs the printer's end of
  // the socket in its own hands to close one direction only.
  LoopbackListener listener;
  ASSERT_NE(listener.Port(), 0);
  links::TcpClient client{kPacing};
  std::vector<int> errors;
  client.SetErrorHandler([&](int error) { errors.push_back(error); });
  client.SetRemoteHost("127.0.0.1");
  client.SetRemotePort(std::to_string(listener.Port()));
  ASSERT_TRUE(client.Connect());
  // Connect can succeed before this accept, since the system completes the handshake for a
  // listening socket by itself.
  sim::UniqueFd printer(::accept(listener.Fd(), nullptr, nullptr));
  ASSERT_GE(printer.get(), 0);
  std::uint8_t buffer[8];
  ASSERT_EQ(client.Peek(buffer, sizeof buffer), 0);
  ::shutdown(printer.get(), SHUT_WR);  // the printer closes its end, and could still read
  // The end of the stream makes the socket readable, so from here on the hang-up is known to have
  // reached the client's side.
  ASSERT_TRUE(client.WaitReadable(5s));
  // Lets the quiet look grow stale, so that Send has to check the connection again.
  std::this_thread::sleep_for(20ms);
  const auto query = protocol::MakeIdQuery('C', protocol::LinkKind::Tcp);
  // TCP itself would take these bytes, as the other side closed only its sending direction. The -1
  // therefore has to come from the client's own check.
  EXPECT_EQ(client.Send(query.data(), query.size()), -1);
  EXPECT_EQ(errors, std::vector<int>{EPIPE});
  EXPECT_LE(::recv(printer.get(), buffer, sizeof buffer, MSG_DONTWAIT), 0) << "nothing reached the printer";
}

// The printer answers one request and then closes the connection.
class HangUpTest : public TcpClientTest {
 protected:
  // The fault is set before connecting, so that it covers the first request. Each test then begins
  // with the reply already read and the close already arrived, while the client has not yet acted
  // on it.
  void SetUp() override {
    TcpClientTest::SetUp();
    SetFaults([](sim::Faults& f) { f.hangUpAfter = 1; });
    ASSERT_TRUE(client.Connect());
    ASSERT_EQ(SendModelQuery(), 4);
    ASSERT_EQ(ReceiveReply(), Reply("KR-5400"));
    // A close makes the socket readable just as data does, so this wait ends without a byte to
    // read. Without it the tests would race against the hang-up.
    ASSERT_TRUE(client.WaitForData(kDeadline)) << "the printer's close arrives";
  }
  void ExpectReconnects() {
    ASSERT_TRUE(client.Connect());
    ASSERT_EQ(SendModelQuery(), 4);
    EXPECT_EQ(ReceiveReply(), Reply("KR-5400"));
    // The connection made in SetUp is the first of the two, so exactly one new one was opened.
    EXPECT_EQ(printer.acceptedConnections(), 2u);
  }
};

TEST_F(HangUpTest, TheNextReceiveFailsAndDisconnects) {
  std::uint8_t buffer[8];
  // Returns 0 as a plain socket read does at the end of the stream, but the client also reports
  // ECONNRESET and gives up the socket.
  EXPECT_EQ(client.Receive(buffer, sizeof buffer), 0);
  EXPECT_EQ(errors, std::vector<int>{ECONNRESET});
  EXPECT_FALSE(client.connected());
  EXPECT_FALSE(client.active());
  ExpectReconnects();
}

TEST_F(HangUpTest, TheNextSendFailsAndDisconnects) {
  EXPECT_EQ(SendModelQuery(), -1);
  EXPECT_EQ(errors, std::vector<int>{EPIPE});
  EXPECT_FALSE(client.connected());
  EXPECT_EQ(SendModelQuery(), -1) << "nothing to send on";
  // The list keeps both failures: EPIPE from the send that found the hang-up, then ENOTCONN
  // because that send had already dropped the socket.
  EXPECT_EQ(errors, (std::vector<int>{EPIPE, ENOTCONN}));
  ExpectReconnects();
}

// TakeWithin returns -1 for the closed connection well before its 5 s limit, and leaves the
// reporting to the next real operation.
TEST_F(HangUpTest, ALookThatWaitsSeesItAtOnceWithoutAnError) {
  std::uint8_t buffer[8];
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(client.TakeWithin(buffer, sizeof buffer, 5s), -1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
  EXPECT_TRUE(errors.empty()) << "the receive that follows reports it";
}

TEST_F(HangUpTest, IsNoticedBeforeTheNextOperationWithoutAnError) {
  // Asking connected() is enough to find the hang-up, and it raises no error. Connect must then
  // open a new socket instead of using the dead one again.
  EXPECT_FALSE(client.connected());
  EXPECT_TRUE(errors.empty());
  ExpectReconnects();
}

// Leading blanks are skipped, reading stops at the first character that is not a digit, and text
// without digits gives 0. The range is not checked here: -1 and 70000 are kept as they are, and it
// is Connect that refuses such a number.
TEST_F(TcpClientTest, ReadsThePortBoxLikeAtol) {
  const struct {
    const char* box;
    const char* port;
  } cases[] = {{"9100abc", "9100"}, {"", "0"}, {"abc", "0"}, {" 515", "515"}, {"-1", "-1"}, {"70000", "70000"}};
  for (const auto& c : cases) {
    client.SetRemotePort(c.box);
    EXPECT_EQ(client.remotePort(), c.port) << '"' << c.box << '"';
  }
}

TEST_F(TcpClientTest, PortsOutsideOneTo65535FailTheConnect) {
  // printer.port() + 65536 would reach the printer if the number wrapped around.
  for (const std::string& box : {std::string(""), std::string("0"), std::to_string(printer.port() + 65536),
                                std::string("99999999999999999999")}) {
    // The handler only appends, so each box needs an empty list to show that it raised exactly one
    // error.
    errors.clear();
    client.SetRemotePort(box);
    EXPECT_FALSE(client.Connect()) << '"' << box << '"';
    EXPECT_EQ(errors, std::vector<int>{EADDRNOTAVAIL}) << '"' << box << '"';
    EXPECT_FALSE(client.connected());
  }
  // No attempt reached the printer, which rules out a number cut down to 16 bits.
  EXPECT_EQ(printer.acceptedConnections(), 0u);
}

// Setting the address closes the socket only if it really changes. The same host, or the same port
// written with a leading zero, leaves the connection up; a different host drops it without an
// error.
TEST_F(TcpClientTest, ANewAddressClosesTheOpenSocket) {
  ASSERT_TRUE(client.Connect());
  client.SetRemoteHost("127.0.0.1");
  client.SetRemotePort("0" + std::to_string(printer.port()));  // the same number
  EXPECT_TRUE(client.connected());
  client.SetRemoteHost("127.0.0.2");
  EXPECT_FALSE(client.active());
  EXPECT_FALSE(client.connected());
  EXPECT_TRUE(errors.empty());
}

TEST_F(TcpClientTest, SendingWithoutAConnectionSendsNothing) {
  EXPECT_EQ(SendModelQuery(), -1);
  EXPECT_EQ(errors, std::vector<int>{ENOTCONN});
  // The printer saw no frame, so the refused query was not kept back for a later connection
  // either.
  EXPECT_TRUE(core.frames().empty());
}

TEST(TcpHostText, TopByteFirst) {
  EXPECT_EQ(links::TcpHostText(0x0A000007u), "10.0.0.7");
  EXPECT_EQ(links::TcpHostText(0xC0A8C0A8u), "192.168.192.168");
  EXPECT_EQ(links::TcpHostText(0xFFFFFFFFu), "255.255.255.255");
  EXPECT_EQ(links::TcpHostText(0u), "0.0.0.0");
}

}  // namespace
