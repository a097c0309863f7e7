#pragma once

// A read runs its exchange with the printer in passes. A pass whose answers
// cannot all be attributed to their requests (reply_ledger.h) shows nothing:
// the quick read (the command line's --quick) first tries a pass that goes
// on as soon as each reply has ended, and reads again paced, as the window
// always reads, when it cannot prove its answers; the command line then
// reads once more with every pause doubled (the printer may only be slow),
// and fails saying what it saw.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "links/pacing.h"
#include "operations/operation_state.h"
#include "operations/printer_reading.h"
#include "operations/reply_ledger.h"
#include "operations/front_end.h"

namespace operations {

// TCP and serial reads send the model-name query up to three times.
inline constexpr int kModelNameSends = 3;

enum class PassEnd { Finished, Failed, Unattributed };

struct ReadPass {
  FrontEnd& shown;       // where the pass's values go
  links::Pacing pacing;  // its pauses
  bool quick = false;    // goes on once a reply has ended
  bool again = false;    // a pass came before: its late bytes may still come
  std::string why;       // why its answers could not be attributed
  PrinterReading reading{};  // what the pass got
  // What the printer answers to the model-name query, once it has.
  std::string modelName;

  // How long the pass first drops what arrives, `pause` after another pass.
  std::chrono::milliseconds QuietBeforeStart(std::chrono::milliseconds pause) const {
    return again ? pause : std::chrono::milliseconds(0);
  }
};

using PassBody = std::function<PassEnd(ReadPass& pass)>;

// Runs `body` quick when the state asks for quick replies and, when that
// pass is unattributed, again paced (the log says why); a paced pass that is
// unattributed runs once more with its pauses doubled when the state says so.
// Finished or Failed; `reading` gets what the pass that was kept got. A
// failure for unattributed answers is logged, clears the values shown and
// gives its reason.
PassEnd RunReadPasses(OperationState& state, PrinterReading& reading, const PassBody& body);

// How a pass asks over its link.
struct PassLink {
  ReplyLedger& ledger;
  // Sends the frame once and takes what comes within its window.
  std::function<void(const protocol::Frame&)> ask;
  // The link failed, or the printer hung up.
  std::function<bool()> failed;
  protocol::Frame modelNameQuery;
  std::chrono::milliseconds pause;  // nominal: the bound on answers owed
};

// Settles the request just asked and gives its answers in `answers`. A
// request left owed once the model name is known is proven silent by asking
// the model name (ProveModelName). False when the pass ends there, `end`
// saying how; with `silenceFails`, a request without any answer fails the
// pass instead.
bool SettleRequest(ReadPass& pass, PassLink& link, PassEnd& end, std::vector<ReplyLedger::Answer>& answers,
                   bool silenceFails = false);

// Settles the model-name request and keeps the name in pass.modelName when
// every answer that is one says the same (empty when none is). False when
// the pass ends there, `end` saying how: the link failed, or the answers
// cannot be the printer's one name.
bool SettleModelName(ReadPass& pass, PassLink& link, PassEnd& end);

// The end of a pass that asked everything: the closing model-name check,
// then for a quick pass a short wait in which nothing more may arrive.
PassEnd FinishPass(ReadPass& pass, PassLink& link);

// Ends a pass that found nothing to show (no model recognised, no answer):
// unattributed when that is why, else failed.
PassEnd FailPass(ReadPass& pass, const ReplyLedger& ledger);

// The text of an answer ('_' and NUL dropped), as a read shows it; empty
// for an answer without the header.
std::string AnswerText(const ReplyLedger::Answer& answer);
// The last of `answers` that begins with '_', copied into `into` up to
// `limit` bytes and NUL after; `into` is emptied first. False when there is
// none.
bool CopyLastReply(const std::vector<ReplyLedger::Answer>& answers, std::span<std::uint8_t> into, std::size_t limit);

}  // namespace operations
