#pragma once

// Simulated printers, one per loopback address (127.0.0.2 to 127.0.0.251,
// then 127.0.1.2, ...), all listening on one port, as a shop's printers
// share the raw port.

#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "sim/printer_core.h"
#include "sim/printer_state.h"
#include "sim/tcp_transport.h"

namespace flowtest {

class LoopbackPrinters {
 public:
  // `models[i]` listens on Host(i). Throws std::runtime_error when no port is
  // free on every address.
  explicit LoopbackPrinters(const std::vector<std::string>& models) {
    for (const std::string& model : models) cores_.push_back(std::make_unique<sim::PrinterCore>(sim::DefaultPrinterState(model)));
    for (int attempt = 0; attempt < 10 && transports_.empty(); ++attempt) {
      try {
        Listen();
      } catch (const std::system_error&) {
        transports_.clear();  // the port was taken on one of the addresses: another one
      }
    }
    if (transports_.empty()) throw std::runtime_error("no port free on every loopback address");
  }

  sim::PrinterCore& Core(std::size_t i) { return *cores_[i]; }
  std::size_t size() const { return cores_.size(); }
  std::uint16_t port() const { return transports_.front()->port(); }
  static std::string Host(std::size_t i) {
    return "127.0." + std::to_string(i / kPerNet) + "." + std::to_string(2 + i % kPerNet);
  }
  std::string Address(std::size_t i) const { return Host(i) + ":" + std::to_string(port()); }
  std::size_t Accepted(std::size_t i) const { return transports_[i]->acceptedConnections(); }

 private:
  static constexpr std::size_t kPerNet = 250;

  void Listen() {
    transports_.push_back(std::make_unique<sim::TcpTransport>(*cores_[0], Host(0), 0));
    for (std::size_t i = 1; i < cores_.size(); ++i) {
      transports_.push_back(std::make_unique<sim::TcpTransport>(*cores_[i], Host(i), port()));
    }
  }

  std::vector<std::unique_ptr<sim::PrinterCore>> cores_;
  std::vector<std::unique_ptr<sim::TcpTransport>> transports_;
};

}  // namespace flowtest
