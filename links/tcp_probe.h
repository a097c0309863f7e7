#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "links/pacing.h"

namespace links {

// How one probe waits. Durations are nominal, scaled by the pacing.
struct ProbeTiming {
  std::chrono::milliseconds connectBound{200};  // an address that does not accept by then is passed over
  std::chrono::milliseconds pause{200};         // after the request, as the read pauses
  std::chrono::milliseconds receiveBound{1000}; // then for the first reply byte, as the read waits
  // When set, the pause ends as soon as the bytes come so far make a whole reply.
  std::function<bool(std::span<const std::uint8_t>)> replyEnded;
};

// What every probe sends and takes.
struct ProbeRequest {
  std::uint16_t port = 0;
  std::span<const std::uint8_t> bytes;  // sent once on each connection
  std::size_t maxReply = 0;             // at most this much of a reply is taken
};

// One short exchange with whatever listens at each of `addresses` (top byte
// first): connect within the bound, send the request once, pause, and take
// what came, at most `maxReply` bytes. Up to `inFlight` exchanges run at once,
// all from one poll loop, so a batch costs about one exchange's bounds however
// many of its addresses stay silent. Returns one reply per address, in their
// order: empty when the address did not accept, failed, or sent nothing.
// Nothing else is ever sent.
std::vector<std::vector<std::uint8_t>> ProbeEach(std::span<const std::uint32_t> addresses, const ProbeRequest& request,
                                                 const ProbeTiming& timing, const Pacing& pacing, std::size_t inFlight);

}  // namespace links
