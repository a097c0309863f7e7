#pragma once

// How the printer's answers read. A query reply is '_', the value as text,
// 0x00; the text itself is ReplyText's (command_codec.h).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace protocol {

// Whether received bytes are an answer at all: a reply begins with the
// header '_'. Anything else (another device's noise, a flood) is dropped: the
// buffer is emptied, as if the printer had said nothing.
bool KeepAnswer(std::span<std::uint8_t> reply);

// A whole query reply: the '_' header, then its text up to a NUL.
bool ReplyEnded(std::span<const std::uint8_t> bytes);

// The new-font reply's two bytes after the '_', NULs included; bytes not
// received, and those after the reply's end (another reply's), count as NUL.
std::string New8x16FontReply(std::span<const std::uint8_t> reply);

// Splits a stream of bytes taken piece by piece into answers: an answer
// begins at a byte that is not NUL and ends at a NUL (NULs between answers
// are fill), so an answer split across takes is one answer, and noise that
// is no reply counts as an answer too.
class AnswerStream {
 public:
  using Answer = std::vector<std::uint8_t>;

  // Takes `bytes`; the answers that begin in them.
  int Feed(std::span<const std::uint8_t> bytes);
  // Whether an answer has begun and not yet ended.
  bool InAnswer() const { return inAnswer_; }
  // The bytes of the answer begun and not yet ended.
  const Answer& Unended() const { return current_; }
  // The answers that ended since the last call, each with its NUL, in order.
  std::vector<Answer> TakeEnded();
  // Forgets everything, an answer begun and not ended included.
  void Reset();

 private:
  bool inAnswer_ = false;
  Answer current_;
  std::vector<Answer> ended_;
};

}  // namespace protocol
