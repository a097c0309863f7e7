#include "protocol/replies.h"

#include <algorithm>
#include <utility>

#include "protocol/command_codec.h"

namespace protocol {

bool KeepAnswer(std::span<std::uint8_t> reply) {
  if (!reply.empty() && reply[0] == kReplyHeader) return true;
  std::fill(reply.begin(), reply.end(), std::uint8_t{0});
  return false;
}

bool ReplyEnded(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 2 && bytes[0] == kReplyHeader && std::find(bytes.begin() + 1, bytes.end(), 0) != bytes.end();
}

std::string New8x16FontReply(std::span<const std::uint8_t> reply) {
  std::string after(2, '\0');
  for (std::size_t i = 0; i < 2 && i + 1 < reply.size() && reply[i + 1] != 0; ++i) {
    after[i] = static_cast<char>(reply[i + 1]);
  }
  return after;
}

int AnswerStream::Feed(std::span<const std::uint8_t> bytes) {
  int begun = 0;
  for (const std::uint8_t byte : bytes) {
    if (!inAnswer_) {
      if (byte == 0) continue;
      inAnswer_ = true;
      ++begun;
    }
    current_.push_back(byte);
    if (byte == 0) {
      inAnswer_ = false;
      ended_.push_back(std::move(current_));
      current_.clear();
    }
  }
  return begun;
}

std::vector<AnswerStream::Answer> AnswerStream::TakeEnded() { return std::exchange(ended_, {}); }

void AnswerStream::Reset() {
  inAnswer_ = false;
  current_.clear();
  ended_.clear();
}

}  // namespace protocol
