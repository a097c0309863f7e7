// The runner behind several printers at once, with stand-in children (a
// shell script per "printer") that succeed, fail, crash, hang and flood.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/fleet.h"

namespace {

using namespace std::chrono_literals;

// The child gets "--host A.B.C.D:PORT" after these; $2 is the address.
constexpr char kChild[] =
    "case $2 in\n"
    "  127.0.1.1:*) echo '{\"information\": {\"modelName\": \"KR-5400\", \"serialNumber\": \"S1\"}}' ;;\n"
    "  127.0.1.2:*) kill -SEGV $$ ;;\n"
    "  127.0.1.3:*) exec sleep 30 ;;\n"
    "  127.0.1.4:*) head -c 3000000 /dev/zero; echo 'Read software switch FAILED' >&2; exit 1 ;;\n"
    "  127.0.1.5:*) printf 'SW1-1 OFF -> ON\\nSW1-2 ON -> OFF\\n'; echo 'not taken' >&2; exit 3 ;;\n"
    "esac\n";

TEST(Fleet, EachChildEndsOnlyItsOwnResult) {
  const std::vector<cli::Target> targets = {
      {0x7F000101, 9100}, {0x7F000102, 9100}, {0x7F000103, 9100}, {0x7F000104, 9100}, {0x7F000105, 9100}};
  cli::FleetSetup setup;
  setup.program = "/bin/sh";
  setup.args = {"-c", kChild, "child"};
  setup.jobs = 2;  // the hanging child holds one of the two places until it is killed
  setup.bound = 1500ms;

  std::vector<cli::PrinterResult> results;
  std::vector<std::pair<std::size_t, std::size_t>> progress;
  const auto start = std::chrono::steady_clock::now();
  cli::RunFleet(
      targets, setup, [&](const cli::PrinterResult& r) { results.push_back(r); },
      [&](std::size_t finished, std::size_t failed) { progress.emplace_back(finished, failed); });
  const auto took = std::chrono::steady_clock::now() - start;

  ASSERT_EQ(results.size(), targets.size());
  for (std::size_t i = 0; i < targets.size(); ++i) EXPECT_EQ(results[i].target, targets[i]) << i;  // in order
  EXPECT_EQ(results[0].status, 0);
  EXPECT_EQ(results[1].status, 1);
  EXPECT_EQ(results[1].error, "the exchange with this printer ended abnormally");
  EXPECT_EQ(results[2].status, 1);
  EXPECT_EQ(results[2].error, "no result within 1 s");
  EXPECT_EQ(results[3].status, 1);
  EXPECT_EQ(results[3].error, "Read software switch FAILED");
  EXPECT_EQ(results[4].status, 3);
  EXPECT_EQ(cli::FleetStatus(results), 3);
  EXPECT_LT(took, 10s);  // the bound, not the child's 30 s
  ASSERT_EQ(progress.size(), targets.size());
  EXPECT_EQ(progress.back(), std::make_pair(std::size_t{5}, std::size_t{4}));

  std::ostringstream text;
  for (const auto& r : results) cli::PrintPrinterLine(text, r, false);
  EXPECT_EQ(text.str(),
            "127.0.1.1:9100\tOK\tKR-5400\tS1\n"
            "127.0.1.2:9100\tFAILED\t\t\tthe exchange with this printer ended abnormally\n"
            "127.0.1.3:9100\tFAILED\t\t\tno result within 1 s\n"
            "127.0.1.4:9100\tFAILED\t\t\tRead software switch FAILED\n"
            "127.0.1.5:9100\tFAILED\t\t\tnot taken\n");

  std::ostringstream json;
  cli::PrintPrinterLine(json, results[0], true);
  cli::PrintPrinterLine(json, results[4], true);
  EXPECT_EQ(json.str(),
            "{\"host\":\"127.0.1.1\",\"ok\":true,\"port\":9100,"
            "\"result\":{\"information\":{\"modelName\":\"KR-5400\",\"serialNumber\":\"S1\"}}}\n"
            "{\"error\":\"not taken\",\"host\":\"127.0.1.5\",\"ok\":false,\"output\":\"SW1-1 OFF -> ON\\nSW1-2 ON -> OFF\","
            "\"port\":9100}\n");
}

// Stand-ins that take a stop as a printer's run does, or not at all, then
// mark their start in the folder $1; the address is $3.
constexpr char kStoppableChild[] =
    "case $3 in\n"
    // A write past its unlock: the lock still goes out before it ends.
    "  127.0.2.2:*) trap 'sleep 0.3; touch \"$1/locked\"; exit 143' TERM ;;\n"
    "  127.0.2.3:*) trap '' TERM ;;\n"
    "esac\n"
    "touch \"$1/started-$3\"\n"
    "case $3 in\n"
    "  127.0.2.1:*) echo '{\"information\": {\"modelName\": \"KR-5400\", \"serialNumber\": \"S1\"}}' ;;\n"
    "  *) while :; do sleep 0.05; done ;;\n"
    "esac\n";

TEST(Fleet, AStopReachesEveryRunningChildStartsNoNewOneAndWaitsForThem) {
  QTemporaryDir dir;
  const std::filesystem::path folder = dir.path().toStdString();
  std::vector<cli::Target> targets;
  for (std::uint32_t k = 1; k <= 5; ++k) targets.push_back({0x7F000200 + k, 9100});
  cli::FleetStop stop;
  cli::FleetSetup setup;
  setup.program = "/bin/sh";
  setup.args = {"-c", kStoppableChild, "child", folder.string()};
  setup.jobs = 2;  // .1 finishes, .2 and .3 run at the stop; .4 and .5 wait their turn
  setup.bound = 60s;
  setup.stopBound = 1s;
  setup.stop = &stop;

  // The stop once .3 runs (it starts when .1 has ended).
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (std::filesystem::exists(folder / "started-127.0.2.3:9100")) stop.Stop(SIGTERM);
  });
  watch.start(10);
  std::ostringstream out, err;
  const auto start = std::chrono::steady_clock::now();
  const int status = cli::RunFleetCommand(targets, setup, false, out, err, false);
  const auto took = std::chrono::steady_clock::now() - start;
  const bool lockedBeforeTheEnd = std::filesystem::exists(folder / "locked");

  EXPECT_EQ(status, 143);
  EXPECT_TRUE(lockedBeforeTheEnd) << "the run did not wait for its stopping child";
  EXPECT_FALSE(std::filesystem::exists(folder / "started-127.0.2.4:9100"));
  EXPECT_FALSE(std::filesystem::exists(folder / "started-127.0.2.5:9100"));
  EXPECT_LT(took, 20s);  // the stop bound, not the child's own 60 s
  EXPECT_EQ(out.str(),
            "127.0.2.1:9100\tOK\tKR-5400\tS1\n"
            "127.0.2.2:9100\tFAILED\t\t\tstopped\n"
            "127.0.2.3:9100\tFAILED\t\t\tdid not stop within 1 s\n"
            "127.0.2.4:9100\tFAILED\t\t\tstopped before it started\n"
            "127.0.2.5:9100\tFAILED\t\t\tstopped before it started\n");
}

}  // namespace
