#include "operations/read_requests.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "catalog/model_catalog.h"
#include "catalog/terminal_text.h"
#include "links/leading_number.h"
#include "operations/watchdog.h"

namespace operations {

namespace {

constexpr InfoRequest kInfoRequests[] = {
    {"Firmware Revision", kIdFirmwareRevision, 0, InfoTarget::Value, PrinterValue::FirmwareRevision, true, 1},
    {"Hours Powered", 0, info::kHoursPowered, InfoTarget::Value, PrinterValue::HoursPowered, true, 2},
    {"Cut Paper Count", 0, info::kCutPaperCount, InfoTarget::Value, PrinterValue::CutPaperCount,
     true, 2},
    {"Installation Date", 0, info::kInstallationDate, InfoTarget::Value, PrinterValue::InstallationDate, false, 1},
    {"Failed Paper Cut", 0, info::kFailedPaperCut, InfoTarget::Value, PrinterValue::FailedPaperCut,
     false, 1},
    {"Line Printed", 0, info::kLinesPrinted, InfoTarget::Value, PrinterValue::LinesPrinted, false, 1},
    {"Serial Number", 0, info::kSerialNumber, InfoTarget::Value, PrinterValue::SerialNumber, true, 1},
    {"Language Model", 0, info::kLanguageModel, InfoTarget::Value, PrinterValue::LanguageModel,
     true, 1},
    {"Font ROM", kIdFontRom, 0, InfoTarget::Value, PrinterValue::FontRom, true, 1},
    {"Code Page", 0, info::kCodePage, InfoTarget::CodePage, PrinterValue::ModelName, true, 1},
    {"International Character Set", 0, info::kCharacterSet, InfoTarget::CharacterSet, PrinterValue::ModelName, true, 1},
    {"New 8x16 Font", 0, info::kNew8x16Font, InfoTarget::New8x16Font, PrinterValue::ModelName,
     true, 2},
};

}  // namespace

std::span<const InfoRequest> InfoRequests() { return kInfoRequests; }

Frame RequestFrame(const InfoRequest& request, LinkKind link) {
  return request.idLetter != 0 ? MakeIdQuery(request.idLetter, link) : MakeInfoQuery(request.infoByte);
}

std::string ReadLogLine(std::string_view name, std::string_view text) {
  std::string line = "Read ";
  line.append(name).append(" = ").append(text).append("\r\n");
  return line;
}

std::string BankLogLine(int bank, std::string_view text) {
  return ReadLogLine("Software Switch " + std::to_string(bank), text);
}

void ClearPrinterInformation(ReadPass& pass) {
  pass.shown.Tell(event::ValuesCleared{});
  pass.shown.Tell(event::LogCleared{});
}

void RecognizeModel(OperationState& state, std::string_view name) {
  if (const auto model = catalog::RecognizeModel(name)) {
    state.ModelKind = model->kind;
    if (model->setsHasBank6) state.HasBank6 = true;
  }
}

bool KeepAnswer(std::span<std::uint8_t> reply) {
  if (!reply.empty() && reply[0] == kReplyHeader) return true;
  std::fill(reply.begin(), reply.end(), std::uint8_t{0});
  return false;
}

void TakeModelNameAttempt(OperationState& state, const char* tag, int attempt, std::span<const std::uint8_t> reply,
                          std::string& name) {
  if (!reply.empty() && reply[0] == kReplyHeader) {
    name = ReplyText(reply);
    RecognizeModel(state, name);
  }
  char line[200];
  std::snprintf(line, sizeof line, "(%s)read model name failed cc=%d, tmp=%s", tag, attempt,
                reinterpret_cast<const char*>(reply.data()));
  state.TraceLine(line);
}

bool ShowRecognizedModelName(OperationState& state, ReadPass& pass, const std::string& name) {
  if (state.ModelKind == catalog::MODEL_NONE) {
    state.SetFailureReason(name.empty() ? std::string(kNothingAnswered)
                                        : "The printer answered with a model name this program does not know: \"" +
                                              catalog::TerminalSafe(name) + "\".");
    return false;
  }
  pass.shown.Tell(event::LogLine{ReadLogLine("Model Name", name)});
  pass.shown.Tell(event::ProgressStepped{});
  ShowModelName(pass, name);
  return true;
}

void ShowModelName(ReadPass& pass, const std::string& text) {
  pass.reading.values[PrinterValue::ModelName] = text;
  pass.shown.Tell(event::ValueRead{PrinterValue::ModelName, text});
}

void ShowInfoValue(ReadPass& pass, const InfoRequest& request, std::span<const std::uint8_t> reply, bool answered,
                   bool trailingBlank) {
  if (!answered || reply.empty() || reply[0] != kReplyHeader) return;
  const std::string text = ReplyText(reply);
  switch (request.target) {
    case InfoTarget::Value: {
      const std::string shown = trailingBlank ? text + " " : text;
      pass.reading.values[request.value] = shown;
      pass.shown.Tell(event::ValueRead{request.value, shown});
      break;
    }
    case InfoTarget::CodePage:
      pass.reading.language.codePage = links::LeadingNumber(text);
      pass.shown.Tell(event::CodePageRead{*pass.reading.language.codePage});
      break;
    case InfoTarget::CharacterSet:
      pass.reading.language.characterSet = links::LeadingNumber(text);
      pass.shown.Tell(event::CharacterSetRead{*pass.reading.language.characterSet});
      break;
    case InfoTarget::New8x16Font: {
      // The two bytes after the '_', NULs included; bytes not received, and
      // those after the reply's end (another reply's), count as NUL.
      std::string after(2, '\0');
      for (std::size_t i = 0; i < 2 && i + 1 < reply.size() && reply[i + 1] != 0; ++i) {
        after[i] = static_cast<char>(reply[i + 1]);
      }
      pass.reading.language.new8x16Font = after;
      pass.shown.Tell(event::New8x16FontRead{after});
      break;
    }
  }
}

ReadResult FailRead(OperationState& state) {
  ArmWatchdog(state);
  return ReadResult::Failed;
}

}  // namespace operations
