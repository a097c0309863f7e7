#pragma once

#include <chrono>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "sim/unique_fd.h"

namespace simtest {

using Bytes = std::vector<std::uint8_t>;

// "1D 49 43" -> bytes.
inline Bytes Hex(const std::string& text) {
  std::istringstream in(text);
  Bytes bytes;
  unsigned value = 0;
  while (in >> std::hex >> value) bytes.push_back(static_cast<std::uint8_t>(value));
  return bytes;
}

inline Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// A blocking TCP client of host:port; no descriptor when the connect failed.
sim::UniqueFd ConnectTcp(const std::string& host, std::uint16_t port);

// Reads from `fd` until `want` bytes came or `timeout` passed.
Bytes ReadFor(int fd, std::size_t want, std::chrono::milliseconds timeout);

}  // namespace simtest
