// The comparison of a replayed action with its recording, on made-up arrival
// times: a pause left out or added fails, the delays of a loaded machine do
// not; and the text form of a recording reads back as written.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/wire_recording.h"

namespace flowtest {
namespace {

// Frames 0x01, 0x02, ... the first at time zero, each next one `gaps[i]` ms
// after the one before.
std::vector<WireFrame> Wire(const std::vector<double>& gaps) {
  std::vector<WireFrame> wire{{WireClock::time_point{}, {0x01}}};
  for (double gap : gaps) {
    const auto after = std::chrono::duration_cast<WireClock::duration>(std::chrono::duration<double, std::milli>(gap));
    wire.push_back({wire.back().at + after, {static_cast<std::uint8_t>(wire.size() + 1)}});
  }
  return wire;
}

// Recorded: 200 ms, none, 50 ms; the link's smallest pause is 50 ms.
const GapRule kRule{1.0, 50, false, {}};

TEST(WireRecordingComparison, PausesLeftOutOrAddedFailAndTheMachinesDelaysDoNot) {
  const auto recorded = *Record({Wire({200, 0, 50})}, kRule);
  const struct {
    const char* what;
    std::vector<std::vector<double>> runs;
    Verdict verdict;
  } cases[] = {
      {"as recorded, each gap a little late", {{204, 6, 57}}, Verdict::Match},
      {"the second frame taken 20 ms late", {{220, 0, 50}}, Verdict::Match},
      {"the third frame taken 20 ms late", {{200, 20, 30}}, Verdict::Match},
      {"a stall in the first run only", {{200, 90, 50}, {202, 3, 51}}, Verdict::Match},
      {"the 200 ms pause left out", {{8, 0, 50}}, Verdict::GapsDiffer},
      {"the 50 ms pause left out", {{200, 0, 12}}, Verdict::GapsDiffer},
      {"50 ms more before the second frame", {{250, 0, 50}}, Verdict::GapsDiffer},
      {"a 50 ms pause where there was none", {{200, 50, 50}}, Verdict::GapsDiffer},
      {"50 ms more in every one of three runs", {{200, 51, 50}, {200, 90, 50}, {200, 55, 50}}, Verdict::GapsDiffer},
      {"a stall on the same gap in every run", {{200, 40, 50}, {200, 60, 50}, {201, 45, 50}}, Verdict::GapsDiffer},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::vector<WireFrame>> runs;
    for (const auto& gaps : c.runs) runs.push_back(Wire(gaps));
    const Comparison comparison = CompareWithRecording(recorded, runs, kRule, GapTolerance{});
    EXPECT_EQ(comparison.verdict, c.verdict) << comparison.why;
  }
}

TEST(WireRecordingComparison, OtherBytesFailWithADiffOfTheLines) {
  const auto recorded = *Record({Wire({200, 0, 50})}, kRule);
  auto wire = Wire({200, 0, 50});
  wire[2].bytes.push_back(0x00);  // one more byte of padding
  const Comparison comparison = CompareWithRecording(recorded, {wire}, kRule, GapTolerance{});
  EXPECT_EQ(comparison.verdict, Verdict::BytesDiffer);
  EXPECT_NE(comparison.why.find("      -  01\n    200  02\n-     0  03\n+     0  03 00\n     50  04\n"),
            std::string::npos)
      << comparison.why;

  wire = Wire({200, 0});  // a frame short
  EXPECT_EQ(CompareWithRecording(recorded, {wire}, kRule, GapTolerance{}).verdict, Verdict::BytesDiffer);
}

TEST(WireRecordingComparison, ARepliesGapHasNoUpperBound) {
  const GapRule quick{1.0, 50, true, {}};
  const auto recorded = *Record({Wire({3, 2})}, quick);
  EXPECT_EQ(CompareWithRecording(recorded, {Wire({150, 0.5})}, quick, GapTolerance{}).verdict, Verdict::Match);
}

TEST(WireRecordingComparison, WhereTheNextOperationStartsOnlyThePauseUnderItIsPinned) {
  const GapRule rule{1.0, 50, false, {2}};
  const auto recorded = *Record({Wire({200, 250, 50})}, rule);
  EXPECT_EQ(recorded[2].gap, GapKind::AtLeast);
  EXPECT_EQ(CompareWithRecording(recorded, {Wire({200, 330, 50})}, rule, GapTolerance{}).verdict, Verdict::Match);
  EXPECT_EQ(CompareWithRecording(recorded, {Wire({200, 40, 50})}, rule, GapTolerance{}).verdict, Verdict::GapsDiffer);
}

TEST(WireRecordingFile, GapsAreRoundedDownToTheProgramsStepsAndReadBackAsWritten) {
  // Paced gaps from the second shortest run, the lower bound (frame 5) from
  // the shortest, each rounded down to 50 ms steps.
  const GapRule rule{1.0, 50, false, {5}};
  const auto recorded = *Record({Wire({199.2, 182, 12, 263, 270, 517}), Wire({260, 181, 30, 251, 283, 530}),
                                 Wire({204, 240, 11, 290, 299, 516})},
                                rule);
  std::vector<int> nominal;
  for (std::size_t i = 1; i < recorded.size(); ++i) nominal.push_back(recorded[i].nominalMs);
  EXPECT_EQ(nominal, (std::vector<int>{200, 200, 0, 250, 250, 500}));
  EXPECT_EQ(Record({Wire({200}), Wire({200, 0})}, rule), std::nullopt);

  const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "wire-recording-file-test.txt";
  SaveRecording(file, "a title", recorded);
  EXPECT_EQ(LoadRecording(file), recorded);
  std::ofstream(file, std::ios::trunc) << "  200  1D 4\n";
  EXPECT_EQ(LoadRecording(file), std::nullopt);
}

}  // namespace
}  // namespace flowtest
