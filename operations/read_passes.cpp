#include "operations/read_passes.h"

#include <algorithm>
#include <utility>

#include "catalog/terminal_text.h"
#include "operations/held_front_end.h"
#include "protocol/command_codec.h"

namespace operations {

namespace {

bool IsReply(const ReplyLedger::Answer& answer) { return !answer.empty() && answer[0] == protocol::kReplyHeader; }

// An answer as a reason shows it: its text in quotes, or what it is not.
std::string Described(const ReplyLedger::Answer& answer) {
  return IsReply(answer) ? "\"" + catalog::TerminalSafe(AnswerText(answer)) + "\"" : std::string("bytes that are no reply");
}

void TellUnattributed(OperationState& state, FrontEnd& shown, const std::string& why) {
  shown.Tell(event::LogLine{"The printer's answers cannot be matched to their requests: " + why + "\r\n"});
  // A value of the pass may be another request's: none stays on show.
  shown.Tell(event::ValuesCleared{});
  state.SetFailureReason(kUnattributed + why);
}

// Asks the model name once more: its window must hold the name the printer
// gave before and nothing else. `owedAt`: the last send of a request left
// owed, whose answer would come first.
Settled ProveModelName(ReadPass& pass, PassLink& link, std::optional<std::chrono::steady_clock::time_point> owedAt,
                       bool& failed) {
  ReplyLedger& ledger = link.ledger;
  link.ask(link.modelNameQuery);
  const auto askedAt = ledger.AskedAt();
  const Settled settled = ledger.Settle(link.pause);
  failed = link.failed();
  if (failed || settled == Settled::Unattributed) return settled;
  const auto& answers = ledger.Answers();
  if (settled == Settled::Clean && IsReply(answers.front()) && AnswerText(answers.front()) == pass.modelName) {
    return Settled::Clean;
  }
  const std::string check = owedAt ? "the model-name check after a request left unanswered"
                                   : "the closing model-name check";
  if (answers.empty()) return ledger.Unattributed(check + " got no answer");
  if (owedAt) {
    const auto came = askedAt + ledger.FirstAnswerAfter() - *owedAt;
    return ledger.Unattributed("an answer came " +
                               std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(came).count()) +
                               " ms after its request");
  }
  return ledger.Unattributed(check + " got " + Described(answers.front()));
}

}  // namespace

std::string AnswerText(const ReplyLedger::Answer& answer) {
  if (!IsReply(answer)) return {};
  return protocol::ReplyText(answer);
}

bool CopyLastReply(const std::vector<ReplyLedger::Answer>& answers, std::span<std::uint8_t> into, std::size_t limit) {
  std::fill(into.begin(), into.end(), std::uint8_t{0});
  const auto last = std::find_if(answers.rbegin(), answers.rend(), IsReply);
  if (last == answers.rend()) return false;
  std::copy_n(last->begin(), std::min({last->size(), limit, into.size()}), into.begin());
  return true;
}

PassEnd RunReadPasses(OperationState& state, PrinterReading& reading, const PassBody& body) {
  // A USB printer's kind comes from discovery; every pass starts from it again.
  const std::uint8_t kind = state.ModelKind;
  const bool bank6 = state.HasBank6;
  const auto restart = [&] {
    state.ModelKind = kind;
    state.HasBank6 = bank6;
    state.SwitchReplyBuffer = {};
  };
  if (state.QuickReplies()) {
    HeldFrontEnd held(state.Front());
    ReadPass quick{held, state.Pacing(), true, false, {}, reading, {}};
    const PassEnd end = body(quick);
    if (end != PassEnd::Unattributed) {
      held.Release();
      reading = std::move(quick.reading);
      return end;
    }
    state.Front().Tell(event::LogLine{"Quick read dropped: " + quick.why + "; reading again paced\r\n"});
    restart();
  }
  ReadPass paced{state.Front(), state.Pacing(), false, state.QuickReplies(), {}, reading, {}};
  PassEnd end = body(paced);
  std::string why = paced.why;
  if (end == PassEnd::Unattributed && state.SlowerRetry()) {
    state.Front().Tell(event::LogLine{"Read dropped: " + why + "; reading again with every pause doubled\r\n"});
    restart();
    ReadPass slower{state.Front(), state.Pacing().Slower(2), false, true, {}, reading, {}};
    end = body(slower);
    why = slower.why;
    paced.reading = std::move(slower.reading);
  }
  if (end == PassEnd::Unattributed) {
    TellUnattributed(state, state.Front(), why);
    return PassEnd::Failed;
  }
  reading = std::move(paced.reading);
  return end;
}

bool SettleRequest(ReadPass& pass, PassLink& link, PassEnd& end, std::vector<ReplyLedger::Answer>& answers,
                   bool silenceFails) {
  ReplyLedger& ledger = link.ledger;
  Settled settled = ledger.Settle(link.pause);
  answers = ledger.Answers();
  const auto owedAt = ledger.AskedAt();
  bool failed = link.failed();
  if (!failed && silenceFails && settled == Settled::Owed && answers.empty()) {
    end = FailPass(pass, ledger);
    return false;
  }
  if (!failed && settled == Settled::Owed && !pass.modelName.empty()) {
    settled = ProveModelName(pass, link, owedAt, failed);
  }
  if (failed) {
    end = PassEnd::Failed;
    return false;
  }
  if (settled == Settled::Unattributed) {
    pass.why = ledger.Why();
    end = PassEnd::Unattributed;
    return false;
  }
  return true;
}

bool SettleModelName(ReadPass& pass, PassLink& link, PassEnd& end) {
  ReplyLedger& ledger = link.ledger;
  const Settled settled = ledger.Settle(link.pause);
  if (link.failed()) {
    end = PassEnd::Failed;
    return false;
  }
  const auto unattributed = [&](std::string why) {
    ledger.Unattributed(std::move(why));
    pass.why = ledger.Why();
    end = PassEnd::Unattributed;
    return false;
  };
  if (settled == Settled::Unattributed) return unattributed(ledger.Why());
  std::string name;
  bool named = false;
  for (const auto& answer : ledger.Answers()) {
    if (!IsReply(answer)) continue;
    if (named && AnswerText(answer) != name) {
      return unattributed("the printer gave two model names, " + Described(answer) + " after \"" +
                          catalog::TerminalSafe(name) + "\"");
    }
    name = AnswerText(answer);
    named = true;
  }
  // A model-name answer still owed would be taken for a later request's,
  // and no other answer can show that it was not sent.
  if (named && settled == Settled::Owed) {
    return unattributed("the printer answered " + std::to_string(ledger.Answers().size()) +
                        " of the model-name queries");
  }
  pass.modelName = name;
  return true;
}

PassEnd FinishPass(ReadPass& pass, PassLink& link) {
  if (pass.modelName.empty()) {
    // Without a known answer nothing shows that the stream was not shifted.
    link.ledger.Unattributed("the printer told no model name, so no answer can be matched to its request");
    pass.why = link.ledger.Why();
    return PassEnd::Unattributed;
  }
  bool failed = false;
  const Settled settled = ProveModelName(pass, link, std::nullopt, failed);
  if (failed) return PassEnd::Failed;
  if (settled == Settled::Clean && (!pass.quick || link.ledger.ExpectQuiet(link.pause))) return PassEnd::Finished;
  pass.why = link.ledger.Why();
  return PassEnd::Unattributed;
}

PassEnd FailPass(ReadPass& pass, const ReplyLedger& ledger) {
  if (ledger.Why().empty()) return PassEnd::Failed;
  pass.why = ledger.Why();
  return PassEnd::Unattributed;
}

}  // namespace operations
