#pragma once

// How the printer's answers read. A query reply is '_', the value as text,
// 0x00; the text itself is ReplyText's (command_codec.h).

#include <cstdint>
#include <span>
#include <string>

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

// Counts the answers that begin in a stream of bytes taken piece by piece: an
// answer begins at a byte that is not NUL and ends at a NUL (NULs between
// answers are fill), so an answer split across takes counts once.
class AnswerCounter {
 public:
  // The answers that begin in `bytes`.
  int Count(std::span<const std::uint8_t> bytes);
  // Forgets an answer begun and not ended.
  void Reset() { inAnswer_ = false; }

 private:
  bool inAnswer_ = false;
};

}  // namespace protocol
