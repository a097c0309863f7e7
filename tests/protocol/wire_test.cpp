// The bytes on the wire, written out by hand: a mistyped constant in the
// program's tables fails here, whatever the simulated printer accepts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/command_codec.h"
#include "protocol/frame_names.h"
#include "protocol/frame_parser.h"
#include "protocol/frame_text.h"
#include "protocol/hex_bytes.h"
#include "protocol/read_plan.h"
#include "wire_bytes.h"

namespace {

using protocol::Asked;
using protocol::LinkKind;
using protocol::Query;
using wire::Bytes;
using wire::Hex;

constexpr LinkKind kLinks[] = {LinkKind::Tcp, LinkKind::Serial, LinkKind::DeviceHandle};

const char* LinkName(LinkKind link) {
  switch (link) {
    case LinkKind::Tcp: return "TCP";
    case LinkKind::Serial: return "serial";
    case LinkKind::DeviceHandle: return "device handle";
  }
  return "?";
}

TEST(Wire, ModelNameQueryPerLink) {
  for (const LinkKind link : kLinks) {
    const Bytes expected = Hex(wire::ModelNameQuery(link));
    EXPECT_EQ(protocol::MakeQuery({Asked::ModelName}, link), expected) << LinkName(link);
    EXPECT_EQ(protocol::MakeIdQuery(protocol::kIdModelName, link), expected) << LinkName(link);
  }
}

TEST(Wire, BankQueriesAreTheSameOnEveryLink) {
  for (const LinkKind link : kLinks) {
    for (int bank = 1; bank <= 6; ++bank) {
      EXPECT_EQ(protocol::MakeQuery({Asked::Bank, bank}, link), Hex(wire::kBankQueries[bank - 1]))
          << "bank " << bank << ", " << LinkName(link);
      EXPECT_EQ(protocol::MakeBankQuery(bank), Hex(wire::kBankQueries[bank - 1])) << "bank " << bank;
    }
  }
}

TEST(Wire, InformationRequestsInTheirOrderPerLink) {
  const auto plan = protocol::InformationPlan();
  ASSERT_EQ(plan.size(), std::size(wire::kInformationRequests));
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const wire::PlannedRequest& expected = wire::kInformationRequests[i];
    EXPECT_EQ(plan[i].value, expected.value) << "request " << i + 8;
    EXPECT_STREQ(plan[i].name, expected.name) << "request " << i + 8;
    for (const LinkKind link : kLinks) {
      EXPECT_EQ(protocol::MakeQuery({plan[i].value}, link), Hex(expected.On(link))) << expected.name << ", " << LinkName(link);
    }
  }
}

TEST(Wire, QueriesDecodeToWhatTheyAsk) {
  struct Case {
    const char* hex;
    std::optional<Query> query;
  };
  std::vector<Case> cases = {
      {"1D 49 43 00", Query{Asked::ModelName}},
      {"1D 49 43", Query{Asked::ModelName}},
      {"1D 49 42", std::nullopt},         // no identification letter B
      {"1D 67 34 2C", std::nullopt},      // 0x2C names no bank
      {"1D 67 34 7E", std::nullopt},      // no such value
      {"1D 67 38 21 31 37", std::nullopt},  // a write, not a query
  };
  for (int bank = 1; bank <= 6; ++bank) cases.push_back({wire::kBankQueries[bank - 1], Query{Asked::Bank, bank}});
  for (const wire::PlannedRequest& r : wire::kInformationRequests) {
    cases.push_back({r.tcpAndSerial, Query{r.value}});
    cases.push_back({r.deviceHandle, Query{r.value}});
  }
  for (const Case& c : cases) EXPECT_EQ(protocol::DecodeQuery(Hex(c.hex)), c.query) << c.hex;
}

TEST(Wire, EveryQueryRoundTrips) {
  std::vector<Query> queries = {Query{Asked::ModelName}};
  for (int bank = 1; bank <= 6; ++bank) queries.push_back({Asked::Bank, bank});
  for (const protocol::InfoStep& step : protocol::InformationPlan()) queries.push_back({step.value});
  for (const LinkKind link : kLinks) {
    for (const Query& query : queries) {
      EXPECT_EQ(protocol::DecodeQuery(protocol::MakeQuery(query, link)), query)
          << protocol::HexBytes(protocol::MakeQuery(query, link)) << ", " << LinkName(link);
    }
  }
}

TEST(Wire, BankWritesPerLink) {
  // Bank n = 200 + n, so each bank's digits differ.
  const struct {
    int bank;
    const char* tcp;
    const char* serial;
    const char* deviceHeader;
    const char* deviceValue;
  } cases[] = {
      {1, "1D 67 38 27 32 30 31 00 00", "1D 67 38 27 32 30 31 00 00", "1D 67 38 27", "32 30 31 00"},
      {2, "1D 67 38 28 32 30 32 00 00", "1D 67 38 28 32 30 32 00 00", "1D 67 38 28", "32 30 32 00"},
      {3, "1D 67 38 29 32 30 33 00 00", "1D 67 38 29 32 30 33 00", "1D 67 38 29", "32 30 33 00"},
      {4, "1D 67 38 2A 32 30 34 00 00", "1D 67 38 2A 32 30 34 00 00", "1D 67 38 2A", "32 30 34 00"},
      {5, "1D 67 38 2B 32 30 35 00 00", "1D 67 38 2B 32 30 35 00 00", "1D 67 38 2B", "32 30 35 00"},
      {6, "1D 67 38 2D 32 30 36 00 00", "1D 67 38 2D 32 30 36 00 00", "1D 67 38 2D", "32 30 36 00"},
  };
  for (const auto& c : cases) {
    const int value = 200 + c.bank;
    EXPECT_EQ(protocol::MakeBankWrite(c.bank, value, LinkKind::Tcp), std::vector<Bytes>{Hex(c.tcp)}) << c.bank;
    EXPECT_EQ(protocol::MakeBankWrite(c.bank, value, LinkKind::Serial), std::vector<Bytes>{Hex(c.serial)}) << c.bank;
    EXPECT_EQ(protocol::MakeBankWrite(c.bank, value, LinkKind::DeviceHandle),
              (std::vector<Bytes>{Hex(c.deviceHeader), Hex(c.deviceValue)}))
        << c.bank;
  }
}

TEST(Wire, LanguageWritesUnlockLockAndTestPrints) {
  const struct {
    const char* what;
    Bytes frame;
    const char* hex;
  } cases[] = {
      {"unlock", protocol::MakeUnlock(), wire::kUnlock},
      {"lock", protocol::MakeLock(), wire::kLock},
      {"code page 0", protocol::MakeCodePageWrite(0), "1D 67 38 21 30 00 00 00"},
      {"code page 37", protocol::MakeCodePageWrite(37), "1D 67 38 21 33 37 00 00"},
      {"code page name", protocol::MakeCodePageNameWrite("Windows Greek"),
       "1D 67 38 24 57 69 6E 64 6F 77 73 20 47 72 65 65 6B 00 00 00 00 00 00 00 00"},
      {"character set 8", protocol::MakeCharacterSetWrite(8), "1D 67 38 22 38 00 00"},
      {"character set 15", protocol::MakeCharacterSetWrite(15), "1D 67 38 22 31 35 00"},
      {"8x16 font on", protocol::MakeNew8x16FontWrite(true), "1D 67 38 25 4F 4E 00 00"},
      {"8x16 font off", protocol::MakeNew8x16FontWrite(false), "1D 67 38 25 00 00 00 00"},
      {"self test", protocol::MakeSelfTest(7), "1D 28 41 02 00 00 02"},
      {"self test over a COM device handle", protocol::MakeSelfTest(8), "1D 28 41 02 00 00 02 00"},
  };
  for (const auto& c : cases) EXPECT_EQ(protocol::HexBytes(c.frame), protocol::HexBytes(Hex(c.hex))) << c.what;
}

TEST(Wire, FontTestPage) { EXPECT_EQ(protocol::MakeFontTestFrames(), wire::FontTestFrames()); }

TEST(Wire, SettingSelectorsDecodeToWhatTheySet) {
  using protocol::Setting;
  const struct {
    std::uint8_t n;
    std::optional<Setting> setting;
    int bank;
  } cases[] = {
      {0x21, Setting::CodePage, 0},     {0x22, Setting::CharacterSet, 0}, {0x24, Setting::CodePageName, 0},
      {0x25, Setting::New8x16Font, 0},  {0x27, Setting::Bank, 1},         {0x28, Setting::Bank, 2},
      {0x29, Setting::Bank, 3},         {0x2A, Setting::Bank, 4},         {0x2B, Setting::Bank, 5},
      {0x2D, Setting::Bank, 6},         {0x2C, std::nullopt, 0},          {0x23, std::nullopt, 0},
  };
  for (const auto& c : cases) {
    const auto target = protocol::DecodeSetting(c.n);
    ASSERT_EQ(target.has_value(), c.setting.has_value()) << int(c.n);
    if (!target) continue;
    EXPECT_EQ(target->setting, *c.setting) << int(c.n);
    EXPECT_EQ(target->bank, c.bank) << int(c.n);
  }
}

// Every write, encoded and then read back as the printer reads its stream:
// one setting write each, naming the setting and carrying the value.
TEST(Wire, EveryWriteRoundTrips) {
  using protocol::Setting;
  struct Case {
    std::string what;
    std::vector<protocol::Frame> frames;
    Setting setting;
    int bank;
    std::string payload;
  };
  std::vector<Case> cases = {
      {"code page", {protocol::MakeCodePageWrite(27)}, Setting::CodePage, 0, "27"},
      {"code page name", {protocol::MakeCodePageNameWrite("Thai character code page 14")}, Setting::CodePageName, 0,
       "Thai character code p"},
      {"character set", {protocol::MakeCharacterSetWrite(18)}, Setting::CharacterSet, 0, "18"},
      {"8x16 font on", {protocol::MakeNew8x16FontWrite(true)}, Setting::New8x16Font, 0, "ON"},
      {"8x16 font off", {protocol::MakeNew8x16FontWrite(false)}, Setting::New8x16Font, 0, ""},
  };
  for (const LinkKind link : kLinks) {
    for (int bank = 1; bank <= 6; ++bank) {
      for (const int value : {0, 7, 255}) {
        cases.push_back({"bank " + std::to_string(bank) + " = " + std::to_string(value) + ", " + LinkName(link),
                         protocol::MakeBankWrite(bank, value, link), Setting::Bank, bank, std::to_string(value)});
      }
    }
  }
  for (const Case& c : cases) {
    std::vector<protocol::ParsedFrame> frames;
    protocol::FrameParser parser;
    for (const auto& frame : c.frames) {
      parser.Feed(frame, [&](protocol::ParsedFrame f) { frames.push_back(std::move(f)); });
    }
    parser.Feed(protocol::MakeLock(), [&](protocol::ParsedFrame f) { frames.push_back(std::move(f)); });
    ASSERT_EQ(frames.size(), 2u) << c.what;
    ASSERT_EQ(frames[0].kind, protocol::FrameKind::SettingWrite) << c.what;
    const auto target = protocol::DecodeSetting(frames[0].bytes[3]);
    ASSERT_TRUE(target.has_value()) << c.what;
    EXPECT_EQ(target->setting, c.setting) << c.what;
    EXPECT_EQ(target->bank, c.bank) << c.what;
    EXPECT_EQ(std::string(frames[0].bytes.begin() + 4, frames[0].bytes.end()), c.payload) << c.what;
    EXPECT_EQ(frames[1].kind, protocol::FrameKind::Lock) << c.what;
  }
}

// What the simulated printer logs for a frame it took, and how the
// command-line tool names a frame of a write.
TEST(Wire, FramesAreDescribed) {
  const struct {
    const char* hex;
    const char* meaning;    // the printer's log
    const char* writeName;  // the command line's list of what a write sends
  } cases[] = {
      {"1D 49 43 00", "model name query", "1D 49 43 00"},
      {"1D 49 41", "firmware revision query", "1D 49 41"},
      {"1D 49 45 00", "font ROM query", "1D 49 45 00"},
      {"1D 49 5A 00", "unknown identification query", "1D 49 5A 00"},
      {"1D 67 34 2B", "bank 5 query", "1D 67 34 2B"},
      {"1D 67 34 1B", "lines printed query", "1D 67 34 1B"},
      {"1D 67 34 22", "international character set query", "1D 67 34 22"},
      {"1D 67 34 7E", "unknown value 7E query", "1D 67 34 7E"},
      {"1D 67 75 6E 6C 00", "unlock", "unlock"},
      {"1D 67 6C 63 6B 00", "lock", "lock"},
      {"1D 67 38 28 31 37 00 00 00", "write bank 2 = \"17\"", "SW2 = 17"},
      {"1D 67 38 2D 32 30 36 00", "write bank 6 = \"206\"", "SW6 = 206"},
      {"1D 67 38 21 33 37 00 00", "write code page = \"37\"", "code page 37"},
      {"1D 67 38 24 47 72 65 65 6B 00", "write code page name = \"Greek\"", "code page name Greek"},
      {"1D 67 38 22 31 35 00", "write character set = \"15\"", "character set 15"},
      {"1D 67 38 25 4F 4E 00 00", "write new 8x16 font = \"ON\"", "new 8x16 font ON"},
      {"1D 67 38 25 00 00 00 00", "write new 8x16 font = \"\"", "new 8x16 font OFF"},
      {"1D 67 38 7E 31 00", "write of unknown setting 7E = \"1\"", "1D 67 38 7E 31 00"},
      {"1D 28 41 02 00 00 02", "self test", "1D 28 41 02 00 00 02"},
  };
  for (const auto& c : cases) {
    const Bytes bytes = Hex(c.hex);
    std::vector<protocol::ParsedFrame> frames;
    protocol::FrameParser parser;
    parser.Feed(bytes, [&](protocol::ParsedFrame f) { frames.push_back(std::move(f)); });
    ASSERT_EQ(frames.size(), 1u) << c.hex;
    EXPECT_EQ(protocol::DescribeFrame(frames[0]), c.meaning) << c.hex;
    EXPECT_EQ(protocol::FrameName(bytes), c.writeName) << c.hex;
  }
  // A bank write on a device handle: its header, then its digits.
  EXPECT_EQ(protocol::FrameName(Hex("1D 67 38 2D")), "SW6 (header)");
  EXPECT_EQ(protocol::FrameName(Hex("31 36 30 00")), "value 160");
}

}  // namespace
