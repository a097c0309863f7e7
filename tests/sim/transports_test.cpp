/*
 * Drives a simulated printer core through a pseudo-terminal and through TCP sockets, and checks
 * the exact bytes that come back. The core is built first and handed to a transport; encoded
 * queries then go in from a plain descriptor or a TCP client, and the replies start with 5F and
 * end with 00. The transport works while the test thread waits, so replies and closed connections
 * are awaited with a deadline. The TCP tests also cover restarting, idle connections and which
 * client gives way when all places are taken.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>

#include "links/pacing.h"
#include "links/tcp_client.h"
#include "protocol/command_codec.h"
#include "sim/pty_transport.h"
#include "sim/tcp_transport.h"
#include "sim/unique_fd.h"
#include "sim_test_util.h"

namespace {

using namespace std::chrono_literals;
using simtest::Bytes;
using simtest::Hex;

constexpr auto kDeadline = 2s;
// The TCP client scales its waits by its pacing: this is 2 s at 0.01.
constexpr auto kClientDeadline = 200s;

class PtyTransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // O_NOCTTY keeps the opened terminal from becoming the test process's controlling terminal.
    port.reset(::open(transport.slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    ASSERT_TRUE(port) << transport.slavePath();
  }
  void Write(const Bytes& bytes) { ASSERT_EQ(::write(port.get(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }

  // The order matters: the transport is built on the core, and SetUp opens the transport's path.
  // Destruction runs backwards, so the port closes first and the core goes last.
  sim::PrinterCore core{sim::DefaultPrinterState("KR-5400")};
  sim::PtyTransport transport{core};
  sim::UniqueFd port;
};

TEST_F(PtyTransportTest, AnswersOnTheSerialLine) {
  Write(protocol::MakeIdQuery('C', 4));
  EXPECT_EQ(simtest::ReadFor(port.get(), 9, kDeadline), Hex("5F 4B 52 2D 35 34 30 30 00"));
}

TEST_F(PtyTransportTest, CarriesRawBytesBothWays) {
  // CR, LF and 0xFF pass untouched: the line is raw.
  sim::PrinterState state = core.state();
  // A line in cooked mode could turn CR into LF or LF into CR LF, which would change these bytes
  // or the count of 7.
  state.serialNumber = "A\r\nB\xff";
  core.SetState(state);
  Write(protocol::MakeInfoQuery(protocol::info::kSerialNumber));
  EXPECT_EQ(simtest::ReadFor(port.get(), 7, kDeadline), Hex("5F 41 0D 0A 42 FF 00"));
}

TEST_F(PtyTransportTest, RestartForgetsAnUnlock) {
  Write(protocol::MakeUnlock());
  // The write returns before the printer has handled the bytes, so the unlock is checked only once
  // its frame has been recorded.
  ASSERT_TRUE(core.WaitForFrames([](const auto& f) { return f.size() == 1; }, kDeadline));
  EXPECT_TRUE(core.unlocked());
  transport.Restart();
  EXPECT_FALSE(core.unlocked());
  // The port opened in SetUp still works after the restart. Bank 4 holds 16, sent as the digits 31
  // 36.
  Write(protocol::MakeBankQuery(4));
  EXPECT_EQ(simtest::ReadFor(port.get(), 4, kDeadline), Hex("5F 31 36 00"));
}

TEST(TcpTransport, ServesSeveralConnectionsAndRestarts) {
  sim::PrinterCore core{sim::DefaultPrinterState("LD420")};
  sim::TcpTransport transport(core);
  EXPECT_EQ(transport.address(), "127.0.0.1:" + std::to_string(transport.port()));
  const links::Pacing pacing(0.01);
  links::TcpClient first(pacing), second(pacing);
  for (auto* client : {&first, &second}) {
    client->SetRemoteHost("127.0.0.1");
    client->SetRemotePort(std::to_string(transport.port()));
    ASSERT_TRUE(client->Connect());
  }
  const auto query = protocol::MakeIdQuery('C', 4);
  char reply[64] = {};
  ASSERT_EQ(second.Send(query.data(), query.size()), 4);
  ASSERT_TRUE(second.WaitForData(kClientDeadline));
  // "_LD420" is six characters, 5F being the underscore, and the closing 00 makes seven. That zero
  // also ends the string for the comparison below.
  EXPECT_EQ(second.Receive(reply, sizeof reply), 7);
  EXPECT_STREQ(reply, "_LD420");
  EXPECT_EQ(transport.acceptedConnections(), 2u);

  transport.Restart();
  EXPECT_EQ(transport.openConnections(), 0u);
  // The old connection is gone; a new one on the same port works.
  EXPECT_TRUE(first.WaitForData(kClientDeadline));
  // The wait above succeeds although no reply was requested: the closed connection ends it, and
  // only connected() tells the two cases apart.
  EXPECT_FALSE(first.connected());
  ASSERT_TRUE(first.Connect());
  ASSERT_EQ(first.Send(query.data(), query.size()), 4);
  ASSERT_TRUE(first.WaitForData(kClientDeadline));
  EXPECT_EQ(first.Receive(reply, sizeof reply), 7);
}

// The two failures differ in type: a port the system won't give is a std::system_error, a host
// that isn't a numeric address a std::invalid_argument. `taken` must stay alive to hold its port.
TEST(TcpTransport, RefusesAPortInUseAndAHostName) {
  sim::PrinterCore core{sim::DefaultPrinterState("KR-5400")};
  sim::TcpTransport taken(core);
  EXPECT_THROW(sim::TcpTransport(core, "127.0.0.1", taken.port()), std::system_error);
  EXPECT_THROW(sim::TcpTransport(core, "localhost", 0), std::invalid_argument);
}

const Bytes kKr5400 = Hex("5F 4B 52 2D 35 34 30 30 00");

sim::UniqueFd ConnectTo(const sim::TcpTransport& transport) {
  return simtest::ConnectTcp(transport.host(), transport.port());
}

// The printer's answer to the model-name query on `fd`.
Bytes AskModelName(int fd) {
  const auto query = protocol::MakeIdQuery('C', 4);
  // MSG_NOSIGNAL turns a send on a closed connection into an error, where SIGPIPE would end the
  // whole test program. The empty result then fails the caller's comparison.
  if (::send(fd, query.data(), query.size(), MSG_NOSIGNAL) != 4) return {};
  return simtest::ReadFor(fd, 9, kDeadline);
}

// True when the transport closes `fd` within `timeout`.
bool Closed(int fd, std::chrono::milliseconds timeout) {
  pollfd p{fd, POLLIN, 0};
  std::uint8_t byte = 0;
  // Only an orderly close with nothing left to read counts. A pending byte gives false and is
  // consumed, so replies must be read in full before this is called.
  return ::poll(&p, 1, static_cast<int>(timeout.count())) == 1 && ::recv(fd, &byte, 1, 0) == 0;
}

TEST(TcpTransport, ClosesIdleConnectionsButNotOneWaitingForAReply) {
  sim::PrinterCore core{sim::DefaultPrinterState("KR-5400")};
  sim::Faults faults;
  // The reply delay of 400 ms is four times the 100 ms idle limit passed to the transport below,
  // so a limit that ignored pending replies would close `waiting` before its answer.
  faults.perQuery[sim::IdQuery('A')] = {sim::Misbehaviour::Late, -1, 400ms};
  core.SetFaults(faults);
  sim::TcpTransport transport(core, "127.0.0.1", 0, 100ms);
  const sim::UniqueFd quiet = ConnectTo(transport);
  const sim::UniqueFd waiting = ConnectTo(transport);
  const auto late = protocol::MakeIdQuery('A', 4);
  ASSERT_EQ(::send(waiting.get(), late.data(), late.size(), MSG_NOSIGNAL), 4);
  EXPECT_TRUE(Closed(quiet.get(), kDeadline));
  // Its reply comes 400 ms after the request, long past the idle time.
  EXPECT_EQ(simtest::ReadFor(waiting.get(), 14, kDeadline), simtest::Cat({{0x5F}, simtest::Text("KR5400 V2.11"), {0}}));
  // Once the reply is out, the connection counts as idle like any other and is closed in turn.
  EXPECT_TRUE(Closed(waiting.get(), kDeadline));
}

TEST(TcpTransport, ANewConnectionTakesThePlaceOfTheOneIdleTheLongest) {
  sim::PrinterCore core{sim::DefaultPrinterState("KR-5400")};
  sim::TcpTransport transport(core);
  std::vector<sim::UniqueFd> clients;
  for (std::size_t i = 0; i < sim::TcpTransport::kMaxConnections; ++i) {
    clients.push_back(ConnectTo(transport));
    // Waiting for each reply before the next connect ensures the client is being served and fixes
    // the order in which the clients were last active.
    ASSERT_EQ(AskModelName(clients.back().get()), kKr5400) << i;
  }
  // The first one asks again, so the second is now the one idle the longest.
  ASSERT_EQ(AskModelName(clients[0].get()), kKr5400);
  const sim::UniqueFd newcomer = ConnectTo(transport);
  EXPECT_EQ(AskModelName(newcomer.get()), kKr5400);
  EXPECT_TRUE(Closed(clients[1].get(), kDeadline));
  EXPECT_EQ(AskModelName(clients[0].get()), kKr5400);
  // One closed and one added leaves the count at the limit.
  EXPECT_EQ(transport.openConnections(), sim::TcpTransport::kMaxConnections);
}

TEST(TcpTransport, PrintersOnSeveralLoopbackAddressesShareOnePort) {
  // As a fleet is simulated: 127.0.0.2, 127.0.0.3, ... all on one port.
  sim::PrinterCore first{sim::DefaultPrinterState("KR-5400")};
  sim::PrinterCore second{sim::DefaultPrinterState("LD420")};
  sim::TcpTransport one(first, "127.0.0.2", 0);
  sim::TcpTransport two(second, "127.0.0.3", one.port());
  EXPECT_EQ(two.address(), "127.0.0.3:" + std::to_string(one.port()));

  const links::Pacing pacing(0.01);
  for (const auto& [host, reply] : {std::pair{"127.0.0.2", "_KR-5400"}, std::pair{"127.0.0.3", "_LD420"}}) {
    links::TcpClient client(pacing);
    client.SetRemoteHost(host);
    client.SetRemotePort(std::to_string(one.port()));
    ASSERT_TRUE(client.Connect()) << host;
    const auto query = protocol::MakeIdQuery('C', 4);
    ASSERT_EQ(client.Send(query.data(), query.size()), 4);
    ASSERT_TRUE(client.WaitForData(kClientDeadline));
    char text[64] = {};
    EXPECT_GT(client.Receive(text, sizeof text), 0);
    EXPECT_STREQ(text, reply) << host;
  }
  // One connection each shows that the address alone decided which printer answered.
  EXPECT_EQ(one.acceptedConnections(), 1u);
  EXPECT_EQ(two.acceptedConnections(), 1u);
}

}  // namespace
