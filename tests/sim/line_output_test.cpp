// The simulator's output when nobody reads it fast enough.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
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
  constexpr int kLines = 2 * sim::LineOutput::kBacklogLimit / 100;
  for (int i = 0; i < kLines; ++i) output.Line(line);
  EXPECT_GT(output.dropped(), 0u);
  // The reader wakes up: every line that was kept comes, then a note of what
  // was dropped before the next line.
  const std::size_t dropped = output.dropped();
  const std::size_t keptBytes = (kLines - dropped) * (line.size() + 1);
  const auto kept = simtest::ReadFor(pipe.read.get(), keptBytes, 10s);
  ASSERT_EQ(kept.size(), keptBytes);
  EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'), static_cast<std::ptrdiff_t>(kLines - dropped));
  output.Line("after");
  output.Close(sim::LineOutput::kCloseGrace);
  pipe.write.reset();
  EXPECT_EQ(pipe.Drain(),
            "(" + std::to_string(dropped) + " lines dropped here: the output was not read fast enough)\nafter\n");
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
