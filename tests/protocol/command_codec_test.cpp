#include "protocol/command_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <string>

#include "protocol/hex_bytes.h"
#include "wire_bytes.h"

namespace {

using protocol::Frame;
using protocol::LinkKind;
using wire::Hex;

std::string ToHex(const Frame& frame) { return protocol::HexBytes(frame); }

Frame Only(const std::vector<Frame>& frames) {
  EXPECT_EQ(frames.size(), 1u);
  return frames.empty() ? Frame{} : frames.front();
}

TEST(CommandFrames, MatchTheWireBytes) {
  const struct {
    const char* what;
    Frame frame;
    const char* hex;
  } cases[] = {
      {"model name, TCP", protocol::MakeIdQuery('C', LinkKind::Tcp), "1D 49 43 00"},
      {"model name, serial", protocol::MakeIdQuery('C', LinkKind::Serial), "1D 49 43 00"},
      {"model name, device", protocol::MakeIdQuery('C', LinkKind::DeviceHandle), "1D 49 43"},
      {"firmware, device", protocol::MakeIdQuery('A', LinkKind::DeviceHandle), "1D 49 41"},
      {"font ROM, device", protocol::MakeIdQuery('E', LinkKind::DeviceHandle), "1D 49 45 00"},
      {"hours powered", protocol::MakeInfoQuery(protocol::info::kHoursPowered), "1D 67 34 10"},
      {"bank 6 query", protocol::MakeBankQuery(6), "1D 67 34 2D"},
      {"unlock", protocol::MakeUnlock(), "1D 67 75 6E 6C 00"},
      {"lock", protocol::MakeLock(), "1D 67 6C 63 6B 00"},
      {"code page 17", protocol::MakeCodePageWrite(17), "1D 67 38 21 31 37 00 00"},
      {"character set 0", protocol::MakeCharacterSetWrite(0), "1D 67 38 22 30 00 00"},
      {"character set 18", protocol::MakeCharacterSetWrite(18), "1D 67 38 22 31 38 00"},
      {"new font on", protocol::MakeNew8x16FontWrite(true), "1D 67 38 25 4F 4E 00 00"},
      {"new font off", protocol::MakeNew8x16FontWrite(false), "1D 67 38 25 00 00 00 00"},
      {"bank 2 = 5, TCP", Only(protocol::MakeBankWrite(2, 5, LinkKind::Tcp)), "1D 67 38 28 35 00 00 00 00"},
      {"bank 2 = 255, TCP", Only(protocol::MakeBankWrite(2, 255, LinkKind::Tcp)), "1D 67 38 28 32 35 35 00 00"},
      {"bank 1 = 0, TCP", Only(protocol::MakeBankWrite(1, 0, LinkKind::Tcp)), "1D 67 38 27 30 00 00 00 00"},
      {"bank 6 = 128, TCP", Only(protocol::MakeBankWrite(6, 128, LinkKind::Tcp)), "1D 67 38 2D 31 32 38 00 00"},
      {"bank 3 = 255, serial", Only(protocol::MakeBankWrite(3, 255, LinkKind::Serial)), "1D 67 38 29 32 35 35 00"},
      {"bank 4 = 7, serial", Only(protocol::MakeBankWrite(4, 7, LinkKind::Serial)), "1D 67 38 2A 37 00 00 00 00"},
      {"self test, 7", protocol::MakeSelfTest(7), "1D 28 41 02 00 00 02"},
      {"self test, 8", protocol::MakeSelfTest(8), "1D 28 41 02 00 00 02 00"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToHex(c.frame), ToHex(Hex(c.hex))) << c.what;
}

TEST(CommandFrames, DeviceHandleBankWriteIsHeaderThenDigits) {
  const auto frames = protocol::MakeBankWrite(3, 160, LinkKind::DeviceHandle);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(ToHex(frames[0]), "1D 67 38 29");
  EXPECT_EQ(ToHex(frames[1]), "31 36 30 00");
  EXPECT_EQ(ToHex(protocol::MakeBankWrite(5, 255, LinkKind::DeviceHandle)[1]), "32 35 35 00");
}

TEST(CommandFrames, CodePageNameIsCutTo21Bytes) {
  const struct {
    const char* name;
    const char* sent;
    std::size_t nuls;
  } cases[] = {
      {"Windows Arabic(Farsi)", "Windows Arabic(Farsi)", 0},  // exactly 21: no 0x00 left
      {"Multilingual (Latin+Euro)", "Multilingual (Latin+E", 0},
      {"Thai character code page 14", "Thai character code p", 0},
      {"PC437", "PC437", 16},
      {"", "", 21},
  };
  for (const auto& c : cases) {
    const Frame frame = protocol::MakeCodePageNameWrite(c.name);
    ASSERT_EQ(frame.size(), 25u) << c.name;
    EXPECT_EQ(ToHex(Frame(frame.begin(), frame.begin() + 4)), "1D 67 38 24");
    const std::string sent(frame.begin() + 4, frame.begin() + 4 + std::string(c.sent).size());
    EXPECT_EQ(sent, c.sent);
    EXPECT_EQ(static_cast<std::size_t>(std::count(frame.begin() + 4, frame.end(), 0)), c.nuls) << c.name;
  }
}

TEST(CommandFrames, FontTestIsSevenFramesOf490Bytes) {
  const auto frames = protocol::MakeFontTestFrames();
  ASSERT_EQ(frames.size(), 7u);
  const std::size_t lengths[] = {15, 97, 130, 15, 97, 130, 6};
  std::size_t total = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i].size(), lengths[i]) << "frame " << i + 1;
    total += frames[i].size();
  }
  EXPECT_EQ(total, 490u);

  EXPECT_EQ(ToHex(frames[0]), ToHex(Hex("1B 21 01 46 4F 4E 54 3A 30 38 58 31 36 0D 0A")));
  EXPECT_EQ(std::string(frames[3].begin() + 3, frames[3].end() - 2), "FONT:12X24");
  EXPECT_EQ(frames[3][2], 0x02);
  EXPECT_EQ(ToHex(frames[6]), "1B 40 0D 0A 1B 69");
  for (int i : {1, 4}) {
    EXPECT_EQ(frames[i].front(), 0x21);
    EXPECT_EQ(ToHex(Frame(frames[i].end() - 3, frames[i].end())), "7F 0D 0A") << "frame " << i + 1;
  }
  for (int i : {2, 5}) {
    Frame upper(frames[i].begin(), frames[i].end() - 2);
    Frame expected(128);
    std::iota(expected.begin(), expected.end(), std::uint8_t{0x80});
    EXPECT_EQ(upper, expected) << "frame " << i + 1;
    EXPECT_EQ(ToHex(Frame(frames[i].end() - 2, frames[i].end())), "0D 0A");
  }
}

TEST(CommandFrames, BankSelectorSkips0x2C) {
  const std::uint8_t expected[] = {0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2D};
  for (int bank = 1; bank <= 6; ++bank) {
    EXPECT_EQ(protocol::BankSelector(bank), expected[bank - 1]);
    EXPECT_EQ(protocol::BankOfSelector(expected[bank - 1]), bank);
  }
  EXPECT_EQ(protocol::BankOfSelector(0x2C), 0);
  EXPECT_THROW(protocol::BankSelector(0), std::out_of_range);
  EXPECT_THROW(protocol::BankSelector(7), std::out_of_range);
}

TEST(CommandFrames, RefusesValuesThePrinterWouldMisread) {
  EXPECT_THROW(protocol::MakeBankWrite(2, 256, LinkKind::Tcp), std::out_of_range);
  EXPECT_THROW(protocol::MakeBankWrite(2, -1, LinkKind::Tcp), std::out_of_range);
  EXPECT_THROW(protocol::MakeCharacterSetWrite(1000), std::out_of_range);
  EXPECT_THROW(protocol::MakeCodePageWrite(-3), std::out_of_range);
  EXPECT_THROW(protocol::MakeIdQuery('C', 5), std::invalid_argument);
  EXPECT_THROW(protocol::MakeSelfTest(6), std::invalid_argument);
}

TEST(Replies, TextRunsFromAfterTheFirstByteToTheFirstNul) {
  const struct {
    const char* hex;
    const char* text;
  } cases[] = {
      {"5F 4B 52 2D 35 34 30 30 00", "KR-5400"},
      {"5F 31 36 30 00 39 39", "160"},  // bytes after the first 0x00 are not text
      {"5F 00 00", ""},
      {"5F 31 32", "12"},               // no 0x00: text runs to the end
      {"41 31 32 00", "12"},            // the first byte is skipped, whatever it is
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(protocol::ReplyText(Hex(c.hex)), c.text) << c.hex;
}

}  // namespace
