#pragma once

// A printer on an in-process link, in virtual time, whose answers follow a
// fault schedule drawn from a seed: answers late by random amounts (in
// order, as a printer answers), split into pieces, dropped, echoed once or
// twice after random gaps, followed by reply-shaped bytes or by another
// request's reply text; and the reader's own thread waking late. The
// printer itself (what it answers, what a write changes) is the bundled
// simulator's core, so the truth a read must show is the core's state.
//
// Time moves only when the reader sleeps or waits for bytes: no run depends
// on how busy the machine is, and a seed replays the same run.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "links/pacing.h"
#include "operations/printer_link.h"
#include "protocol/frame_parser.h"
#include "sim/printer_core.h"

namespace schedule {

using Bytes = std::vector<std::uint8_t>;
using TimePoint = std::chrono::steady_clock::time_point;
using std::chrono::milliseconds;

// What kinds of fault a run draws from. A run either loses answers or adds
// unasked ones, never both: an unasked reply that stands whole in the window
// of a request whose own answer was lost is, on the wire, that request's
// answer, and no reader can tell the two apart.
struct FaultMix {
  milliseconds pause{200};       // the link's pause: lateness is drawn in pauses
  milliseconds lateForAll{0};    // every answer this much late
  double lateChance = 0;         // an answer late by up to `lateMost` more
  milliseconds lateMost{0};
  double splitChance = 0;        // an answer in two or three pieces
  double dropChance = 0;         // an answer never sent
  double echoChance = 0;         // an answer sent once or twice more, later
  double trailChance = 0;        // reply-shaped bytes after an answer
  double wakeLateChance = 0;     // the reader's sleep or wait ends late
  milliseconds wakeLateMost{0};

  // A mix drawn from `rng`: some runs clean, some uniformly slow, some with
  // one kind of fault, some with many.
  static FaultMix Draw(std::mt19937& rng, milliseconds pause) {
    FaultMix mix;
    mix.pause = pause;
    std::uniform_real_distribution<double> chance(0, 0.3);
    std::uniform_int_distribution<int> pauses(0, 6 * static_cast<int>(pause.count()));
    const auto pick = [&] { return std::uniform_int_distribution<int>(0, 1)(rng) == 1; };
    if (pick()) mix.lateForAll = milliseconds(pauses(rng));
    if (pick()) {
      mix.lateChance = chance(rng);
      mix.lateMost = milliseconds(pauses(rng));
    }
    if (pick()) mix.splitChance = chance(rng);
    if (pick()) {
      mix.dropChance = chance(rng);
    } else if (pick()) {
      mix.echoChance = chance(rng);
      mix.trailChance = chance(rng);
    }
    if (pick()) {
      mix.wakeLateChance = chance(rng);
      mix.wakeLateMost = milliseconds(pauses(rng));
    }
    return mix;
  }

  std::string Describe() const {
    std::ostringstream text;
    text << "pause " << pause.count() << " ms; every answer " << lateForAll.count() << " ms late; "
         << lateChance << " late by up to " << lateMost.count() << " ms; split " << splitChance << "; dropped "
         << dropChance << "; echoed " << echoChance << "; trailed " << trailChance << "; reader wakes late "
         << wakeLateChance << " by up to " << wakeLateMost.count() << " ms";
    return text.str();
  }
};

class VirtualClock : public links::PaceClock {
 public:
  VirtualClock(std::mt19937& rng, const FaultMix& mix) : rng_(rng), mix_(mix) {}

  TimePoint Now() override { return now_; }
  void SleepFor(milliseconds duration) override { now_ += duration + Lateness(); }
  // Waits for bytes due at `due`, at most `limit`.
  void WaitUntil(TimePoint due, milliseconds limit) { now_ = std::min(due, now_ + limit) + Lateness(); }

 private:
  milliseconds Lateness() {
    if (std::uniform_real_distribution<double>(0, 1)(rng_) >= mix_.wakeLateChance) return milliseconds(0);
    return milliseconds(std::uniform_int_distribution<long>(0, mix_.wakeLateMost.count())(rng_));
  }

  std::mt19937& rng_;
  const FaultMix& mix_;
  TimePoint now_{std::chrono::hours(1)};
};

class ScheduledPrinter : public operations::StreamLink {
 public:
  ScheduledPrinter(sim::PrinterCore& core, VirtualClock& clock, std::mt19937& rng, const FaultMix& mix)
      : core_(core), clock_(clock), rng_(rng), mix_(mix) {}

  // What happened, in order: every frame taken and every piece sent.
  const std::string& Log() const { return log_; }

  // Whether the last read's kept pass met the one case no reader can tell
  // apart: an unasked reply (an echo, a trailing reply, or an answer to an
  // earlier pass) standing whole in a request's window while the request's
  // own answer did not all come within it. On the wire that is the
  // printer answering the request with that reply.
  //
  // A window runs from a request's first send to the next request's (sends
  // of the same frame in a row are one request); the kept pass is the last
  // that got as far as asking for bank 1.
  bool LastReadAmbiguous(const Bytes& bank1Query) const {
    std::size_t start = frames_.size();
    for (std::size_t i = 1; i < frames_.size(); ++i) {
      if (frames_[i] == bank1Query && frames_[i - 1] != bank1Query) start = i - 1;
    }
    if (start >= frames_.size()) return false;
    while (start > 0 && frames_[start - 1] == frames_[start]) --start;
    for (std::size_t first = start; first < frames_.size();) {
      std::size_t next = first;
      while (next < frames_.size() && frames_[next] == frames_[first]) ++next;
      const TimePoint from = sendTimes_[first];
      const TimePoint to = next < frames_.size() ? sendTimes_[next] : TimePoint::max();
      const auto within = [&](const Emission& e) {
        return std::all_of(e.at.begin(), e.at.end(), [&](TimePoint t) { return t >= from && t < to; });
      };
      std::size_t own = 0;
      bool foreign = false;
      for (const Emission& e : emissions_) {
        if (!within(e)) continue;
        if (!e.extra && e.send >= first && e.send < next) ++own;
        if (e.extra || e.send < start) foreign = true;
      }
      if (foreign && own < next - first) return true;
      first = next;
    }
    return false;
  }

  bool Send(std::span<const std::uint8_t> frame) override {
    frames_.emplace_back(frame.begin(), frame.end());
    sendTimes_.push_back(clock_.Now());
    Note("sent " + Hex(frames_.back()));
    parser_.Feed(frame, [&](protocol::ParsedFrame parsed) {
      const sim::Outcome outcome = core_.Process(parsed, clock_.Now());
      if (outcome.reply) Answer(*outcome.reply);
    });
    return true;
  }

  int Take(std::span<std::uint8_t> into) override {
    Deliver();
    const auto count = std::min(into.size(), buffer_.size());
    std::copy_n(buffer_.begin(), count, into.begin());
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(count));
    return static_cast<int>(count);
  }
  int Receive(std::span<std::uint8_t> into) override {
    Deliver();
    if (buffer_.empty()) AwaitBytes(milliseconds(1000));
    return Take(into);
  }
  int Peek(std::span<std::uint8_t> into) override {
    Deliver();
    const auto count = std::min(into.size(), buffer_.size());
    std::copy_n(buffer_.begin(), count, into.begin());
    return static_cast<int>(count);
  }
  bool Waiting() override {
    Deliver();
    return !buffer_.empty();
  }
  void Drop() override {
    Deliver();
    buffer_.clear();
  }
  bool Failed() const override { return false; }
  void AwaitBytes(milliseconds limit) override {
    Deliver();
    if (!buffer_.empty()) return;
    clock_.WaitUntil(pending_.empty() ? TimePoint::max() : pending_.begin()->first, limit);
  }

 private:
  static std::string Hex(std::span<const std::uint8_t> bytes) {
    std::string text;
    char byte[4];
    for (const std::uint8_t b : bytes) {
      std::snprintf(byte, sizeof byte, "%02X ", b);
      text += byte;
    }
    return text;
  }

  void Note(const std::string& what) {
    log_ += "  t=" + std::to_string(std::chrono::duration_cast<milliseconds>(clock_.Now().time_since_epoch()).count()) +
            " " + what + "\n";
  }

  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  milliseconds UpTo(milliseconds most) {
    return milliseconds(std::uniform_int_distribution<long>(0, std::max<long>(0, most.count()))(rng_));
  }

  // Bytes on their way; `extra` when nobody asked for them.
  struct Emission {
    bool extra;
    std::size_t send;  // the frame that brought them
    std::vector<TimePoint> at;
  };

  void Schedule(TimePoint at, Bytes bytes, const std::string& what, Emission& emission) {
    Note(what + " at t=" + std::to_string(std::chrono::duration_cast<milliseconds>(at.time_since_epoch()).count()) +
         ": " + Hex(bytes));
    emission.at.push_back(at);
    pending_.emplace(at, std::move(bytes));
  }

  // The printer answers in order: an answer starts once the one before has
  // gone out whole.
  void Answer(const Bytes& reply) {
    const std::size_t send = frames_.size() - 1;
    if (Chance(mix_.dropChance)) {
      Note("answer dropped: " + Hex(reply));
      return;
    }
    TimePoint at = std::max(clock_.Now() + mix_.lateForAll, lastAnswerEnd_);
    if (Chance(mix_.lateChance)) at += UpTo(mix_.lateMost);
    Emission answer{false, send, {}};
    std::size_t cut = 0;
    const std::size_t pieces = Chance(mix_.splitChance) ? 2 + (Chance(0.5) ? 1 : 0) : 1;
    for (std::size_t piece = 0; piece < pieces; ++piece) {
      const std::size_t end =
          piece + 1 == pieces ? reply.size() : std::min(reply.size(), cut + 1 + static_cast<std::size_t>(UpTo(milliseconds(3)).count()));
      if (piece > 0) at += UpTo(mix_.pause * 3 / 2) + milliseconds(1);
      if (end > cut) {
        Schedule(at, Bytes(reply.begin() + static_cast<long>(cut), reply.begin() + static_cast<long>(end)), "answer piece",
                 answer);
      }
      cut = end;
    }
    emissions_.push_back(std::move(answer));
    lastAnswerEnd_ = at + milliseconds(1);
    if (Chance(mix_.echoChance)) {
      const int echoes = Chance(0.5) ? 2 : 1;
      for (int echo = 0; echo < echoes; ++echo) {
        Emission copy{true, send, {}};
        Schedule(at + UpTo(mix_.pause * 3) + milliseconds(1), reply, "echo", copy);
        emissions_.push_back(std::move(copy));
      }
    }
    if (Chance(mix_.trailChance)) {
      // Reply-shaped bytes: a number, or another request's reply text.
      Bytes trail = sent_.empty() || Chance(0.5) ? Bytes{'_', '9', '9', 0}
                                                 : sent_[std::uint_fast32_t(rng_()) % sent_.size()];
      Emission unasked{true, send, {}};
      Schedule(at + UpTo(mix_.pause), std::move(trail), "unasked reply", unasked);
      emissions_.push_back(std::move(unasked));
    }
    sent_.push_back(reply);
  }

  // What is due by now joins what waits to be taken.
  void Deliver() {
    while (!pending_.empty() && pending_.begin()->first <= clock_.Now()) {
      const Bytes& bytes = pending_.begin()->second;
      buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
      pending_.erase(pending_.begin());
    }
  }

  sim::PrinterCore& core_;
  VirtualClock& clock_;
  std::mt19937& rng_;
  const FaultMix& mix_;
  protocol::FrameParser parser_;
  std::multimap<TimePoint, Bytes> pending_;  // bytes on their way, by arrival
  Bytes buffer_;                             // arrived, not yet taken
  TimePoint lastAnswerEnd_{};
  std::vector<Bytes> sent_;                  // replies the printer has sent
  std::vector<Bytes> frames_;
  std::vector<TimePoint> sendTimes_;
  std::vector<Emission> emissions_;
  std::string log_;
};

}  // namespace schedule
