#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/command_codec.h"
#include "protocol/frame_parser.h"
#include "sim/printer_state.h"

namespace sim {

using Clock = std::chrono::steady_clock;

// A request the printer answers: an identification query (GS I letter) or an
// information query (GS g 4 n, the banks included).
struct Query {
  enum class Family : std::uint8_t { Id, Info };
  Family family = Family::Id;
  std::uint8_t code = 0;
  auto operator<=>(const Query&) const = default;
};
Query IdQuery(char letter);
Query InfoQuery(std::uint8_t n);
Query BankQuery(int bank);
// The request a query frame (GS I letter, GS g 4 n) makes.
Query QueryOf(std::span<const std::uint8_t> frame);

// Ways a printer can misbehave on a chosen request.
enum class Misbehaviour {
  Silent,   // no reply at all
  Late,     // the reply comes `delay` late (and the replies after it wait for it)
  Garbage,  // a reply that does not start with '_'
  TooLong,  // the reply followed by kTooLongExtra more digits before its 0x00
  Repeated, // the reply goes out once more `delay` after it
};

struct QueryFault {
  Misbehaviour what = Misbehaviour::Silent;
  int times = -1;  // how many of these requests it spoils; -1 for all
  std::chrono::milliseconds delay{0};
};

struct Faults {
  std::map<Query, QueryFault> perQuery;
  std::chrono::milliseconds replyDelay{0};  // every reply goes out this late
  std::chrono::milliseconds repeatRepliesAfter{0};  // every reply goes out once more this much later; 0 never
  // After every reply, at once, a reply-shaped '_', this text and 0x00 that
  // nobody asked for.
  std::optional<std::string> trailingReply;
  int hangUpAfter = 0;  // the printer closes a connection after this many requests; 0 never
  bool ignoreBankWrites = false;  // bank writes are taken, and the old bank values kept
};

inline constexpr std::size_t kTooLongExtra = 200;

// One frame the printer took from a stream, with its arrival time.
struct ReceivedFrame {
  Clock::time_point at;
  protocol::FrameKind kind = protocol::FrameKind::Unknown;
  std::vector<std::uint8_t> bytes;  // without the 0x00 padding after it
  std::string meaning;
};

// The bytes of one read, as they arrived (padding included).
struct ReceivedChunk {
  Clock::time_point at;
  std::vector<std::uint8_t> bytes;
};

// What the printer does with one frame.
struct Outcome {
  bool request = false;  // a query, counted towards Faults::hangUpAfter
  std::optional<std::vector<std::uint8_t>> reply;
  std::chrono::milliseconds delay{0};
  std::chrono::milliseconds repeatAfter{0};  // the reply goes out again this much later; 0 never
  int hangUpAfter = 0;
};

// The printer itself, shared by every transport that reaches it: its state,
// what it has received, its log. Thread-safe. Writes change the state only
// between an unlock and a lock. Records and log keep the newest kRecordLimit
// entries, so a simulator left running does not grow without end.
class PrinterCore {
 public:
  static constexpr std::size_t kRecordLimit = 10000;
  using LogSink = std::function<void(const std::string& line)>;

  explicit PrinterCore(PrinterState state);

  // Called with every log line, on the transport's thread; must not call
  // back into the core. Set before the transports start.
  void SetLogSink(LogSink sink);

  PrinterState state() const;
  void SetState(PrinterState state);
  void SetFaults(Faults faults);
  bool unlocked() const;

  // Handles one frame: records it, changes the state, prints, and says what
  // to answer. Used by Session; tests may call it directly.
  Outcome Process(const protocol::ParsedFrame& frame, Clock::time_point at);
  void RecordChunk(std::span<const std::uint8_t> bytes, Clock::time_point at);
  // Writes a line to the log (the transports report connections with it).
  void Log(const std::string& line);
  // A power cycle: the printer forgets an unlock and its print mode.
  void Restart();

  std::vector<ReceivedFrame> frames() const;
  std::vector<ReceivedChunk> chunks() const;
  std::vector<std::string> logLines() const;
  void ClearRecords();
  // Waits until `done` holds for the frames received so far, or `timeout`
  // passes; returns whether it held.
  bool WaitForFrames(const std::function<bool(const std::vector<ReceivedFrame>&)>& done,
                     std::chrono::milliseconds timeout) const;

 private:
  Outcome Answer(const protocol::ParsedFrame& frame, std::vector<std::string>& lines);
  std::optional<std::string> QueryValue(const protocol::ParsedFrame& frame) const;
  void ApplyWrite(const protocol::ParsedFrame& frame, std::vector<std::string>& lines);
  // Takes a write's value when the setting and the value are ones this
  // printer takes; false when not.
  bool ApplySetting(const std::optional<protocol::SettingTarget>& target, const protocol::ParsedFrame& frame,
                    std::vector<std::string>& lines);
  void Misbehave(Query query, Outcome& outcome, std::vector<std::string>& lines);
  void Emit(const std::vector<std::string>& lines);

  mutable std::mutex mutex_;
  mutable std::condition_variable framesChanged_;
  PrinterState state_;
  Faults faults_;
  bool unlocked_ = false;
  int printMode_ = 0;
  std::vector<ReceivedFrame> frames_;
  std::vector<ReceivedChunk> chunks_;
  std::vector<std::string> log_;

  std::mutex sinkMutex_;  // keeps the sink's lines whole and in order
  LogSink sink_;
};

// One conversation with the printer: a TCP connection or a serial line. It
// owns the stream's parser and the replies not yet due. Used by one thread.
class Session {
 public:
  // Replies held back (late ones) beyond this are dropped, so a flood of
  // requests cannot grow the queue without end.
  static constexpr std::size_t kMaxPendingReplies = 256;

  explicit Session(PrinterCore& core);

  void Feed(std::span<const std::uint8_t> bytes, Clock::time_point now = Clock::now());
  // The replies whose time has come, in order, as one byte string.
  std::vector<std::uint8_t> TakeDueReplies(Clock::time_point now = Clock::now());
  std::optional<Clock::time_point> nextReplyAt() const;
  // The printer has decided to close the connection and has nothing left to send.
  bool hangUpDue() const { return hangingUp_ && replies_.empty(); }
  // Forgets the half-read frame, the pending replies and the request count.
  void Reset();

 private:
  struct PendingReply {
    Clock::time_point due;
    std::vector<std::uint8_t> bytes;
  };
  void Handle(const protocol::ParsedFrame& frame, Clock::time_point now);
  void Queue(Clock::time_point due, std::vector<std::uint8_t> bytes);

  PrinterCore& core_;
  protocol::FrameParser parser_;
  std::deque<PendingReply> replies_;
  Clock::time_point lastAnswerDue_{};  // of the last answer queued
  int requests_ = 0;
  bool hangingUp_ = false;
};

}  // namespace sim
