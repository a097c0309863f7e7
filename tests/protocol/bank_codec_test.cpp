#include "protocol/bank_codec.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using protocol::BankSlot;
using protocol::BankSwitches;
using protocol::kSwitchNone;
using protocol::kSwitchOff;
using protocol::kSwitchOn;

BankSlot Slot(const char* bytes, std::size_t count) {
  BankSlot slot{};
  std::memcpy(slot.data(), bytes, count);
  return slot;
}

TEST(DecodeBank, ReadsTheValueBitByBit) {
  BankSlot slot = Slot("_160\0", 5);
  const auto states = protocol::DecodeBank(slot);
  ASSERT_TRUE(states.has_value());
  // 160 = 128 + 32: SWb-8 and SWb-6 OFF, the other six ON.
  const BankSwitches expected = {kSwitchOn, kSwitchOn, kSwitchOn, kSwitchOn,
                                 kSwitchOn, kSwitchOff, kSwitchOn, kSwitchOff};
  EXPECT_EQ(*states, expected);
  EXPECT_EQ(protocol::EncodeBank(*states), 160);
}

TEST(DecodeBank, RoundTripsEveryValue) {
  for (int value = 0; value <= 255; ++value) {
    const std::string text = "_" + std::to_string(value);
    BankSlot slot = Slot(text.c_str(), text.size());
    const auto states = protocol::DecodeBank(slot);
    ASSERT_TRUE(states.has_value()) << value;
    EXPECT_EQ(protocol::EncodeBank(*states), value);
  }
}

TEST(DecodeBank, EdgeReplies) {
  const BankSwitches allOn = {0, 0, 0, 0, 0, 0, 0, 0};
  const BankSwitches allOff = {1, 1, 1, 1, 1, 1, 1, 1};
  const struct {
    const char* what;
    BankSlot slot;
    std::optional<BankSwitches> states;
  } cases[] = {
      {"header alone gives 0", Slot("_", 1), allOn},
      {"no digits gives 0", Slot("_ab", 3), allOn},
      {"300 leaves the bank", Slot("_300", 4), std::nullopt},
      {"-1 leaves the bank", Slot("_-1", 3), std::nullopt},
      {"full slot without a 0x00", Slot("_1607777", 8), std::nullopt},
      {"missing reply shows all OFF", BankSlot{}, allOff},
      {"reply without header shows all OFF", Slot("12", 2), allOff},
      {"leading blanks are skipped", Slot("_ 7", 3), BankSwitches{1, 1, 1, 0, 0, 0, 0, 0}},
  };
  for (auto c : cases) EXPECT_EQ(protocol::DecodeBank(c.slot), c.states) << c.what;
}

TEST(DecodeBank, MissingReplyBecomes255AndKeepsTheSlotTail) {
  BankSlot slot = Slot("X1234567", 8);
  EXPECT_TRUE(protocol::MarkMissingBankReply(slot));
  EXPECT_EQ(slot, Slot("_255\0" "567", 8));
  EXPECT_FALSE(protocol::MarkMissingBankReply(slot));
  EXPECT_EQ(protocol::BankSlotValue(slot), 255);
}

TEST(BankValue, SwitchNIsBitNMinus1AndASetBitIsOff) {
  const struct {
    int value;
    int switchNo;
    int state;
  } cases[] = {
      {0, 1, kSwitchOn}, {1, 1, kSwitchOff}, {1, 2, kSwitchOn},    {2, 2, kSwitchOff},
      {128, 8, kSwitchOff}, {127, 8, kSwitchOn}, {160, 6, kSwitchOff}, {160, 7, kSwitchOn},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(protocol::SwitchOfBank(c.value, c.switchNo), c.state) << c.value << " SW-" << c.switchNo;
    EXPECT_EQ(protocol::SwitchesOfBank(c.value)[static_cast<std::size_t>(c.switchNo - 1)], c.state) << c.value;
  }
  const struct {
    int value;
    int switchNo;
    bool on;
    int result;
  } changes[] = {
      {0, 1, false, 1}, {1, 1, true, 0}, {1, 1, false, 1}, {0, 8, false, 128}, {255, 5, true, 239}, {16, 5, true, 0},
  };
  for (const auto& c : changes) {
    EXPECT_EQ(protocol::WithSwitch(c.value, c.switchNo, c.on), c.result)
        << c.value << " SW-" << c.switchNo << (c.on ? " ON" : " OFF");
  }
  for (int value = 0; value <= 255; ++value) EXPECT_EQ(protocol::EncodeBank(protocol::SwitchesOfBank(value)), value);
}

TEST(EncodeBank, OnlyOffAddsItsWeight) {
  EXPECT_EQ(protocol::EncodeBank({kSwitchNone, kSwitchNone, kSwitchNone, kSwitchNone, kSwitchNone, kSwitchNone,
                                    kSwitchNone, kSwitchNone}),
            0);
  EXPECT_EQ(protocol::EncodeBank({kSwitchOff, kSwitchNone, kSwitchOn, kSwitchOff, kSwitchOn, kSwitchOn,
                                    kSwitchOn, kSwitchOff}),
            1 + 8 + 128);
}

}  // namespace
