#include "operations/bank_codec.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using operations::BankSlot;
using operations::BankSwitches;
using operations::kSwitchNone;
using operations::kSwitchOff;
using operations::kSwitchOn;

BankSlot Slot(const char* bytes, std::size_t count) {
  BankSlot slot{};
  std::memcpy(slot.data(), bytes, count);
  return slot;
}

TEST(DecodeBank, ReadsTheValueBitByBit) {
  BankSlot slot = Slot("_160\0", 5);
  const auto states = operations::DecodeBank(slot);
  ASSERT_TRUE(states.has_value());
  // 160 = 128 + 32: SWb-8 and SWb-6 OFF, the other six ON.
  const BankSwitches expected = {kSwitchOn, kSwitchOn, kSwitchOn, kSwitchOn,
                                 kSwitchOn, kSwitchOff, kSwitchOn, kSwitchOff};
  EXPECT_EQ(*states, expected);
  EXPECT_EQ(operations::EncodeBank(*states), 160);
}

TEST(DecodeBank, RoundTripsEveryValue) {
  for (int value = 0; value <= 255; ++value) {
    const std::string text = "_" + std::to_string(value);
    BankSlot slot = Slot(text.c_str(), text.size());
    const auto states = operations::DecodeBank(slot);
    ASSERT_TRUE(states.has_value()) << value;
    EXPECT_EQ(operations::EncodeBank(*states), value);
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
  for (auto c : cases) EXPECT_EQ(operations::DecodeBank(c.slot), c.states) << c.what;
}

TEST(DecodeBank, MissingReplyBecomes255AndKeepsTheSlotTail) {
  BankSlot slot = Slot("X1234567", 8);
  EXPECT_TRUE(operations::MarkMissingBankReply(slot));
  EXPECT_EQ(slot, Slot("_255\0" "567", 8));
  EXPECT_FALSE(operations::MarkMissingBankReply(slot));
  EXPECT_EQ(operations::BankSlotValue(slot), 255);
}

TEST(EncodeBank, OnlyOffAddsItsWeight) {
  EXPECT_EQ(operations::EncodeBank({kSwitchNone, kSwitchNone, kSwitchNone, kSwitchNone, kSwitchNone, kSwitchNone,
                                    kSwitchNone, kSwitchNone}),
            0);
  EXPECT_EQ(operations::EncodeBank({kSwitchOff, kSwitchNone, kSwitchOn, kSwitchOff, kSwitchOn, kSwitchOn,
                                    kSwitchOn, kSwitchOff}),
            1 + 8 + 128);
}

}  // namespace
