#include "sim/printer_core.h"

#include <algorithm>

#include "protocol/command_codec.h"
#include "protocol/frame_text.h"
#include "protocol/hex_bytes.h"
#include "protocol/read_plan.h"
#include "sim/self_test_page.h"

namespace sim {
namespace {

using protocol::Asked;
using protocol::Setting;
using protocol::FrameKind;
using protocol::ParsedFrame;

constexpr std::uint8_t kGarbage[] = {0xFF, 0xFE, 'g', 'a', 'r', 'b', 'a', 'g', 'e', 0x00};

template <class T>
void Keep(std::vector<T>& records, T item) {
  // Drop the older half at once, so that keeping stays cheap.
  if (records.size() >= PrinterCore::kRecordLimit) {
    records.erase(records.begin(), records.begin() + PrinterCore::kRecordLimit / 2);
  }
  records.push_back(std::move(item));
}

std::vector<std::uint8_t> EncodeReply(const std::string& text) {
  std::vector<std::uint8_t> reply = {protocol::kReplyHeader};
  reply.reserve(text.size() + 2);  // also keeps GCC 12's -Warray-bounds quiet
  reply.insert(reply.end(), text.begin(), text.end());
  reply.push_back(0x00);
  return reply;
}

// A payload of 1 to 3 decimal digits, as the writers send numbers.
std::optional<int> SmallNumber(const std::string& payload) {
  if (payload.empty() || payload.size() > 3) return std::nullopt;
  if (!std::all_of(payload.begin(), payload.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  return std::stoi(payload);
}

}  // namespace

Query IdQuery(char letter) { return {Query::Family::Id, static_cast<std::uint8_t>(letter)}; }
Query InfoQuery(std::uint8_t n) { return {Query::Family::Info, n}; }
Query BankQuery(int bank) { return InfoQuery(protocol::BankSelector(bank)); }
Query QueryOf(std::span<const std::uint8_t> frame) {
  return frame[1] == 'I' ? IdQuery(static_cast<char>(frame[2])) : InfoQuery(frame[3]);
}

PrinterCore::PrinterCore(PrinterState state) : state_(std::move(state)) {}

void PrinterCore::SetLogSink(LogSink sink) {
  std::lock_guard lock(sinkMutex_);
  sink_ = std::move(sink);
}

PrinterState PrinterCore::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

void PrinterCore::SetState(PrinterState state) {
  std::lock_guard lock(mutex_);
  state_ = std::move(state);
}

void PrinterCore::SetFaults(Faults faults) {
  std::lock_guard lock(mutex_);
  faults_ = std::move(faults);
}

bool PrinterCore::unlocked() const {
  std::lock_guard lock(mutex_);
  return unlocked_;
}

Outcome PrinterCore::Process(const ParsedFrame& frame, Clock::time_point at) {
  std::vector<std::string> lines;
  Outcome outcome;
  {
    std::lock_guard lock(mutex_);
    ReceivedFrame record{at, frame.kind, frame.bytes, protocol::DescribeFrame(frame)};
    lines.push_back("<- " + protocol::HexBytes(frame.bytes) + " | " + record.meaning);
    Keep(frames_, std::move(record));
    outcome = Answer(frame, lines);
    for (const auto& line : lines) Keep(log_, line);
  }
  framesChanged_.notify_all();
  Emit(lines);
  return outcome;
}

void PrinterCore::RecordChunk(std::span<const std::uint8_t> bytes, Clock::time_point at) {
  std::lock_guard lock(mutex_);
  Keep(chunks_, ReceivedChunk{at, {bytes.begin(), bytes.end()}});
}

void PrinterCore::Log(const std::string& line) {
  {
    std::lock_guard lock(mutex_);
    Keep(log_, line);
  }
  Emit({line});
}

void PrinterCore::Restart() {
  {
    std::lock_guard lock(mutex_);
    unlocked_ = false;
    printMode_ = 0;
  }
  Log("printer restarted");
}

std::vector<ReceivedFrame> PrinterCore::frames() const {
  std::lock_guard lock(mutex_);
  return frames_;
}

std::vector<ReceivedChunk> PrinterCore::chunks() const {
  std::lock_guard lock(mutex_);
  return chunks_;
}

std::vector<std::string> PrinterCore::logLines() const {
  std::lock_guard lock(mutex_);
  return log_;
}

void PrinterCore::ClearRecords() {
  std::lock_guard lock(mutex_);
  frames_.clear();
  chunks_.clear();
  log_.clear();
}

bool PrinterCore::WaitForFrames(const std::function<bool(const std::vector<ReceivedFrame>&)>& done,
                                std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return framesChanged_.wait_for(lock, timeout, [&] { return done(frames_); });
}

Outcome PrinterCore::Answer(const ParsedFrame& frame, std::vector<std::string>& lines) {
  Outcome outcome;
  switch (frame.kind) {
    case FrameKind::IdQuery:
    case FrameKind::InfoQuery: {
      outcome.request = true;
      outcome.hangUpAfter = faults_.hangUpAfter;
      const auto value = QueryValue(frame);
      if (!value) {
        lines.push_back("   not answered: unknown request");
        break;
      }
      outcome.reply = EncodeReply(*value);
      outcome.delay = faults_.replyDelay;
      Misbehave(QueryOf(frame.bytes), outcome, lines);
      if (outcome.reply) {
        if (faults_.trailingReply) {
          const auto extra = EncodeReply(*faults_.trailingReply);
          outcome.reply->insert(outcome.reply->end(), extra.begin(), extra.end());
        }
        if (faults_.repeatRepliesAfter.count() > 0) outcome.repeatAfter = faults_.repeatRepliesAfter;
        lines.push_back("-> " + protocol::HexBytes(*outcome.reply) + " | reply \"" + protocol::PrintableText(*outcome.reply) + "\"" +
                        (outcome.delay.count() > 0 ? " after " + std::to_string(outcome.delay.count()) + " ms" : "") +
                        (outcome.repeatAfter.count() > 0
                             ? ", again " + std::to_string(outcome.repeatAfter.count()) + " ms later"
                             : ""));
      }
      break;
    }
    case FrameKind::Unlock:
      unlocked_ = true;
      break;
    case FrameKind::Lock:
      unlocked_ = false;
      break;
    case FrameKind::SettingWrite:
      ApplyWrite(frame, lines);
      break;
    case FrameKind::SelfTest:
      for (const auto& line : SelfTestPage(state_)) lines.push_back("page| " + line);
      break;
    case FrameKind::PrintMode:
      printMode_ = frame.bytes[2];
      lines.push_back("page| [print mode " + std::to_string(printMode_) + "]");
      break;
    case FrameKind::PrintData:
      lines.push_back("page| " + protocol::PrintableText(frame.bytes));
      break;
    case FrameKind::Initialise:
      printMode_ = 0;
      break;
    case FrameKind::Cut:
      lines.push_back("page| -------- cut --------");
      break;
    case FrameKind::Unknown:
      break;
  }
  return outcome;
}

std::optional<std::string> PrinterCore::QueryValue(const ParsedFrame& frame) const {
  const auto query = protocol::DecodeQuery(frame.bytes);
  if (!query) return std::nullopt;
  switch (query->value) {
    case Asked::ModelName: return state_.modelName;
    case Asked::FirmwareRevision: return state_.firmwareRevision;
    case Asked::FontRom: return state_.fontRom;
    case Asked::Bank: return std::to_string(state_.banks[static_cast<std::size_t>(query->bank - 1)]);
    case Asked::HoursPowered: return state_.hoursPowered;
    case Asked::CutPaperCount: return state_.cutPaperCount;
    case Asked::InstallationDate: return state_.installationDate;
    case Asked::FailedPaperCut: return state_.failedPaperCut;
    case Asked::LinesPrinted: return state_.linesPrinted;
    case Asked::SerialNumber: return state_.serialNumber;
    case Asked::LanguageModel: return state_.languageModel;
    case Asked::CodePage: return std::to_string(state_.codePage);
    case Asked::CharacterSet: return std::to_string(state_.characterSet);
    case Asked::New8x16Font: return state_.new8x16Font ? "ON" : "";
  }
  return std::nullopt;
}

void PrinterCore::ApplyWrite(const ParsedFrame& frame, std::vector<std::string>& lines) {
  if (!unlocked_) {
    lines.push_back("   ignored: settings are locked");
    return;
  }
  const auto target = protocol::DecodeSetting(frame.bytes[3]);
  if (!ApplySetting(target, frame, lines)) lines.push_back("   ignored: not a value this printer takes");
}

bool PrinterCore::ApplySetting(const std::optional<protocol::SettingTarget>& target, const ParsedFrame& frame,
                               std::vector<std::string>& lines) {
  if (!target) return false;
  const std::string payload(frame.bytes.begin() + 4, frame.bytes.end());
  const auto number = SmallNumber(payload);
  bool applied = false;
  switch (target->setting) {
    case Setting::Bank:
      if (faults_.ignoreBankWrites) {
        lines.push_back("   ignored: this printer keeps its bank values");
        return true;
      }
      applied = number && *number <= 255;
      if (applied) state_.banks[static_cast<std::size_t>(target->bank - 1)] = *number;
      break;
    case Setting::CodePage:
      applied = number.has_value();
      if (applied) state_.codePage = *number;
      break;
    case Setting::CharacterSet:
      applied = number.has_value();
      if (applied) state_.characterSet = *number;
      break;
    case Setting::CodePageName:
      applied = true;
      state_.codePageName = payload;
      break;
    case Setting::New8x16Font:
      applied = payload == "ON" || payload.empty();
      if (applied) state_.new8x16Font = payload == "ON";
      break;
  }
  return applied;
}

void PrinterCore::Misbehave(Query query, Outcome& outcome, std::vector<std::string>& lines) {
  const auto it = faults_.perQuery.find(query);
  if (it == faults_.perQuery.end() || it->second.times == 0) return;
  QueryFault& fault = it->second;
  if (fault.times > 0) --fault.times;
  switch (fault.what) {
    case Misbehaviour::Silent:
      outcome.reply.reset();
      lines.push_back("   not answered: silent on request");
      break;
    case Misbehaviour::Late:
      outcome.delay += fault.delay;
      break;
    case Misbehaviour::Garbage:
      outcome.reply.emplace(std::begin(kGarbage), std::end(kGarbage));
      break;
    case Misbehaviour::TooLong:
      outcome.reply->insert(outcome.reply->end() - 1, kTooLongExtra, '7');
      break;
    case Misbehaviour::Repeated:
      outcome.repeatAfter = fault.delay;
      break;
  }
}

void PrinterCore::Emit(const std::vector<std::string>& lines) {
  std::lock_guard lock(sinkMutex_);
  if (!sink_) return;
  for (const auto& line : lines) sink_(line);
}

Session::Session(PrinterCore& core) : core_(core) {}

void Session::Feed(std::span<const std::uint8_t> bytes, Clock::time_point now) {
  // The frames a read completes go on record before the read's bytes, so that
  // whoever has seen the bytes arrive finds their frames too.
  parser_.Feed(bytes, [&](ParsedFrame frame) { Handle(frame, now); });
  core_.RecordChunk(bytes, now);
}

void Session::Handle(const ParsedFrame& frame, Clock::time_point now) {
  if (hangingUp_) return;  // a printer about to hang up reads no further
  Outcome outcome = core_.Process(frame, now);
  if (outcome.reply) {
    const auto due = now + outcome.delay;
    // The printer answers its requests in order: a late answer holds back
    // those asked after it. Its repeats are extra, outside that order.
    const auto answerAt = std::max(due, lastAnswerDue_);
    lastAnswerDue_ = answerAt;
    const std::vector<std::uint8_t> reply = *outcome.reply;
    Queue(answerAt, reply);
    if (outcome.repeatAfter.count() > 0) Queue(answerAt + outcome.repeatAfter, reply);
  }
  if (outcome.request) ++requests_;
  if (outcome.hangUpAfter > 0 && requests_ >= outcome.hangUpAfter) hangingUp_ = true;
}

void Session::Queue(Clock::time_point due, std::vector<std::uint8_t> bytes) {
  if (replies_.size() >= kMaxPendingReplies) {
    core_.Log("   reply dropped: too many replies waiting");
    return;
  }
  // After those due at the same time: replies keep their order.
  const auto at = std::upper_bound(replies_.begin(), replies_.end(), due,
                                   [](Clock::time_point d, const PendingReply& r) { return d < r.due; });
  replies_.insert(at, PendingReply{due, std::move(bytes)});
}

std::vector<std::uint8_t> Session::TakeDueReplies(Clock::time_point now) {
  std::vector<std::uint8_t> out;
  while (!replies_.empty() && replies_.front().due <= now) {
    out.insert(out.end(), replies_.front().bytes.begin(), replies_.front().bytes.end());
    replies_.pop_front();
  }
  return out;
}

std::optional<Clock::time_point> Session::nextReplyAt() const {
  if (replies_.empty()) return std::nullopt;
  return replies_.front().due;
}

void Session::Reset() {
  parser_.Reset();
  replies_.clear();
  lastAnswerDue_ = {};
  requests_ = 0;
  hangingUp_ = false;
}

}  // namespace sim
