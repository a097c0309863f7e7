#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/conversation.h"
#include "sim/printer_core.h"
#include "sim/serve_loop.h"
#include "sim/unique_fd.h"

namespace sim {

// The printer's raw data port: listens on one IPv4 address and serves every
// connection on a thread of its own until destroyed. Clients that connect and
// then stay quiet cannot lock the others out: a connection idle for
// `idleTimeout` is closed, and when kMaxConnections are open a new one takes
// the place of the one idle the longest (a connection with a reply still to
// send is never idle).
class TcpTransport {
 public:
  static constexpr std::size_t kMaxConnections = 8;
  static constexpr std::chrono::milliseconds kIdleTimeout{std::chrono::minutes(2)};

  // Listens on `host` (a dotted IPv4 address; nothing is looked up) and
  // `port`, 0 for one the system picks. Throws std::system_error when the
  // port cannot be had, std::invalid_argument for a host that is not an
  // IPv4 address.
  TcpTransport(PrinterCore& core, const std::string& host = "127.0.0.1", std::uint16_t port = 0,
               std::chrono::milliseconds idleTimeout = kIdleTimeout);
  ~TcpTransport();
  TcpTransport(const TcpTransport&) = delete;
  TcpTransport& operator=(const TcpTransport&) = delete;

  const std::string& host() const { return host_; }
  std::uint16_t port() const { return port_; }
  std::string address() const { return host_ + ":" + std::to_string(port_); }  // "HOST:PORT"
  std::size_t openConnections() const { return open_.load(); }
  std::size_t acceptedConnections() const { return accepted_.load(); }

  // The printer is switched off and on: every connection is closed, an
  // unlock is forgotten, and it listens again on the same port.
  void Restart();

 private:
  void Listen();
  void Start();
  void Accept();
  // Closes the connection idle the longest; false when every one is busy.
  bool DropOldestIdle(const std::string& newcomer);

  PrinterCore& core_;
  std::string host_;
  std::uint16_t port_;
  std::chrono::milliseconds idleTimeout_;
  UniqueFd listener_;
  std::vector<std::unique_ptr<Conversation>> conversations_;  // the serving thread's own
  std::atomic<std::size_t> open_{0};
  std::atomic<std::size_t> accepted_{0};
  std::unique_ptr<ServiceThread> thread_;
};

}  // namespace sim
