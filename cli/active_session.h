#pragma once

#include "cli/commands.h"
#include "cli/session.h"

namespace cli {

// The session of a command, which a stop signal closes while it lives.
class ActiveSession {
 public:
  ActiveSession(Terminal& terminal, const ReadOptions& options)
      : session(options, terminal.err, terminal.errIsTerminal, terminal.operationsInline, terminal.stopAsked),
        terminal_(terminal) {
    terminal_.active = &session;
    if (terminal_.stopped != 0) session.Stop();
  }
  ~ActiveSession() {
    terminal_.workerStillRunning = session.WorkerStillRunning();
    if (terminal_.modelName.empty() && terminal_.serialNumber.empty()) {
      terminal_.modelName = session.FirstModelName();
      terminal_.serialNumber = session.FirstSerialNumber();
    }
    terminal_.active = nullptr;
  }
  ActiveSession(const ActiveSession&) = delete;
  ActiveSession& operator=(const ActiveSession&) = delete;

  Session session;

 private:
  Terminal& terminal_;
};

}  // namespace cli
