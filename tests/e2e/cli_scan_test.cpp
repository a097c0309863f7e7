// swutil-cli scan against a range of loopback addresses where most listeners
// accept and never answer, and the rest of the range has nothing listening.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <string>
#include <vector>

#include "protocol/command_codec.h"
#include "tests/e2e/cli_process.h"
#include "tests/e2e/loopback_printers.h"

namespace flowtest {
namespace {

using namespace std::chrono_literals;

// Enough for the tool to start and a few sockets, far fewer than a batch.
constexpr rlim_t kDescriptorLimit = 24;

// The first `count` printers accept and never answer the model-name query.
void Silence(LoopbackPrinters& printers, int count) {
  sim::Faults silent;
  silent.perQuery[sim::IdQuery(protocol::kIdModelName)] = {sim::Misbehaviour::Silent, -1, 0ms};
  for (int i = 0; i < count; ++i) printers.Core(i).SetFaults(silent);
}

TEST(CliScan, SilentListenersAndClosedPortsCostOneExchangesBoundsNotOnePerAddress) {
  // Ten listeners that accept and never answer on .2 to .11, a printer on
  // .12; the other 20 addresses of the /27 refuse.
  constexpr int kSilent = 10;
  std::vector<std::string> models(kSilent, "KR-5400");
  models.push_back("KR-4500");
  LoopbackPrinters printers(models);
  Silence(printers, kSilent);

  // At half pace one exchange is bounded by 100 ms to connect, a 100 ms
  // pause and 500 ms for the first byte: 0.7 s. The silent listeners one
  // after another would take 6 s.
  const CliRun run = RunCli({"scan", "127.0.0.0/27", "--port", QString::number(printers.port()), "--jobs", "32",
                             "--pace-scale", "0.5"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, LoopbackPrinters::Host(kSilent) + "\tKR-4500\tMODEL_KR4500\n");
  EXPECT_LT(run.took, 3s);
  for (std::size_t i = 0; i < printers.size(); ++i) EXPECT_EQ(printers.Core(i).frames().size(), 1u) << i;
}

// With too few descriptors for the batch, the addresses wait for a socket
// instead of being passed over: every printer is still found.
TEST(CliScan, AddressesWaitForADescriptorRatherThanBeingPassedOver) {
  // Silent listeners first, holding their sockets through the wait for a
  // reply, then three printers.
  constexpr int kSilent = 20;
  std::vector<std::string> models(kSilent, "KR-5400");
  models.insert(models.end(), {"KR-5400", "KR-4500", "KR-6000"});
  LoopbackPrinters printers(models);
  Silence(printers, kSilent);

  const auto fewDescriptors = [](QProcess& process) {
    process.setChildProcessModifier([] {
      const rlimit limit{kDescriptorLimit, kDescriptorLimit};
      ::setrlimit(RLIMIT_NOFILE, &limit);
    });
  };
  const CliRun run = RunCli({"scan", "127.0.0.0/27", "--port", QString::number(printers.port()), "--jobs", "32",
                             "--pace-scale", "0.1"},
                            60s, fewDescriptors);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, LoopbackPrinters::Host(kSilent) + "\tKR-5400\tMODEL_KR5400\n" + LoopbackPrinters::Host(kSilent + 1) +
                         "\tKR-4500\tMODEL_KR4500\n" + LoopbackPrinters::Host(kSilent + 2) + "\tKR-6000\tMODEL_KR6000\n");
  for (std::size_t i = 0; i < printers.size(); ++i) EXPECT_EQ(printers.Core(i).frames().size(), 1u) << i;
}

}  // namespace
}  // namespace flowtest
