#include "sim/frame_text.h"

#include <bitset>
#include <cstdio>

#include "operations/command_codec.h"

namespace sim {
namespace {

namespace info = operations::info;
namespace setting = operations::setting;

std::string Quoted(std::span<const std::uint8_t> bytes) { return "\"" + PrintableText(bytes) + "\""; }

std::string DescribeSetting(const ParsedFrame& frame) {
  const std::uint8_t n = frame.bytes[3];
  const auto payload = std::span(frame.bytes).subspan(4);
  const int bank = operations::BankOfSelector(n);
  if (bank != 0) return "write bank " + std::to_string(bank) + " = " + Quoted(payload);
  switch (n) {
    case setting::kCodePage: return "write code page = " + Quoted(payload);
    case setting::kCodePageName: return "write code page name = " + Quoted(payload);
    case setting::kCharacterSet: return "write character set = " + Quoted(payload);
    case setting::kNew8x16Font: return "write new 8x16 font = " + Quoted(payload);
    default: return "write of unknown setting " + HexBytes(std::span(frame.bytes).subspan(3, 1)) + " = " + Quoted(payload);
  }
}

}  // namespace

std::string HexBytes(std::span<const std::uint8_t> bytes) {
  std::string out;
  char hex[4];
  for (std::uint8_t b : bytes) {
    std::snprintf(hex, sizeof hex, "%02X", b);
    if (!out.empty()) out += ' ';
    out += hex;
  }
  return out;
}

std::string PrintableText(std::span<const std::uint8_t> bytes) {
  std::string out;
  for (std::uint8_t b : bytes) {
    if (b == '\r' || b == '\n') continue;
    out += (b >= 0x20 && b < 0x7F) ? static_cast<char>(b) : '.';
  }
  return out;
}

std::string InfoName(std::uint8_t n) {
  const int bank = operations::BankOfSelector(n);
  if (bank != 0) return "bank " + std::to_string(bank);
  switch (n) {
    case info::kHoursPowered: return "hours powered";
    case info::kCutPaperCount: return "cut paper count";
    case info::kInstallationDate: return "installation date";
    case info::kFailedPaperCut: return "failed paper cut";
    case info::kLinesPrinted: return "lines printed";
    case info::kSerialNumber: return "serial number";
    case info::kLanguageModel: return "language model";
    case info::kCodePage: return "code page";
    case info::kCharacterSet: return "international character set";
    case info::kNew8x16Font: return "new 8x16 font";
    default: return "unknown value " + HexBytes(std::span(&n, 1));
  }
}

std::string DescribeFrame(const ParsedFrame& frame) {
  const auto& b = frame.bytes;
  switch (frame.kind) {
    case FrameKind::IdQuery:
      switch (b[2]) {
        case operations::kIdModelName: return "model name query";
        case operations::kIdFirmwareRevision: return "firmware revision query";
        case operations::kIdFontRom: return "font ROM query";
        default: return "unknown identification query";
      }
    case FrameKind::InfoQuery: return InfoName(b[3]) + " query";
    case FrameKind::SettingWrite: return DescribeSetting(frame);
    case FrameKind::SelfTest: return "self test";
    case FrameKind::PrintMode: return "print mode " + std::to_string(b[2]);
    case FrameKind::PrintData: return "print " + Quoted(b);
    case FrameKind::Unknown: return "skipped: not a command this printer knows";
    default: return FrameKindName(frame.kind);
  }
}

std::vector<std::string> SelfTestPage(const PrinterState& state) {
  std::vector<std::string> page = {
      "==== SELF TEST ====",
      "Model            " + state.modelName,
      "Firmware         " + state.firmwareRevision,
      "Font ROM         " + state.fontRom,
      "Serial number    " + state.serialNumber,
      "Language model   " + state.languageModel,
  };
  for (std::size_t i = 0; i < state.banks.size(); ++i) {
    // SWb-8 first, as the switches are listed on the page; 1 = OFF.
    page.push_back("SW" + std::to_string(i + 1) + "  8..1         " +
                   std::bitset<8>(static_cast<unsigned>(state.banks[i])).to_string() + "  (" +
                   std::to_string(state.banks[i]) + ")");
  }
  page.push_back("Code page        " + std::to_string(state.codePage));
  page.push_back("Character set    " + std::to_string(state.characterSet));
  page.push_back(std::string("New 8x16 font    ") + (state.new8x16Font ? "ON" : "OFF"));
  page.push_back("===================");
  return page;
}

}  // namespace sim
