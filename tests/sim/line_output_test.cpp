// The simulator's output when nobody reads it fast enough.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "sim/line_output.h"
#include "sim/unique_fd.h"
#include "sim_test_util.h"

namespace {

using namespace std::chrono_literals;

struct Pipe {
  Pipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) == 0) {
      read.reset(fds[0]);
      write.reset(fds[1]);
    }
  }
  // Everything written until the writing end closes, bounded.
  std::string Drain() {
    const auto bytes = simtest::ReadFor(read.get(), 4 * sim::LineOutput::kBacklogLimit, 10s);
    return {bytes.begin(), bytes.end()};
  }
  sim::UniqueFd read;
  sim::UniqueFd write;
};

TEST(LineOutput, HeldLinesFollowTheFirstOnes) {
  Pipe pipe;
  {
    sim::LineOutput output(pipe.write.get());
    output.Line("listening on 127.0.0.1:9100");
    output.Release("127.0.0.1:9100\n");
    output.Line("connection accepted");
  }
  pipe.write.reset();
  EXPECT_EQ(pipe.Drain(), "127.0.0.1:9100\nlistening on 127.0.0.1:9100\nconnection accepted\n");
}

TEST(LineOutput, AStalledReaderCostsLinesNotTime) {
  Pipe pipe;
  sim::LineOutput output(pipe.write.get());
  output.Release("");
  // Several pipes' worth, none of it read yet: every call returns.
  const std::string line(99, 'x');
  constexpr std::size_t kLines = 2 * sim::LineOutput::kBacklogLimit / 100;
  for (std::size_t i = 0; i < kLines; ++i) output.Line(line);
  EXPECT_GT(output.dropped(), 0u);
  // The reader wakes up: every line kept comes whole and in order, with a
  // note of how many were dropped wherever lines went missing.
  std::string shown;
  std::size_t refused = 0;  // tries of the last line while the backlog was still full
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  const auto readSome = [&] {
    const auto bytes = simtest::ReadFor(pipe.read.get(), 64 * 1024, 50ms);
    shown.append(bytes.begin(), bytes.end());
  };
  for (bool taken = false; !taken && std::chrono::steady_clock::now() < deadline;) {
    readSome();
    const std::size_t before = output.dropped();
    output.Line("after");
    taken = output.dropped() == before;
    refused += taken ? 0 : 1;
  }
  while (!shown.ends_with("after\n") && std::chrono::steady_clock::now() < deadline) readSome();
  ASSERT_TRUE(shown.ends_with(")\nafter\n")) << "a note comes before the first line kept after a drop";
  std::size_t kept = 0, noted = 0;
  std::istringstream lines(shown);
  for (std::string text; std::getline(lines, text) && text != "after";) {
    std::size_t count = 0;
    if (text == line) {
      ++kept;
    } else if (std::sscanf(text.c_str(), "(%zu lines dropped here: the output was not read fast enough)", &count) == 1) {
      noted += count;
    } else {
      ADD_FAILURE() << "not a whole line: " << text;
    }
  }
  EXPECT_EQ(noted, output.dropped());
  EXPECT_EQ(kept + noted, kLines + refused);
}

TEST(LineOutput, CloseGivesUpOnAReaderThatNeverReads) {
  Pipe pipe;
  sim::LineOutput output(pipe.write.get());
  output.Release("");
  for (std::size_t i = 0; i < sim::LineOutput::kBacklogLimit / 100; ++i) output.Line(std::string(99, 'x'));
  // Returns although the pipe stays full; lines after it are dropped.
  output.Close(50ms);
  const auto dropped = output.dropped();
  output.Line("late");
  EXPECT_EQ(output.dropped(), dropped + 1);
}

}  // namespace
