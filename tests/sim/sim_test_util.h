#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/unique_fd.h"
#include "tests/protocol/wire_bytes.h"

namespace simtest {

using wire::Bytes;
using wire::Cat;
using wire::Hex;
using wire::Text;

// A blocking TCP client of host:port; no descriptor when the connect failed.
sim::UniqueFd ConnectTcp(const std::string& host, std::uint16_t port);

// Reads from `fd` until `want` bytes came or `timeout` passed.
Bytes ReadFor(int fd, std::size_t want, std::chrono::milliseconds timeout);

}  // namespace simtest
