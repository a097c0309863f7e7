#include "protocol/frame_parser.h"

#include "protocol/command_codec.h"

namespace protocol {
namespace {

bool StartsCommand(std::uint8_t b) { return b == kGS || b == kESC; }

// The byte n after GS I, GS g 4 and GS g 8 is a parameter and may be any
// value, ESC's 0x1B included (the lines-printed query is GS g 4 1B). Only a
// GS there, which names nothing, means the frame was cut by the next command.
bool IsSelector(std::uint8_t b) { return b != kGS; }

bool IsSettingWrite(const std::vector<std::uint8_t>& p) {
  return p.size() >= 4 && p[0] == kGS && p[1] == 'g' && p[2] == '8';
}

// Invalid: not a command the printer knows; a GS or ESC that spoiled it
// starts the next one. Oversized: the frame declares more parameters than a
// printer command has; it is dropped as it stands, its count bytes included.
enum class Verdict { NeedMore, Complete, Invalid, Oversized };

struct Judgement {
  Verdict verdict;
  FrameKind kind = FrameKind::Unknown;
};

constexpr Judgement kMore{Verdict::NeedMore};
constexpr Judgement kInvalid{Verdict::Invalid};
constexpr Judgement kOversized{Verdict::Oversized};

Judgement Done(FrameKind kind) { return {Verdict::Complete, kind}; }

// The fixed word after GS g (u n l, l c k).
Judgement Word(const std::vector<std::uint8_t>& p, const char* word, FrameKind kind) {
  const std::size_t at = p.size() - 3;  // index into the word of the byte just added
  if (p.back() != static_cast<std::uint8_t>(word[at])) return kInvalid;
  return word[at + 1] == '\0' ? Done(kind) : kMore;
}

Judgement JudgeEsc(const std::vector<std::uint8_t>& p) {
  if (p.size() == 3) return Done(FrameKind::PrintMode);
  switch (p[1]) {
    case '!': return kMore;
    case '@': return Done(FrameKind::Initialise);
    case 'i': return Done(FrameKind::Cut);
    default: return kInvalid;
  }
}

Judgement JudgeGs(const std::vector<std::uint8_t>& p) {
  const std::size_t n = p.size();
  if (n == 2) return (p[1] == 'I' || p[1] == 'g' || p[1] == '(') ? kMore : kInvalid;
  if (p[1] == 'I') return IsSelector(p[2]) ? Done(FrameKind::IdQuery) : kInvalid;
  if (p[1] == 'g') {
    // In the letters that choose the command, a GS or ESC means the frame was cut.
    if (n == 3) return (p[2] == '4' || p[2] == '8' || p[2] == 'u' || p[2] == 'l') ? kMore : kInvalid;
    switch (p[2]) {
      case '4': return IsSelector(p[3]) ? Done(FrameKind::InfoQuery) : kInvalid;
      case '8': return IsSelector(p[3]) ? kMore : kInvalid;  // the payload follows
      case 'u': return Word(p, "unl", FrameKind::Unlock);
      default: return Word(p, "lck", FrameKind::Lock);
    }
  }
  if (p[1] == '(') {
    if (n == 3) return p[2] == 'A' ? kMore : kInvalid;
    if (n < 5) return kMore;
    // pL and pH count the parameters; either may be 0x1B or 0x1D.
    const std::size_t params = p[3] + 256u * p[4];
    if (params > FrameParser::kMaxTestParams) return kOversized;
    return n == 5 + params ? Done(FrameKind::SelfTest) : kMore;
  }
  return kInvalid;
}

Judgement Judge(const std::vector<std::uint8_t>& p) {
  if (p.size() < 2) return kMore;
  return p[0] == kESC ? JudgeEsc(p) : JudgeGs(p);
}

}  // namespace

const char* FrameKindName(FrameKind kind) {
  switch (kind) {
    case FrameKind::IdQuery: return "identification query";
    case FrameKind::InfoQuery: return "information query";
    case FrameKind::Unlock: return "unlock";
    case FrameKind::Lock: return "lock";
    case FrameKind::SettingWrite: return "setting write";
    case FrameKind::SelfTest: return "self test";
    case FrameKind::PrintMode: return "print mode";
    case FrameKind::Initialise: return "initialise";
    case FrameKind::Cut: return "cut";
    case FrameKind::PrintData: return "print data";
    case FrameKind::Unknown: return "unknown";
  }
  return "unknown";
}

void FrameParser::Feed(std::span<const std::uint8_t> bytes, const Sink& sink) {
  for (std::uint8_t b : bytes) Push(b, sink);
}

void FrameParser::Reset() {
  pending_.clear();
  print_.clear();
  skippingPayload_ = false;
}

void FrameParser::Push(std::uint8_t byte, const Sink& sink) {
  if (skippingPayload_) {
    if (!StartsCommand(byte)) {
      skippingPayload_ = byte != 0x00;
      return;
    }
    skippingPayload_ = false;
  }
  if (pending_.empty()) {
    if (byte == 0x00) return;  // padding between frames
    if (StartsCommand(byte)) {
      FlushPrintData(sink);
      pending_.push_back(byte);
      return;
    }
    print_.push_back(byte);
    if (byte == kLF || print_.size() >= kMaxPrintRun) FlushPrintData(sink);
    return;
  }
  if (IsSettingWrite(pending_)) {
    PushPayload(byte, sink);
    return;
  }
  pending_.push_back(byte);
  const Judgement j = Judge(pending_);
  if (j.verdict == Verdict::NeedMore) return;
  if (j.verdict == Verdict::Complete) {
    Emit(j.kind, sink);
    return;
  }
  // Not a command the printer knows. When the byte that spoiled it starts a
  // command itself, that command begins here.
  if (j.verdict == Verdict::Invalid && StartsCommand(byte)) {
    pending_.pop_back();
    Emit(FrameKind::Unknown, sink);
    pending_.push_back(byte);
  } else {
    Emit(FrameKind::Unknown, sink);
  }
}

void FrameParser::PushPayload(std::uint8_t byte, const Sink& sink) {
  if (byte == 0x00) {
    Emit(FrameKind::SettingWrite, sink);
    return;
  }
  if (StartsCommand(byte)) {
    Emit(FrameKind::SettingWrite, sink);
    Push(byte, sink);
    return;
  }
  if (pending_.size() - 4 >= kMaxPayload) {
    pending_.push_back(byte);
    Emit(FrameKind::Unknown, sink);
    skippingPayload_ = true;
    return;
  }
  pending_.push_back(byte);
}

void FrameParser::Emit(FrameKind kind, const Sink& sink) {
  ParsedFrame frame{kind, std::move(pending_)};
  pending_.clear();
  sink(std::move(frame));
}

void FrameParser::FlushPrintData(const Sink& sink) {
  if (print_.empty()) return;
  ParsedFrame frame{FrameKind::PrintData, std::move(print_)};
  print_.clear();
  sink(std::move(frame));
}

}  // namespace protocol
