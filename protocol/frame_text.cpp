/*
 * Turns a frame from the parser into a short English description. DescribeFrame picks the wording
 * by frame kind and hands queries and setting writes to helpers that decode the selector byte. The
 * helpers index into the bytes without checking lengths, so they rely on the minimum size
 * FrameParser guarantees for each kind it completes.
 */
#include "protocol/frame_text.h"

#include "protocol/command_codec.h"
#include "protocol/hex_bytes.h"
#include "protocol/read_plan.h"

namespace protocol {
namespace {

std::string Quoted(std::span<const std::uint8_t> bytes) { return "\"" + PrintableText(bytes) + "\""; }

std::string DescribeSetting(const ParsedFrame& frame) {
  // The parser emits a SettingWrite only once the 4 header bytes are in, so byte 3 exists and
  // subspan(4) is valid. With no payload the value shows as an empty pair of quotes.
  const auto payload = std::span(frame.bytes).subspan(4);
  const auto target = DecodeSetting(frame.bytes[3]);
  if (!target) return "write of unknown setting " + HexBytes(std::span(frame.bytes).subspan(3, 1)) + " = " + Quoted(payload);
  switch (target->setting) {
    case Setting::Bank: return "write bank " + std::to_string(target->bank) + " = " + Quoted(payload);
    case Setting::CodePage: return "write code page = " + Quoted(payload);
    case Setting::CodePageName: return "write code page name = " + Quoted(payload);
    case Setting::CharacterSet: return "write character set = " + Quoted(payload);
    case Setting::New8x16Font: return "write new 8x16 font = " + Quoted(payload);
  }
  return {};
}

// What a query asks for, e.g. "hours powered", "bank 2".
std::string AskedName(const Query& query) {
  switch (query.value) {
    case Asked::ModelName: return "model name";
    case Asked::Bank: return "bank " + std::to_string(query.bank);
    case Asked::FirmwareRevision: return "firmware revision";
    case Asked::HoursPowered: return "hours powered";
    case Asked::CutPaperCount: return "cut paper count";
    case Asked::InstallationDate: return "installation date";
    case Asked::FailedPaperCut: return "failed paper cut";
    case Asked::LinesPrinted: return "lines printed";
    case Asked::SerialNumber: return "serial number";
    case Asked::LanguageModel: return "language model";
    case Asked::FontRom: return "font ROM";
    case Asked::CodePage: return "code page";
    case Asked::CharacterSet: return "international character set";
    case Asked::New8x16Font: return "new 8x16 font";
  }
  return {};
}

std::string DescribeQuery(const ParsedFrame& frame) {
  if (const auto query = DecodeQuery(frame.bytes)) return AskedName(*query) + " query";
  if (frame.kind == FrameKind::IdQuery) return "unknown identification query";
  // Byte 3 is the selector of an InfoQuery. An IdQuery has only 3 bytes, which is why it must
  // return before this line.
  return "unknown value " + HexBytes(std::span(frame.bytes).subspan(3, 1)) + " query";
}

}  // namespace

std::string PrintableText(std::span<const std::uint8_t> bytes) {
  std::string out;
  for (std::uint8_t b : bytes) {
    // Dropping CR and LF keeps the description on one line: the bytes 'A', 0x80, CR, LF come out
    // as "A.".
    if (b == '\r' || b == '\n') continue;
    out += (b >= 0x20 && b < 0x7F) ? static_cast<char>(b) : '.';
  }
  return out;
}

std::string DescribeFrame(const ParsedFrame& frame) {
  const auto& b = frame.bytes;
  switch (frame.kind) {
    case FrameKind::IdQuery:
    case FrameKind::InfoQuery: return DescribeQuery(frame);
    case FrameKind::SettingWrite: return DescribeSetting(frame);
    case FrameKind::SelfTest: return "self test";
    // The parser completes a PrintMode frame at exactly 3 bytes, so b[2] exists. It is shown in
    // decimal.
    case FrameKind::PrintMode: return "print mode " + std::to_string(b[2]);
    case FrameKind::PrintData: return "print " + Quoted(b);
    case FrameKind::Unknown: return "skipped: not a command this printer knows";
    // Unlock, Lock, Initialise and Cut carry no value to show, so their plain kind name is enough.
    default: return FrameKindName(frame.kind);
  }
}

}  // namespace protocol
