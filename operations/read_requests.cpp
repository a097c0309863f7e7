#include "operations/read_requests.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "catalog/model_catalog.h"
#include "catalog/terminal_text.h"
#include "protocol/leading_number.h"
#include "protocol/replies.h"
#include "operations/watchdog.h"

namespace operations {

namespace {

using protocol::Asked;

// Where each information value goes, and how the reads pace it.
struct ShownValue {
  Asked asked;
  InfoTarget target;
  PrinterValue value;  // for InfoTarget::Value
  bool stepsOnTcpAndSerial;
  int slowModelPauses;
};

constexpr ShownValue kShownValues[] = {
    {Asked::FirmwareRevision, InfoTarget::Value, PrinterValue::FirmwareRevision, true, 1},
    {Asked::HoursPowered, InfoTarget::Value, PrinterValue::HoursPowered, true, 2},
    {Asked::CutPaperCount, InfoTarget::Value, PrinterValue::CutPaperCount, true, 2},
    {Asked::InstallationDate, InfoTarget::Value, PrinterValue::InstallationDate, false, 1},
    {Asked::FailedPaperCut, InfoTarget::Value, PrinterValue::FailedPaperCut, false, 1},
    {Asked::LinesPrinted, InfoTarget::Value, PrinterValue::LinesPrinted, false, 1},
    {Asked::SerialNumber, InfoTarget::Value, PrinterValue::SerialNumber, true, 1},
    {Asked::LanguageModel, InfoTarget::Value, PrinterValue::LanguageModel, true, 1},
    {Asked::FontRom, InfoTarget::Value, PrinterValue::FontRom, true, 1},
    {Asked::CodePage, InfoTarget::CodePage, PrinterValue::ModelName, true, 1},
    {Asked::CharacterSet, InfoTarget::CharacterSet, PrinterValue::ModelName, true, 1},
    {Asked::New8x16Font, InfoTarget::New8x16Font, PrinterValue::ModelName, true, 2},
};

std::vector<InfoRequest> PlannedRequests() {
  std::vector<InfoRequest> requests;
  for (const protocol::InfoStep& step : protocol::InformationPlan()) {
    const auto shown = std::find_if(std::begin(kShownValues), std::end(kShownValues),
                                    [&](const ShownValue& s) { return s.asked == step.value; });
    if (shown == std::end(kShownValues)) throw std::logic_error(std::string("nothing takes ") + step.name);
    requests.push_back(
        {step.value, step.name, shown->target, shown->value, shown->stepsOnTcpAndSerial, shown->slowModelPauses});
  }
  return requests;
}

}  // namespace

std::span<const InfoRequest> InfoRequests() {
  static const std::vector<InfoRequest> requests = PlannedRequests();
  return requests;
}

protocol::Frame RequestFrame(const InfoRequest& request, protocol::LinkKind link) {
  return protocol::MakeQuery({request.asked}, link);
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

void RecognizeModel(ReadResults& read, std::string_view name) {
  if (const auto model = catalog::RecognizeModel(name)) {
    read.ModelKind = model->kind;
    if (model->setsHasBank6) read.HasBank6 = true;
  }
}

void TraceModelNameAttempt(OperationState& state, const char* tag, int attempt, std::span<const std::uint8_t> reply) {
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
  if (!answered || reply.empty() || reply[0] != protocol::kReplyHeader) return;
  const std::string text = protocol::ReplyText(reply);
  switch (request.target) {
    case InfoTarget::Value: {
      const std::string shown = trailingBlank ? text + " " : text;
      pass.reading.values[request.value] = shown;
      pass.shown.Tell(event::ValueRead{request.value, shown});
      break;
    }
    case InfoTarget::CodePage:
      pass.reading.language.codePage = protocol::LeadingNumber(text);
      pass.shown.Tell(event::CodePageRead{*pass.reading.language.codePage});
      break;
    case InfoTarget::CharacterSet:
      pass.reading.language.characterSet = protocol::LeadingNumber(text);
      pass.shown.Tell(event::CharacterSetRead{*pass.reading.language.characterSet});
      break;
    case InfoTarget::New8x16Font: {
      const std::string after = protocol::New8x16FontReply(reply);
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
