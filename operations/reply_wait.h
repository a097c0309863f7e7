#pragma once

// The quick read: instead of sleeping the whole pause after a request, the
// read looks at what has arrived and goes on as soon as the reply is whole.
// The pause still bounds the wait, so a printer that stays silent costs what
// it costs in the paced read, and what is then taken is what the paced read
// would take.

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>

#include "links/pacing.h"

namespace operations {

// Blocks until bytes may have arrived on the link, at most `limit` (real
// time); may return early.
using AwaitBytes = std::function<void(std::chrono::milliseconds limit)>;

// Calls `done` until it returns true or `deadline` (by the pacing's clock)
// has passed, waiting on `await` between calls: a reply is looked at when
// its bytes arrive.
void WaitUntil(const links::Pacing& pacing, std::chrono::steady_clock::time_point deadline,
               const std::function<bool()>& done, const AwaitBytes& await);

// The same until the paced `pause` has passed since `start`.
void WaitWithinPause(const links::Pacing& pacing, std::chrono::steady_clock::time_point start,
                     std::chrono::milliseconds pause, const std::function<bool()>& done, const AwaitBytes& await);

}  // namespace operations
