// The runner behind several printers at once, with stand-in children (a
// shell script per "printer") that succeed, fail, crash, hang and flood.
#include <gtest/gtest.h>

#include <chrono>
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

}  // namespace
