// swutil-cli scan against a range of loopback addresses where most listeners
// accept and never answer, and the rest of the range has nothing listening.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "protocol/command_codec.h"
#include "tests/e2e/cli_process.h"
#include "tests/e2e/loopback_printers.h"

namespace flowtest {
namespace {

using namespace std::chrono_literals;

TEST(CliScan, SilentListenersAndClosedPortsCostOneExchangesBoundsNotOnePerAddress) {
  // Ten listeners that accept and never answer on .2 to .11, a printer on
  // .12; the other 20 addresses of the /27 refuse.
  constexpr int kSilent = 10;
  std::vector<std::string> models(kSilent, "KR-5400");
  models.push_back("KR-4500");
  LoopbackPrinters printers(models);
  sim::Faults silent;
  silent.perQuery[sim::IdQuery(protocol::kIdModelName)] = {sim::Misbehaviour::Silent, -1, 0ms};
  for (int i = 0; i < kSilent; ++i) printers.Core(i).SetFaults(silent);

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

}  // namespace
}  // namespace flowtest
