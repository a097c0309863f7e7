#include "protocol/replies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/command_codec.h"
#include "wire_bytes.h"

namespace {

using wire::Bytes;
using wire::Hex;

TEST(Replies, OnlyBytesThatBeginWithTheHeaderAreAnAnswer) {
  const struct {
    const char* hex;
    bool kept;
  } cases[] = {
      {"5F 31 36 30 00", true},
      {"5F", true},
      {"FF FE 67 61 72 62 00", false},  // noise is emptied
      {"00 5F 31 00", false},           // the header must come first
      {"", false},
  };
  for (const auto& c : cases) {
    Bytes reply = Hex(c.hex);
    EXPECT_EQ(protocol::KeepAnswer(reply), c.kept) << c.hex;
    EXPECT_EQ(reply, c.kept ? Hex(c.hex) : Bytes(reply.size(), 0)) << c.hex;
  }
}

TEST(Replies, AReplyHasEndedAtItsFirstNulAfterTheHeader) {
  const struct {
    const char* hex;
    bool ended;
  } cases[] = {
      {"5F 31 36 30 00", true}, {"5F 00", true},    {"5F 31 36", false},
      {"5F", false},            {"31 36 00", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(protocol::ReplyEnded(Hex(c.hex)), c.ended) << c.hex;
}

TEST(Replies, New8x16FontReplyIsTheTwoBytesAfterTheHeader) {
  const struct {
    const char* hex;
    std::string bytes;
  } cases[] = {
      {"5F 4F 4E 00", "ON"},
      {"5F 00 00", std::string(2, '\0')},
      {"5F 4F", std::string("O\0", 2)},           // a byte not received counts as NUL
      {"5F 4F 00 5F 31", std::string("O\0", 2)},  // so does one after the reply's end
      {"5F 4F 46 46 00", "OF"},
      {"", std::string(2, '\0')},
  };
  for (const auto& c : cases) EXPECT_EQ(protocol::New8x16FontReply(Hex(c.hex)), c.bytes) << c.hex;
}

TEST(Replies, AnswersSplitAcrossTakesCountOnce) {
  const struct {
    const char* what;
    std::vector<const char*> takes;
    std::vector<int> begun;  // answers begun in each take
  } cases[] = {
      {"one answer whole", {"5F 31 00"}, {1}},
      {"one answer in three takes", {"5F", "31 36", "30 00"}, {1, 0, 0}},
      {"two answers in one take, fill between", {"5F 31 00 00 00 5F 32 00"}, {2}},
      {"the second answer begins in the take that ends the first", {"5F 31", "00 5F", "32 00"}, {1, 1, 0}},
      {"fill alone", {"00 00", "00"}, {0, 0}},
      {"noise counts as an answer until its NUL", {"FF FE", "00 5F 31 00"}, {1, 1}},
  };
  for (const auto& c : cases) {
    protocol::AnswerCounter counter;
    ASSERT_EQ(c.takes.size(), c.begun.size()) << c.what;
    for (std::size_t i = 0; i < c.takes.size(); ++i) {
      EXPECT_EQ(counter.Count(Hex(c.takes[i])), c.begun[i]) << c.what << ", take " << i + 1;
    }
  }
}

TEST(Replies, ResetForgetsAnAnswerBegun) {
  protocol::AnswerCounter counter;
  EXPECT_EQ(counter.Count(Hex("5F 31")), 1);
  EXPECT_EQ(counter.Count(Hex("32")), 0);
  counter.Reset();
  EXPECT_EQ(counter.Count(Hex("5F 33 00")), 1);
}

TEST(Replies, AReplyCutBeforeItsNulHasNotEnded) {
  const Bytes whole = Hex("5F 4B 52 2D 35 34 30 30 00");
  for (std::size_t cut = 1; cut < whole.size(); ++cut) {
    EXPECT_FALSE(protocol::ReplyEnded(Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)))) << cut;
  }
  EXPECT_TRUE(protocol::ReplyEnded(whole));
}

}  // namespace
