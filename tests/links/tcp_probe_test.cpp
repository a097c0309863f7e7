#include "links/tcp_probe.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "protocol/command_codec.h"
#include "protocol/replies.h"
#include "sim/printer_core.h"
#include "sim/printer_state.h"
#include "sim/tcp_transport.h"

namespace {

using namespace std::chrono_literals;
using ByteList = std::vector<std::uint8_t>;

constexpr std::size_t kReplyMax = 64;

// What listens at one address of the batch.
enum class Peer { Printer, Silent, Closed, TooLong, Late, HangsUp };

struct Case {
  const char* what;
  Peer peer;
  ByteList (*expected)(const ByteList& reply);  // the reply the probe must take, from what it took
};

sim::Faults FaultsOf(Peer peer) {
  sim::Faults faults;
  auto& modelName = faults.perQuery[sim::IdQuery(protocol::kIdModelName)];
  switch (peer) {
    case Peer::Silent:
      modelName = {sim::Misbehaviour::Silent, -1, 0ms};
      break;
    case Peer::TooLong:
      modelName = {sim::Misbehaviour::TooLong, -1, 0ms};
      break;
    case Peer::Late:
      // After the pause, well within the wait that follows it.
      modelName = {sim::Misbehaviour::Late, -1, 400ms};
      break;
    case Peer::HangsUp:
      faults.perQuery.clear();
      faults.hangUpAfter = 1;
      break;
    default:
      faults.perQuery.clear();
  }
  return faults;
}

// Printers on 127.0.3.1, 127.0.3.2, ... all on one port; a Closed peer's
// address has nobody listening.
class ProbeBatch {
 public:
  explicit ProbeBatch(const std::vector<Peer>& peers) {
    for (std::size_t i = 0; i < peers.size(); ++i) {
      addresses.push_back(0x7F000301u + static_cast<std::uint32_t>(i));
      cores_.push_back(std::make_unique<sim::PrinterCore>(sim::DefaultPrinterState("KR-5400")));
      cores_.back()->SetFaults(FaultsOf(peers[i]));
    }
    for (int attempt = 0; attempt < 10 && port == 0; ++attempt) {
      try {
        Listen(peers);
      } catch (const std::system_error&) {
        transports_.clear();  // the port was taken on one of the addresses: another one
        port = 0;
      }
    }
  }

  sim::PrinterCore& Core(std::size_t i) { return *cores_[i]; }

  std::vector<std::uint32_t> addresses;
  std::uint16_t port = 0;

 private:
  static std::string Host(std::uint32_t address) {
    in_addr in{htonl(address)};
    return inet_ntoa(in);
  }

  void Listen(const std::vector<Peer>& peers) {
    for (std::size_t i = 0; i < peers.size(); ++i) {
      if (peers[i] == Peer::Closed) continue;
      transports_.push_back(std::make_unique<sim::TcpTransport>(*cores_[i], Host(addresses[i]), port));
      port = transports_.back()->port();
    }
  }

  std::vector<std::unique_ptr<sim::PrinterCore>> cores_;
  std::vector<std::unique_ptr<sim::TcpTransport>> transports_;
};

ByteList NameReply(const ByteList&) {
  ByteList reply = {'_', 'K', 'R', '-', '5', '4', '0', '0', 0};
  return reply;
}
ByteList Nothing(const ByteList&) { return {}; }
ByteList FirstMaxBytes(const ByteList& reply) {
  if (reply.size() != kReplyMax || reply[0] != '_') return {};
  return reply;
}

const Case kCases[] = {
    {"a printer", Peer::Printer, NameReply},
    {"a listener that never answers", Peer::Silent, Nothing},
    {"an address where nothing listens", Peer::Closed, Nothing},
    {"a reply longer than the limit", Peer::TooLong, FirstMaxBytes},
    {"a reply after the pause", Peer::Late, NameReply},
    {"a printer that hangs up after the request", Peer::HangsUp, NameReply},
};

// The replies of one batch, and how long it took.
struct Probed {
  std::vector<ByteList> replies;
  std::chrono::milliseconds took;
};

Probed ProbeAll(ProbeBatch& batch, bool quick, std::size_t inFlight) {
  const protocol::Frame query = protocol::MakeIdQuery(protocol::kIdModelName, protocol::LinkKind::Tcp);
  links::ProbeTiming timing;
  if (quick) timing.replyEnded = [](std::span<const std::uint8_t> bytes) { return protocol::ReplyEnded(bytes); };
  const auto start = std::chrono::steady_clock::now();
  auto replies = links::ProbeEach(batch.addresses, {batch.port, query, kReplyMax}, timing, links::Pacing(1.0), inFlight);
  return {std::move(replies),
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)};
}

// The reply each address gave, judged by its case; the printers' view: one
// request each, never more.
void ExpectReplies(ProbeBatch& batch, const std::vector<const Case*>& cases, const Probed& probed) {
  ASSERT_EQ(probed.replies.size(), cases.size());
  const ByteList query = protocol::MakeIdQuery(protocol::kIdModelName, protocol::LinkKind::Tcp);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const ByteList& reply = probed.replies[i];
    const ByteList wanted = cases[i]->expected(reply);
    // Only the reply's text matters to a scan; what follows its NUL may be fill.
    const ByteList taken(reply.begin(), reply.begin() + static_cast<long>(std::min(reply.size(), wanted.size())));
    EXPECT_EQ(taken, wanted) << cases[i]->what;
    EXPECT_EQ(reply.empty(), wanted.empty()) << cases[i]->what;
    if (cases[i]->peer == Peer::Closed) continue;
    const auto frames = batch.Core(i).frames();
    ASSERT_EQ(frames.size(), 1u) << cases[i]->what;
    EXPECT_EQ(ByteList(frames[0].bytes.begin(), frames[0].bytes.begin() + 3), ByteList(query.begin(), query.begin() + 3))
        << cases[i]->what;
  }
}

// Every kind of peer, twice over, all in one batch: each gets its own reply,
// and the batch ends within about one exchange's bounds (connect, pause,
// wait for the first byte), where one exchange after another would take that
// once per silent peer.
TEST(TcpProbe, ABatchTakesEachPeersReplyWithinOneExchangesBounds) {
  for (const bool quick : {false, true}) {
    std::vector<const Case*> cases;
    std::vector<Peer> peers;
    for (int round = 0; round < 2; ++round) {
      for (const Case& c : kCases) {
        cases.push_back(&c);
        peers.push_back(c.peer);
      }
    }
    ProbeBatch batch(peers);
    ASSERT_NE(batch.port, 0);
    const Probed probed = ProbeAll(batch, quick, peers.size());
    ExpectReplies(batch, cases, probed);
    // One exchange's bounds: 200 ms + 200 ms + 1000 ms; four silent peers
    // one after another would take 4.8 s.
    EXPECT_LT(probed.took, 3500ms) << (quick ? "quick" : "paced");
  }
}

// Fewer in flight than addresses: the batch still reaches every address, in
// the order given.
TEST(TcpProbe, ASmallWindowStillReachesEveryAddressInOrder) {
  const std::vector<Peer> peers = {Peer::Closed, Peer::Printer, Peer::Closed, Peer::Printer, Peer::Printer};
  std::vector<const Case*> cases;
  for (const Peer peer : peers) cases.push_back(peer == Peer::Printer ? &kCases[0] : &kCases[2]);
  ProbeBatch batch(peers);
  ASSERT_NE(batch.port, 0);
  ExpectReplies(batch, cases, ProbeAll(batch, true, 2));
}

}  // namespace
