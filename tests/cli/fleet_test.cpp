// The runner behind several printers at once, with stand-in runs (a function
// per "printer") that succeed, fail, throw, hang and flood.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/fleet.h"

namespace {

using namespace std::chrono_literals;

// Released at the end of a test: a stand-in that hangs waits for it, and
// the test for the stand-in to have ended.
class Hang {
 public:
  // Runs this thread's events until released or `stopped` says so.
  void Wait(const std::function<bool()>& stopped = [] { return false; }) {
    while (!released_ && !stopped()) {
      QCoreApplication::processEvents();
      QThread::msleep(5);
    }
  }
  void Ended() { ++ended_; }
  void ReleaseAndWait(int runs) {
    released_ = true;
    while (ended_ < runs) QThread::msleep(5);
  }

 private:
  std::atomic<bool> released_{false};
  std::atomic<int> ended_{0};
};

// Keeps every result, in its turn.
std::function<cli::InTurn(cli::PrinterResult)> Collecting(std::vector<cli::PrinterResult>& results) {
  return [&results](cli::PrinterResult result) -> cli::InTurn {
    return [&results, result = std::move(result)] { results.push_back(result); };
  };
}

TEST(Fleet, EachRunEndsOnlyItsOwnResult) {
  const std::vector<cli::Target> targets = {
      {0x7F000101, 9100}, {0x7F000102, 9100}, {0x7F000103, 9100}, {0x7F000104, 9100}, {0x7F000105, 9100}};
  Hang hang;
  cli::FleetSetup setup;
  setup.run = [&hang](const cli::Target& target, cli::Terminal& terminal) {
    switch (target.address & 0xFF) {
      case 1:
        terminal.out << "{\"information\": {\"modelName\": \"KR-5400\", \"serialNumber\": \"S1\"}}\n";
        return 0;
      case 2:
        throw std::runtime_error("the exchange broke");
      case 3:
        hang.Wait();
        hang.Ended();
        return 0;
      case 4:
        terminal.out << std::string(3000000, '\0');
        terminal.err << "Read software switch FAILED\n";
        return 1;
      default:
        terminal.out << "SW1-1 OFF -> ON\nSW1-2 ON -> OFF\n";
        terminal.err << "not taken\n";
        return 3;
    }
  };
  setup.jobs = 2;  // the hanging run holds one of the two places until it is given up on
  setup.bound = 1500ms;

  std::vector<cli::PrinterResult> results;
  std::vector<std::pair<std::size_t, std::size_t>> progress;
  const auto start = std::chrono::steady_clock::now();
  const bool allEnded = cli::RunFleet(
      targets, setup, Collecting(results),
      [&](std::size_t finished, std::size_t failed) { progress.emplace_back(finished, failed); });
  const auto took = std::chrono::steady_clock::now() - start;
  hang.ReleaseAndWait(1);

  EXPECT_FALSE(allEnded);  // the hanging run was left behind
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
  EXPECT_LT(took, 10s);  // the bound, not the hanging run
  ASSERT_EQ(progress.size(), targets.size());
  EXPECT_EQ(progress.back(), std::make_pair(std::size_t{5}, std::size_t{4}));

  std::ostringstream text;
  for (const auto& r : results) text << cli::PrinterLine(r, false);
  EXPECT_EQ(text.str(),
            "127.0.1.1:9100\tOK\tKR-5400\tS1\n"
            "127.0.1.2:9100\tFAILED\t\t\tthe exchange with this printer ended abnormally\n"
            "127.0.1.3:9100\tFAILED\t\t\tno result within 1 s\n"
            "127.0.1.4:9100\tFAILED\t\t\tRead software switch FAILED\n"
            "127.0.1.5:9100\tFAILED\t\t\tnot taken\n");

  std::ostringstream json;
  json << cli::PrinterLine(results[0], true) << cli::PrinterLine(results[4], true);
  EXPECT_EQ(json.str(),
            "{\"host\":\"127.0.1.1\",\"ok\":true,\"port\":9100,"
            "\"result\":{\"information\":{\"modelName\":\"KR-5400\",\"serialNumber\":\"S1\"}}}\n"
            "{\"error\":\"not taken\",\"host\":\"127.0.1.5\",\"ok\":false,\"output\":\"SW1-1 OFF -> ON\\nSW1-2 ON -> OFF\","
            "\"port\":9100}\n");
}

TEST(Fleet, AStopReachesEveryRunningRunStartsNoNewOneAndWaitsForThem) {
  std::vector<cli::Target> targets;
  for (std::uint32_t k = 1; k <= 5; ++k) targets.push_back({0x7F000200 + k, 9100});
  std::atomic<bool> started[6] = {};
  std::atomic<bool> locked{false};
  Hang hang;
  cli::FleetStop stop;
  cli::FleetSetup setup;
  setup.run = [&](const cli::Target& target, cli::Terminal& terminal) {
    const std::uint32_t k = target.address & 0xFF;
    started[k] = true;
    switch (k) {
      case 1:
        terminal.out << "{\"information\": {\"modelName\": \"KR-5400\", \"serialNumber\": \"S1\"}}\n";
        return 0;
      case 2:
        // A write past its unlock: the lock still goes out before it ends.
        hang.Wait([&] { return terminal.stopped != 0; });
        QThread::msleep(300);
        locked = true;
        terminal.err << "the write was cut short\n";
        return 1;
      default:
        // Takes no stop at all.
        hang.Wait();
        hang.Ended();
        return 0;
    }
  };
  setup.jobs = 2;  // .1 finishes, .2 and .3 run at the stop; .4 and .5 wait their turn
  setup.bound = 60s;
  setup.stopBound = 1s;
  setup.stop = &stop;

  // The stop once .3 runs (it starts when .1 has ended).
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (started[3]) stop.Stop(SIGTERM);
  });
  watch.start(10);
  std::ostringstream out, err;
  cli::Terminal terminal{out, err, false};
  const auto start = std::chrono::steady_clock::now();
  const int status = cli::RunFleetCommand(targets, setup, false, terminal);
  const auto took = std::chrono::steady_clock::now() - start;
  const bool lockedBeforeTheEnd = locked;
  hang.ReleaseAndWait(1);

  EXPECT_EQ(status, 143);
  EXPECT_TRUE(lockedBeforeTheEnd) << "the fleet did not wait for its stopping run";
  EXPECT_FALSE(started[4]);
  EXPECT_FALSE(started[5]);
  EXPECT_TRUE(terminal.workerStillRunning);  // the run that took no stop was left behind
  EXPECT_LT(took, 20s);  // the stop bound, not the run's own 60 s
  EXPECT_EQ(out.str(),
            "127.0.2.1:9100\tOK\tKR-5400\tS1\n"
            "127.0.2.2:9100\tFAILED\t\t\tstopped\n"
            "127.0.2.3:9100\tFAILED\t\t\tdid not stop within 1 s\n"
            "127.0.2.4:9100\tFAILED\t\t\tstopped before it started\n"
            "127.0.2.5:9100\tFAILED\t\t\tstopped before it started\n");
}


// A run's thread that does not end once its result is in: its output stream,
// the last thing the thread lets go of, holds it until the test is over (at
// most ten seconds).
std::atomic<bool> threadEndReleased{false};
std::atomic<bool> threadEnded{false};

void HoldTheThreadEnd(std::ios_base::event event, std::ios_base&, int) {
  if (event != std::ios_base::erase_event) return;
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!threadEndReleased && std::chrono::steady_clock::now() < deadline) QThread::msleep(5);
  threadEnded = true;
}

TEST(Fleet, AThreadThatDoesNotEndAfterItsResultIsLeftBehind) {
  const std::vector<cli::Target> targets = {{0x7F000301, 9100}, {0x7F000302, 9100}};
  cli::FleetSetup setup;
  setup.run = [](const cli::Target& target, cli::Terminal& terminal) {
    if ((target.address & 0xFF) == 1) terminal.out.register_callback(HoldTheThreadEnd, 0);
    terminal.out << "{\"information\": {\"modelName\": \"KR-5400\", \"serialNumber\": \"S" << (target.address & 0xFF)
                 << "\"}}\n";
    return 0;
  };
  setup.jobs = 2;
  setup.bound = 60s;
  setup.threadEndBound = 200ms;

  std::vector<cli::PrinterResult> results;
  const bool allEnded = cli::RunFleet(targets, setup, Collecting(results), {});
  threadEndReleased = true;
  while (!threadEnded) QThread::msleep(5);

  EXPECT_FALSE(allEnded);  // the thread was left to end on its own
  ASSERT_EQ(results.size(), targets.size());
  std::ostringstream text;
  for (const auto& r : results) text << cli::PrinterLine(r, false);
  EXPECT_EQ(text.str(), "127.0.3.1:9100\tOK\tKR-5400\tS1\n127.0.3.2:9100\tOK\tKR-5400\tS2\n");
}

// A result that comes before an earlier printer's is taken as it comes, so
// that it can be cut down to what its turn needs, and its turn waits for
// the earlier one.
TEST(Fleet, ALaterResultIsTakenAsItComesAndHandedOnInTurn) {
  const std::vector<cli::Target> targets = {{0x7F000401, 9100}, {0x7F000402, 9100}, {0x7F000403, 9100}};
  std::atomic<int> arrivedBeforeTheFirst{0};
  cli::FleetSetup setup;
  setup.run = [&](const cli::Target& target, cli::Terminal&) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    if ((target.address & 0xFF) == 1) {
      while (arrivedBeforeTheFirst < 2 && std::chrono::steady_clock::now() < deadline) QThread::msleep(5);
    }
    return 0;
  };
  setup.jobs = 3;
  setup.bound = 60s;

  std::vector<std::string> seen;
  const auto arrived = [&](const cli::PrinterResult& result) -> cli::InTurn {
    const std::string k = std::to_string(result.target.address & 0xFF);
    seen.push_back("in " + k);
    if (k != "1") ++arrivedBeforeTheFirst;
    return [&seen, k] { seen.push_back("turn " + k); };
  };
  EXPECT_TRUE(cli::RunFleet(targets, setup, arrived, {}));
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(seen.begin() + 2, seen.end()),
            (std::vector<std::string>{"in 1", "turn 1", "turn 2", "turn 3"}));
}

}  // namespace
