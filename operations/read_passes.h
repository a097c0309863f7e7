#pragma once

// A read runs its exchange with the printer in passes. The quick read (the
// command line's --quick) first tries a pass that goes on as soon as each
// reply has ended; whenever the printer sends anything that pass cannot
// attribute to its request with certainty, the pass is thrown away, nothing
// of it reaches the window, and the read runs again paced, as the window
// always reads.

#include <chrono>
#include <functional>
#include <string>

#include "operations/operation_state.h"
#include "operations/printer_reading.h"
#include "operations/reply_ledger.h"
#include "operations/front_end.h"

namespace operations {

// TCP and serial reads send the model-name query up to three times.
inline constexpr int kModelNameSends = 3;

enum class PassEnd { Finished, Failed, Doubtful };

struct ReadPass {
  FrontEnd& shown;   // where the pass's values go
  bool quick = false;  // goes on once a reply has ended
  bool again = false;  // a doubtful pass came before: its late bytes may still come
  std::string doubt;   // why a doubtful pass was thrown away
  PrinterReading reading{};  // what the pass got

  // How long the pass first drops what arrives, `pause` after a doubtful one.
  std::chrono::milliseconds QuietBeforeStart(std::chrono::milliseconds pause) const {
    return again ? pause : std::chrono::milliseconds(0);
  }
};

using PassBody = std::function<PassEnd(ReadPass& pass)>;

// Runs `body` quick when the state asks for quick replies and, when that
// pass ends doubtful, again paced (the log says why). Finished or Failed;
// `reading` gets what the pass that was kept got.
PassEnd RunReadPasses(OperationState& state, PrinterReading& reading, const PassBody& body);

// Ends a pass whose ledger stopped it: a quick one as doubtful; a paced one
// as failed because the printer answered late, with that reason in the log
// and in FailureReason.
PassEnd StopPass(OperationState& state, ReadPass& pass, const ReplyLedger& ledger);

// Settles the request just asked (ReplyLedger::Settle, bounded by `pause`).
// False when the pass ends there, `end` saying how: failed when
// `linkFailed()` (the link went away), else as StopPass says.
bool SettleRequest(OperationState& state, ReadPass& pass, ReplyLedger& ledger, std::chrono::milliseconds pause,
                   const std::function<bool()>& linkFailed, PassEnd& end);

// The end of a pass that asked everything: a quick one waits `pause` for
// nothing more to arrive, and is doubtful when something does.
PassEnd FinishPass(OperationState& state, ReadPass& pass, ReplyLedger& ledger, std::chrono::milliseconds pause);

// Ends a pass that found nothing to show (no model recognised, no answer):
// when answers came but after their pauses, that is the reason, in the log
// and in FailureReason.
PassEnd FailPass(OperationState& state, ReadPass& pass, const ReplyLedger& ledger);

}  // namespace operations
