#include "protocol/frame_parser.h"

#include <gtest/gtest.h>

#include "protocol/command_codec.h"
#include "protocol/hex_bytes.h"
#include "wire_bytes.h"

namespace {

using protocol::FrameKind;
using wire::Bytes;
using wire::Cat;
using wire::Hex;
using wire::Text;

struct Seen {
  FrameKind kind;
  std::string hex;
  bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& s) {
  return out << protocol::FrameKindName(s.kind) << " [" << s.hex << "]";
}

std::vector<Seen> Parse(protocol::FrameParser& parser, const Bytes& bytes) {
  std::vector<Seen> seen;
  parser.Feed(bytes, [&](protocol::ParsedFrame f) { seen.push_back({f.kind, protocol::HexBytes(f.bytes)}); });
  return seen;
}

std::vector<Seen> Parse(const Bytes& bytes) {
  protocol::FrameParser parser;
  return Parse(parser, bytes);
}

TEST(FrameParser, ReadsTheStreamAsThePrinterDoes) {
  const struct {
    const char* what;
    Bytes stream;
    std::vector<Seen> frames;
  } cases[] = {
      {"padding between frames is skipped", Hex("1D 49 43 00 00 00 1D 67 34 28 00"),
       {{FrameKind::IdQuery, "1D 49 43"}, {FrameKind::InfoQuery, "1D 67 34 28"}}},
      {"a query whose selector is ESC's byte", Hex("1D 67 34 1B 00 1D 49 43"),
       {{FrameKind::InfoQuery, "1D 67 34 1B"}, {FrameKind::IdQuery, "1D 49 43"}}},
      {"unlock and lock", Hex("1D 67 75 6E 6C 00 1D 67 6C 63 6B 00"),
       {{FrameKind::Unlock, "1D 67 75 6E 6C"}, {FrameKind::Lock, "1D 67 6C 63 6B"}}},
      {"payload ends at its first NUL", Hex("1D 67 38 28 35 00 00 00 00"),
       {{FrameKind::SettingWrite, "1D 67 38 28 35"}}},
      {"empty payload", Hex("1D 67 38 25 00 00 00 00"), {{FrameKind::SettingWrite, "1D 67 38 25"}}},
      {"a full name field is ended by the next command",
       Cat({Hex("1D 67 38 24"), Text("Windows Arabic(Farsi)"), Hex("1D 67 38 22 31 00 00")}),
       {{FrameKind::SettingWrite, "1D 67 38 24 " + protocol::HexBytes(Text("Windows Arabic(Farsi)"))},
        {FrameKind::SettingWrite, "1D 67 38 22 31"}}},
      {"self test keeps the NULs of its parameters", Hex("1D 28 41 02 00 00 02 00"),
       {{FrameKind::SelfTest, "1D 28 41 02 00 00 02"}}},
      {"unknown command is skipped", Hex("1D FF 1D 49 43 00"),
       {{FrameKind::Unknown, "1D FF"}, {FrameKind::IdQuery, "1D 49 43"}}},
      {"a command cut by the next one", Hex("1D 67 1D 49 43"),
       {{FrameKind::Unknown, "1D 67"}, {FrameKind::IdQuery, "1D 49 43"}}},
      {"a misspelt unlock", Hex("1D 67 75 6E 78 1D 49 41"),
       {{FrameKind::Unknown, "1D 67 75 6E 78"}, {FrameKind::IdQuery, "1D 49 41"}}},
      {"oversized payload is dropped up to its end", Cat({Hex("1D 67 38 24"), Bytes(40, 'A'), Hex("00 1D 49 43")}),
       {{FrameKind::Unknown, "1D 67 38 24 " + protocol::HexBytes(Bytes(33, 'A'))}, {FrameKind::IdQuery, "1D 49 43"}}},
      {"oversized self-test parameters", Hex("1D 28 41 FF 00 1D 49 43"),
       {{FrameKind::Unknown, "1D 28 41 FF 00"}, {FrameKind::IdQuery, "1D 49 43"}}},
      // Parameter bytes are taken whatever their value, never as a new command.
      {"an identification letter that is ESC's byte", Hex("1D 49 1B 1D 49 43"),
       {{FrameKind::IdQuery, "1D 49 1B"}, {FrameKind::IdQuery, "1D 49 43"}}},
      {"a setting selector that is ESC's byte", Hex("1D 67 38 1B 31 00"), {{FrameKind::SettingWrite, "1D 67 38 1B 31"}}},
      {"self-test parameters that are ESC's and GS's bytes", Hex("1D 28 41 02 00 1B 1D 1D 49 43"),
       {{FrameKind::SelfTest, "1D 28 41 02 00 1B 1D"}, {FrameKind::IdQuery, "1D 49 43"}}},
      {"an oversized self-test count whose high byte is ESC's", Hex("1D 28 41 02 1B 40 1D 49 43"),
       {{FrameKind::Unknown, "1D 28 41 02 1B"}, {FrameKind::PrintData, "40"}, {FrameKind::IdQuery, "1D 49 43"}}},
      {"ESC ! takes any mode byte", Hex("1B 21 1D 1B 21 1B"), {{FrameKind::PrintMode, "1B 21 1D"}, {FrameKind::PrintMode, "1B 21 1B"}}},
      {"print data up to a line feed", Cat({Hex("1B 21 01"), Text("AB\r\n"), Hex("1B 40 1B 69")}),
       {{FrameKind::PrintMode, "1B 21 01"},
        {FrameKind::PrintData, "41 42 0D 0A"},
        {FrameKind::Initialise, "1B 40"},
        {FrameKind::Cut, "1B 69"}}},
      {"print data ended by a command", Cat({Text("AB"), Hex("1D 49 43")}),
       {{FrameKind::PrintData, "41 42"}, {FrameKind::IdQuery, "1D 49 43"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.stream), c.frames) << c.what;
}

TEST(FrameParser, AFrameCutAnywhereIsCompletedByTheNextRead) {
  Bytes stream;
  for (const auto& f : {protocol::MakeUnlock(), protocol::MakeCodePageNameWrite("Windows Arabic(Farsi)"),
                        protocol::MakeCharacterSetWrite(3), protocol::MakeBankWrite(3, 255, protocol::LinkKind::Serial)[0],
                        protocol::MakeLock(), protocol::MakeSelfTest(8), protocol::MakeIdQuery('C', 4)}) {
    stream.insert(stream.end(), f.begin(), f.end());
  }
  for (const auto& f : protocol::MakeFontTestFrames()) stream.insert(stream.end(), f.begin(), f.end());
  for (const auto& f : protocol::MakeBankWrite(2, 17, protocol::LinkKind::DeviceHandle)) {
    stream.insert(stream.end(), f.begin(), f.end());
  }

  const auto whole = Parse(stream);
  ASSERT_EQ(whole.size(), 19u);
  for (std::size_t cut = 1; cut < stream.size(); ++cut) {
    protocol::FrameParser parser;
    auto seen = Parse(parser, Bytes(stream.begin(), stream.begin() + static_cast<long>(cut)));
    const auto rest = Parse(parser, Bytes(stream.begin() + static_cast<long>(cut), stream.end()));
    seen.insert(seen.end(), rest.begin(), rest.end());
    // Print data is a run of bytes, so a cut inside a line may split it in two.
    std::erase_if(seen, [](const Seen& s) { return s.kind == FrameKind::PrintData; });
    auto expected = whole;
    std::erase_if(expected, [](const Seen& s) { return s.kind == FrameKind::PrintData; });
    ASSERT_EQ(seen, expected) << "cut after byte " << cut;
  }
}

TEST(FrameParser, PrintDataIsBounded) {
  const auto seen = Parse(Bytes(1000, 'x'));
  ASSERT_EQ(seen.size(), 3u);
  for (const auto& s : seen) EXPECT_EQ(s.hex, protocol::HexBytes(Bytes(protocol::FrameParser::kMaxPrintRun, 'x')));
}

}  // namespace
