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

TEST(Replies, AnswersSplitAcrossTakesAreOneAnswerEach) {
  const struct {
    const char* what;
    std::vector<const char*> takes;
    std::vector<int> begun;           // answers begun in each take
    std::vector<const char*> ended;   // the answers whole, at the end
    bool inAnswer;                    // one begun and not ended at the end
  } cases[] = {
      {"one answer whole", {"5F 31 00"}, {1}, {"5F 31 00"}, false},
      {"one answer in three takes", {"5F", "31 36", "30 00"}, {1, 0, 0}, {"5F 31 36 30 00"}, false},
      {"two answers in one take, fill between", {"5F 31 00 00 00 5F 32 00"}, {2}, {"5F 31 00", "5F 32 00"}, false},
      {"the second answer begins in the take that ends the first", {"5F 31", "00 5F", "32 00"}, {1, 1, 0},
       {"5F 31 00", "5F 32 00"}, false},
      {"fill alone", {"00 00", "00"}, {0, 0}, {}, false},
      {"noise counts as an answer until its NUL", {"FF FE", "00 5F 31 00"}, {1, 1}, {"FF FE 00", "5F 31 00"}, false},
      {"an answer cut before its NUL", {"5F 31 00 5F 32"}, {2}, {"5F 31 00"}, true},
  };
  for (const auto& c : cases) {
    protocol::AnswerStream stream;
    ASSERT_EQ(c.takes.size(), c.begun.size()) << c.what;
    for (std::size_t i = 0; i < c.takes.size(); ++i) {
      EXPECT_EQ(stream.Feed(Hex(c.takes[i])), c.begun[i]) << c.what << ", take " << i + 1;
    }
    std::vector<Bytes> ended;
    for (const char* answer : c.ended) ended.push_back(Hex(answer));
    EXPECT_EQ(stream.TakeEnded(), ended) << c.what;
    EXPECT_TRUE(stream.TakeEnded().empty()) << c.what;
    EXPECT_EQ(stream.InAnswer(), c.inAnswer) << c.what;
  }
}

TEST(Replies, ResetForgetsAnAnswerBegun) {
  protocol::AnswerStream stream;
  EXPECT_EQ(stream.Feed(Hex("5F 31")), 1);
  EXPECT_EQ(stream.Feed(Hex("32")), 0);
  stream.Reset();
  EXPECT_EQ(stream.Feed(Hex("5F 33 00")), 1);
  EXPECT_EQ(stream.TakeEnded(), std::vector<Bytes>{Hex("5F 33 00")});
}

TEST(Replies, AReplyCutBeforeItsNulHasNotEnded) {
  const Bytes whole = Hex("5F 4B 52 2D 35 34 30 30 00");
  for (std::size_t cut = 1; cut < whole.size(); ++cut) {
    EXPECT_FALSE(protocol::ReplyEnded(Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)))) << cut;
  }
  EXPECT_TRUE(protocol::ReplyEnded(whole));
}

}  // namespace
