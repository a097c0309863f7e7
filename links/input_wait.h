#pragma once

#include <chrono>

namespace links {

// Blocks until `fd` has input to read or `limit` (real time) has passed;
// may return early. A descriptor that cannot be waited on (none, -1; hung up;
// failed) is looked at again after a millisecond instead: it would wake the
// wait at once, and the caller looks at what it has to say anyway.
void AwaitInput(int fd, std::chrono::milliseconds limit);

}  // namespace links
