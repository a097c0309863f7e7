#pragma once

// What a simulated printer received over one action (a read, a write, a test
// print), frame by frame with the pause before each, written to and compared
// with a golden text file.
//
// A file holds one line per frame: the pause before the frame, then its bytes
// in hex, the NUL padding after it included. The pause is the nominal one, in
// the program's own milliseconds: the measured gap divided by the pacing
// scale, rounded down (allowing kEarlyMs) to the 50 ms step every pause of the
// program is made of (the font test's 50 ms, the 200 ms reply pause, the
// device handle's 250 ms, the 500 ms after a device bank write, and their
// sums). "-" stands before the
// first frame, which has nothing before it to be measured from; "reply" before
// a frame sent as soon as the reply before it had ended, whose gap is the
// printer's answer time and no pause of the program's.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "sim/printer_core.h"

namespace flowtest {

using WireClock = std::chrono::steady_clock;
using WireBytes = std::vector<std::uint8_t>;

// One frame as it reached the printer.
struct WireFrame {
  WireClock::time_point at;  // when the printer took its last byte
  WireBytes bytes;           // with the NUL padding that followed it
};

// How the gap before a recorded frame is told.
enum class GapKind { First, Paced, Reply };

// One line of a recording.
struct RecordedFrame {
  GapKind gap = GapKind::First;
  int nominalMs = 0;  // for GapKind::Paced
  WireBytes bytes;
  bool operator==(const RecordedFrame&) const = default;
};

inline constexpr int kPauseStepMs = 50;
// A gap can come out short of its pause when the printer took the frame
// before it late; the rounding down allows for that much.
inline constexpr double kEarlyMs = 20;

// The frames the printer has taken since its records were last cleared, once
// its line has been quiet for a while (bounded), each with the padding after
// it; then clears the records for the next action. Bytes the frames do not
// account for (there should be none) come as a frame of their own.
inline std::vector<WireFrame> TakeWire(sim::PrinterCore& core) {
  using namespace std::chrono_literals;
  // The action has ended on the program's side: what it sent is in the
  // printer's line, and the printer takes it within a few milliseconds.
  // Quiet for 100 ms, more than any scheduling hiccup between two reads of
  // one stream, means all of it has been taken.
  const auto deadline = WireClock::now() + 5s;
  std::size_t seen = core.chunks().size();
  while (WireClock::now() < deadline) {
    core.WaitForFrames([](const auto&) { return false; }, 100ms);
    const std::size_t now = core.chunks().size();
    if (now == seen) break;
    seen = now;
  }
  WireBytes stream;
  for (const auto& chunk : core.chunks()) stream.insert(stream.end(), chunk.bytes.begin(), chunk.bytes.end());
  const auto frames = core.frames();
  core.ClearRecords();

  std::vector<WireFrame> wire;
  std::size_t at = 0;
  for (const auto& frame : frames) {
    const bool matches = at + frame.bytes.size() <= stream.size() &&
                         std::equal(frame.bytes.begin(), frame.bytes.end(), stream.begin() + static_cast<long>(at));
    if (!matches) break;  // the rest goes out below, as one frame
    WireFrame taken{frame.at, frame.bytes};
    at += frame.bytes.size();
    while (at < stream.size() && stream[at] == 0x00) taken.bytes.push_back(stream[at++]);
    wire.push_back(std::move(taken));
  }
  if (at < stream.size()) {
    const auto last = frames.empty() ? WireClock::now() : frames.back().at;
    wire.push_back({last, WireBytes(stream.begin() + static_cast<long>(at), stream.end())});
  }
  return wire;
}

// How the gaps of a recording are measured and compared.
struct GapRule {
  double scale = 1.0;      // the pacing scale the action ran at
  int smallestPauseMs = 50;  // the shortest pause the link's flows make
  bool replyDriven = false;  // every frame after the first goes out once its reply has ended
};

inline std::chrono::duration<double, std::milli> Gap(const std::vector<WireFrame>& wire, std::size_t i) {
  return wire[i].at - wire[i - 1].at;
}

// The recording of `wire` made at `rule`.
inline std::vector<RecordedFrame> Record(const std::vector<WireFrame>& wire, const GapRule& rule) {
  std::vector<RecordedFrame> recorded;
  for (std::size_t i = 0; i < wire.size(); ++i) {
    RecordedFrame line{GapKind::First, 0, wire[i].bytes};
    if (i > 0 && rule.replyDriven) line.gap = GapKind::Reply;
    if (i > 0 && !rule.replyDriven) {
      line.gap = GapKind::Paced;
      const double nominal = Gap(wire, i).count() / rule.scale + kEarlyMs;
      line.nominalMs = static_cast<int>(std::floor(nominal / kPauseStepMs)) * kPauseStepMs;
    }
    recorded.push_back(std::move(line));
  }
  return recorded;
}

// The frames of several runs of one action, each gap the second shortest of
// the runs': the time the machine takes beside the pauses is least in the
// shortest runs, and one run in which the printer took a frame late (which
// shortens the gap after it) is passed over. Nothing when the runs brought
// different bytes.
inline std::optional<std::vector<WireFrame>> TypicalGaps(const std::vector<std::vector<WireFrame>>& runs) {
  std::vector<WireFrame> typical = runs.front();
  for (const auto& wire : runs) {
    const bool same = wire.size() == typical.size() &&
                      std::equal(wire.begin(), wire.end(), typical.begin(),
                                 [](const WireFrame& a, const WireFrame& b) { return a.bytes == b.bytes; });
    if (!same) return std::nullopt;
  }
  // Rebuilt from the first frame's time on, gap by gap.
  for (std::size_t i = 1; i < typical.size(); ++i) {
    std::vector<WireClock::duration> gaps;
    for (const auto& wire : runs) gaps.push_back(wire[i].at - wire[i - 1].at);
    std::sort(gaps.begin(), gaps.end());
    typical[i].at = typical[i - 1].at + gaps[std::min<std::size_t>(1, gaps.size() - 1)];
  }
  return typical;
}

inline std::string HexBytes(const WireBytes& bytes) {
  std::string text;
  char byte[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(byte, sizeof byte, i == 0 ? "%02X" : " %02X", bytes[i]);
    text += byte;
  }
  return text;
}

inline std::string GapText(const RecordedFrame& line) {
  switch (line.gap) {
    case GapKind::First:
      return "-";
    case GapKind::Reply:
      return "reply";
    case GapKind::Paced:
      break;
  }
  return std::to_string(line.nominalMs);
}

inline std::string FormatLine(const RecordedFrame& line) {
  std::string gap = GapText(line);
  if (gap.size() < 5) gap.insert(0, 5 - gap.size(), ' ');
  return gap + "  " + HexBytes(line.bytes);
}

inline std::string FormatRecording(const std::string& title, const std::vector<RecordedFrame>& recorded) {
  std::string text = "# " + title + "\n# pause before the frame (ms) | bytes received, padding included\n";
  for (const auto& line : recorded) text += FormatLine(line) + "\n";
  return text;
}

// The recording in `path`; nothing when the file is missing or a line is
// not a recording's line.
inline std::optional<std::vector<RecordedFrame>> LoadRecording(const std::filesystem::path& path) {
  std::ifstream file(path);
  if (!file) return std::nullopt;
  std::vector<RecordedFrame> recorded;
  std::string text;
  while (std::getline(file, text)) {
    if (text.empty() || text[0] == '#') continue;
    std::istringstream in(text);
    std::string gap;
    in >> gap;
    RecordedFrame line;
    if (gap == "reply") {
      line.gap = GapKind::Reply;
    } else if (gap != "-") {
      line.gap = GapKind::Paced;
      try {
        line.nominalMs = std::stoi(gap);
      } catch (const std::exception&) {
        return std::nullopt;
      }
    }
    std::string byte;
    while (in >> byte) {
      if (byte.size() != 2 || !std::isxdigit(static_cast<unsigned char>(byte[0])) ||
          !std::isxdigit(static_cast<unsigned char>(byte[1]))) {
        return std::nullopt;
      }
      line.bytes.push_back(static_cast<std::uint8_t>(std::stoi(byte, nullptr, 16)));
    }
    recorded.push_back(std::move(line));
  }
  return recorded;
}

// A readable diff of two lists of lines, matched by their keys: "  " for a
// line both have, "- " for one only `expected` has, "+ " for one only `got` has.
struct DiffLine {
  std::string key;    // what must be the same
  std::string shown;  // what is printed
};
inline std::string LineDiff(const std::vector<DiffLine>& expected, const std::vector<DiffLine>& got) {
  const std::size_t n = expected.size();
  const std::size_t m = got.size();
  // common[i][j]: the longest common run of expected[i..] and got[j..].
  std::vector<std::vector<std::size_t>> common(n + 1, std::vector<std::size_t>(m + 1, 0));
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      common[i][j] = expected[i].key == got[j].key ? common[i + 1][j + 1] + 1
                                                   : std::max(common[i + 1][j], common[i][j + 1]);
    }
  }
  std::string diff;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && expected[i].key == got[j].key) {
      diff += "  " + got[j++].shown + "\n";
      ++i;
    } else if (i < n && (j == m || common[i + 1][j] >= common[i][j + 1])) {
      diff += "- " + expected[i++].shown + "\n";
    } else {
      diff += "+ " + got[j++].shown + "\n";
    }
  }
  return diff;
}

inline std::vector<std::string> FormatLines(const std::vector<RecordedFrame>& recorded) {
  std::vector<std::string> lines;
  for (const auto& line : recorded) lines.push_back(FormatLine(line));
  return lines;
}

inline void SaveRecording(const std::filesystem::path& path, const std::string& title,
                          const std::vector<RecordedFrame>& recorded) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::trunc) << FormatRecording(title, recorded);
}

// How far a replayed gap may lie from its nominal pause, in parts of the
// recording's smallest pause (both at the replay's scale).
struct GapTolerance {
  double below = 0.5;
  double above = 0.75;
};

inline bool GapFits(const RecordedFrame& line, double measuredMs, const GapRule& rule, const GapTolerance& tolerance) {
  if (line.gap != GapKind::Paced) return true;  // a reply's time has no lower bound above 0
  const double smallest = rule.smallestPauseMs * rule.scale;
  const double nominal = line.nominalMs * rule.scale;
  return measuredMs >= nominal - tolerance.below * smallest && measuredMs < nominal + tolerance.above * smallest;
}

enum class Verdict { Match, BytesDiffer, GapsDiffer };

struct Comparison {
  Verdict verdict = Verdict::Match;
  std::string why;
};

inline std::vector<DiffLine> DiffLines(const std::vector<RecordedFrame>& recorded) {
  std::vector<DiffLine> lines;
  for (const auto& line : recorded) lines.push_back({HexBytes(line.bytes), FormatLine(line)});
  return lines;
}

// Compares the replays of one action in `runs` (the same action run once or
// more) with its recording: every run must bring the recorded bytes, frame
// for frame; every paced gap must fit in at least one run, so that a gap
// stretched by the machine's load in one run is taken from another, while a
// pause added or left out shows in every run.
inline Comparison CompareWithRecording(const std::vector<RecordedFrame>& recorded,
                                       const std::vector<std::vector<WireFrame>>& runs, const GapRule& rule,
                                       const GapTolerance& tolerance) {
  for (std::size_t run = 0; run < runs.size(); ++run) {
    const auto replayed = Record(runs[run], rule);
    const bool same = replayed.size() == recorded.size() &&
                      std::equal(replayed.begin(), replayed.end(), recorded.begin(),
                                 [](const RecordedFrame& a, const RecordedFrame& b) { return a.bytes == b.bytes; });
    if (!same) {
      return {Verdict::BytesDiffer, "the bytes differ from the recording (- recorded, + received in run " +
                                        std::to_string(run + 1) + "):\n" +
                                        LineDiff(DiffLines(recorded), DiffLines(replayed))};
    }
  }
  std::string misfits;
  for (std::size_t i = 1; i < recorded.size(); ++i) {
    bool fits = false;
    std::string measured;
    for (const auto& wire : runs) {
      const double gap = Gap(wire, i).count();
      fits = fits || GapFits(recorded[i], gap, rule, tolerance);
      char text[32];
      std::snprintf(text, sizeof text, "%s%.1f", measured.empty() ? "" : ", ", gap);
      measured += text;
    }
    if (fits) continue;
    char expected[96];
    std::snprintf(expected, sizeof expected, "%d ms nominal, %.1f ms at scale %.2f", recorded[i].nominalMs,
                  recorded[i].nominalMs * rule.scale, rule.scale);
    misfits += "frame " + std::to_string(i + 1) + " (" + HexBytes(recorded[i].bytes) + "): pause " + expected +
               "; measured " + measured + " ms\n";
  }
  if (misfits.empty()) return {};
  return {Verdict::GapsDiffer, "pauses differ from the recording in every run:\n" + misfits};
}

}  // namespace flowtest
