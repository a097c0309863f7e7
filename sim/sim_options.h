#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sim/printer_state.h"

namespace sim {

// The command line of printer-sim.
struct SimOptions {
  struct Endpoint {
    std::string host;
    std::uint16_t port = 0;
  };
  std::string model = "KR-5400";
  std::optional<Endpoint> tcp;  // when no other transport is given: 127.0.0.1:9100
  bool pty = false;
  std::optional<std::string> usbFolder;  // where the fake USB bus is made
  bool ignoreBankWrites = false;
  std::chrono::milliseconds replyDelay{0};        // --reply-delay
  std::chrono::milliseconds repeatRepliesAfter{0};  // --repeat-replies
  std::optional<std::string> trailingReply;       // --trailing-reply
  // --serial-number, --hours-powered, --lines-printed, --cut-paper-count,
  // --failed-paper-cuts: texts the printer reports in place of its defaults.
  std::vector<std::pair<std::string PrinterState::*, std::string>> values;
  bool help = false;
};

// Throws std::invalid_argument with a message for the user.
SimOptions ParseSimOptions(std::span<const std::string> args);
std::string SimUsage();

// The printer the options describe: the model's defaults with the values given.
PrinterState InitialState(const SimOptions& options);

}  // namespace sim
