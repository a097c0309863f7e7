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
  // When set, the pause ends as soon as the bytes waiting make a whole reply.
  std::function<bool(std::span<const std::uint8_t>)> replyEnded;
};

// One short exchange with whatever listens at `address` (top byte first) and
// `port`: connect within the bound, send `request` once, pause, and take what
// came, at most `maxReply` bytes. Empty when the address did not accept,
// failed, or sent nothing. Nothing else is ever sent.
std::vector<std::uint8_t> ProbeOnce(std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> request,
                                    std::size_t maxReply, const ProbeTiming& timing, const Pacing& pacing);

}  // namespace links
