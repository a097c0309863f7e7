#pragma once

#include <filesystem>

namespace links {

enum class NodeSharing {
  Shared,     // a USB printer node: the kernel driver itself allows one opener
  Exclusive,  // a serial port: must be a terminal, and is locked against other openers
};

// Opens a character device for the device handle: read and write,
// non-blocking (reads return at once), no controlling terminal, close-on-exec.
// A terminal is put in raw mode with its speed and framing kept and
// VMIN = VTIME = 0. Exclusive takes flock(LOCK_EX | LOCK_NB), so a port that
// another descriptor holds is refused. The descriptor is never 0, 1 or 2.
// Returns -1 (errno set; EBUSY for a port another opener holds) when the
// node cannot be used.
int OpenDeviceNode(const std::filesystem::path& node, NodeSharing sharing);

}  // namespace links
