#include "operations/read_passes.h"

#include <utility>

#include "operations/held_front_end.h"

namespace operations {

PassEnd RunReadPasses(OperationState& state, PrinterReading& reading, const PassBody& body) {
  if (state.QuickReplies()) {
    // A USB printer's kind comes from discovery; the paced pass starts from it again.
    const std::uint8_t kind = state.ModelKind;
    const bool bank6 = state.HasBank6;
    HeldFrontEnd held(state.Front());
    ReadPass quick{held, true, false, {}, reading};
    const PassEnd end = body(quick);
    if (end != PassEnd::Doubtful) {
      held.Release();
      reading = std::move(quick.reading);
      return end;
    }
    state.Front().Tell(event::LogLine{"Quick read dropped: " + quick.doubt + "; reading again paced\r\n"});
    state.ModelKind = kind;
    state.HasBank6 = bank6;
    state.SwitchReplyBuffer = {};
  }
  ReadPass paced{state.Front(), false, state.QuickReplies(), {}, reading};
  const PassEnd end = body(paced);
  reading = std::move(paced.reading);
  return end;
}

namespace {

void TellAnsweredLate(OperationState& state, FrontEnd& shown) {
  event::LogLine line;
  line.line = kAnsweredLate;
  line.line += "\r\n";
  shown.Tell(std::move(line));
  state.SetFailureReason(kAnsweredLate);
}

}  // namespace

PassEnd StopPass(OperationState& state, ReadPass& pass, const ReplyLedger& ledger) {
  if (pass.quick) {
    pass.doubt = ledger.Doubt();
    return PassEnd::Doubtful;
  }
  TellAnsweredLate(state, pass.shown);
  return PassEnd::Failed;
}

PassEnd FailPass(OperationState& state, ReadPass& pass, const ReplyLedger& ledger) {
  if (ledger.SawLateAnswer()) TellAnsweredLate(state, pass.shown);
  return PassEnd::Failed;
}

bool SettleRequest(OperationState& state, ReadPass& pass, ReplyLedger& ledger, std::chrono::milliseconds pause,
                   const std::function<bool()>& linkFailed, PassEnd& end) {
  const bool attributed = ledger.Settle(pause);
  if (linkFailed()) {
    end = PassEnd::Failed;
    return false;
  }
  if (!attributed) end = StopPass(state, pass, ledger);
  return attributed;
}

PassEnd FinishPass(OperationState& state, ReadPass& pass, ReplyLedger& ledger, std::chrono::milliseconds pause) {
  if (pass.quick && !ledger.ExpectQuiet(pause)) return StopPass(state, pass, ledger);
  return PassEnd::Finished;
}

}  // namespace operations
