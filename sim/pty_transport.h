#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/conversation.h"
#include "sim/printer_core.h"
#include "sim/serve_loop.h"
#include "sim/unique_fd.h"

namespace sim {

// A printer on a serial line: a pseudo-terminal in raw mode whose master
// the printer serves on a thread of its own, and whose slave a program
// opens as its serial port (or as a USB printer node). The transport keeps
// the slave open itself, so the line stays up while the program opens and
// closes it.
class PtyTransport {
 public:
  // Throws std::system_error when no pseudo-terminal can be had.
  explicit PtyTransport(PrinterCore& core);
  ~PtyTransport();
  PtyTransport(const PtyTransport&) = delete;
  PtyTransport& operator=(const PtyTransport&) = delete;

  // The device to open, e.g. /dev/pts/7.
  const std::string& slavePath() const { return slavePath_; }

  // The printer is switched off and on: a half-read frame, replies not yet
  // sent and bytes waiting on the line are lost, an unlock is forgotten.
  void Restart();

 private:
  void Start();

  PrinterCore& core_;
  UniqueFd slave_;
  std::string slavePath_;
  std::vector<std::unique_ptr<Conversation>> conversations_;  // the master; the serving thread's own
  std::unique_ptr<ServiceThread> thread_;
};

}  // namespace sim
