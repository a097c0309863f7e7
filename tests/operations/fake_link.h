#pragma once

// A scripted printer link for the flows, in process: no sockets, no device.
// Each request (by its bytes) gets the answer its script gives, every time it
// is sent: a reply, nothing, a reply that comes only after the flow stopped
// waiting for it, the reply twice, or a hang-up. Every frame the printer took
// is recorded, in order.
//
// Lateness is counted in looks, not time, so a row never depends on how busy
// the machine is: a look is a take, a peek or a readiness check that finds
// nothing, or a receive whose bound ran out. A late reply arrives right after
// the look that ends the flow's bound on that link (the first on TCP and on
// the serial component, the third read on a device handle).

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "links/pacing.h"
#include "links/tcp_client.h"
#include "operations/printer_link.h"

namespace fakelink {

using Bytes = std::vector<std::uint8_t>;

enum class Answer { Reply, Silent, Late, Doubled, HangUp };

struct Script {
  Answer answer = Answer::Reply;
  std::string text;  // the reply is '_', the text, NUL
};

class FakeLink : public operations::StreamLink {
 public:
  // `lateLooks`: the looks that find nothing before a late reply arrives.
  FakeLink(links::Pacing pacing, int lateLooks) : pacing_(pacing), lateLooks_(lateLooks) {}

  void On(const Bytes& request, Script script) { scripts_[request] = std::move(script); }
  // The frames the printer took, in order.
  const std::vector<Bytes>& Sent() const { return sent_; }

  bool Send(std::span<const std::uint8_t> frame) override {
    if (hungUp_) return false;
    sent_.emplace_back(frame.begin(), frame.end());
    const auto found = scripts_.find(sent_.back());
    if (found == scripts_.end()) return true;
    const Script& script = found->second;
    Bytes reply{'_'};
    reply.insert(reply.end(), script.text.begin(), script.text.end());
    reply.push_back(0);
    switch (script.answer) {
      case Answer::Reply:
        Arrive(reply);
        break;
      case Answer::Doubled:
        Arrive(reply);
        Arrive(reply);
        break;
      case Answer::Late:
        late_.push_back({reply, lateLooks_});
        break;
      case Answer::HangUp:
        hungUp_ = true;
        break;
      case Answer::Silent:
        break;
    }
    return true;
  }

  int Take(std::span<std::uint8_t> into) override { return HandOver(into, true); }
  int Receive(std::span<std::uint8_t> into) override {
    if (waiting_.empty() && !hungUp_) pacing_.Sleep(links::TcpClient::kReceiveBound);
    return Take(into);
  }

  int Peek(std::span<std::uint8_t> into) override { return HandOver(into, false); }

  bool Waiting() override {
    if (!waiting_.empty() || hungUp_) return true;
    Look();
    return false;
  }

  void Drop() override { waiting_.clear(); }
  bool Failed() const override { return hungUp_; }

 private:
  struct Owed {
    Bytes reply;
    int looksLeft;
  };

  // Copies what waits into `into`, and takes it when `take`; finding
  // nothing is a look.
  int HandOver(std::span<std::uint8_t> into, bool take) {
    if (waiting_.empty()) {
      Look();
      return hungUp_ ? -1 : 0;
    }
    const auto count = std::min(into.size(), waiting_.size());
    std::copy_n(waiting_.begin(), count, into.begin());
    if (take) waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(count));
    return static_cast<int>(count);
  }

  void Arrive(const Bytes& bytes) { waiting_.insert(waiting_.end(), bytes.begin(), bytes.end()); }

  // A look found nothing: late replies come one look nearer, and those whose
  // time has come arrive now, after it.
  void Look() {
    for (Owed& owed : late_) {
      if (--owed.looksLeft == 0) Arrive(owed.reply);
    }
    std::erase_if(late_, [](const Owed& owed) { return owed.looksLeft <= 0; });
  }

  const links::Pacing pacing_;
  const int lateLooks_;
  std::map<Bytes, Script> scripts_;
  std::vector<Bytes> sent_;
  Bytes waiting_;
  std::vector<Owed> late_;
  bool hungUp_ = false;
};

}  // namespace fakelink
