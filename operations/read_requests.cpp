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

// Where each information value is shown, and how the reads pace it.
struct ShownValue {
  Asked value;
  InfoTarget target;
  Field field;                // for InfoTarget::Field
  std::optional<Field> copy;  // the hidden duplicate that gets the same text
  bool stepsOnTcpAndSerial;
  int slowModelPauses;
};

constexpr ShownValue kShownValues[] = {
    {Asked::FirmwareRevision, InfoTarget::Field, Field::KRInfoFrwv, std::nullopt, true, 1},
    {Asked::HoursPowered, InfoTarget::Field, Field::KRInfoHoursPowered, std::nullopt, true, 2},
    {Asked::CutPaperCount, InfoTarget::Field, Field::KRInfoCutPaperCount, std::nullopt, true, 2},
    {Asked::InstallationDate, InfoTarget::Field, Field::KRInfoInstallationDate, std::nullopt, false, 1},
    {Asked::FailedPaperCut, InfoTarget::Field, Field::KRInfoFailedPaperCut, std::nullopt, false, 1},
    {Asked::LinesPrinted, InfoTarget::Field, Field::KRInfoLinePrinted, std::nullopt, false, 1},
    {Asked::SerialNumber, InfoTarget::Field, Field::KRInfoSerialNumber, std::nullopt, true, 1},
    {Asked::LanguageModel, InfoTarget::Field, Field::LanInfoLanModel, Field::AdLanModel, true, 1},
    {Asked::FontRom, InfoTarget::Field, Field::LanInfoFontRom, Field::AdFontRom, true, 1},
    {Asked::CodePage, InfoTarget::CodePage, Field::LanInfoCodePage, std::nullopt, true, 1},
    {Asked::CharacterSet, InfoTarget::CharacterSet, Field::LanInfoInternationalCharSet, std::nullopt, true, 1},
    {Asked::New8x16Font, InfoTarget::New8x16Font, Field::LanInfoNew8x16Font, std::nullopt, true, 2},
};

std::vector<InfoRequest> PlannedRequests() {
  std::vector<InfoRequest> requests;
  for (const protocol::InfoStep& step : protocol::InformationPlan()) {
    const auto shown = std::find_if(std::begin(kShownValues), std::end(kShownValues),
                                    [&](const ShownValue& s) { return s.value == step.value; });
    if (shown == std::end(kShownValues)) throw std::logic_error(std::string("no box shows ") + step.name);
    requests.push_back({step.value, step.name, shown->target, shown->field, shown->copy, shown->stepsOnTcpAndSerial,
                        shown->slowModelPauses});
  }
  return requests;
}

constexpr Field kInformationFields[] = {
    Field::KRInfoModelName,     Field::KRInfoFrwv,
    Field::KRInfoHoursPowered,  Field::KRInfoCutPaperCount,
    Field::KRInfoSerialNumber,  Field::KRInfoLinePrinted,
    Field::KRInfoInstallationDate, Field::KRInfoFailedPaperCut,
    Field::LanInfoLanModel,     Field::LanInfoFontRom,
    Field::LanInfoCodePage,     Field::LanInfoInternationalCharSet,
    Field::LanInfoPrintDensity, Field::LanInfoNew8x16Font,
    Field::LanInfoThai1n3Pass,  Field::AdLanModel,
    Field::AdFontRom,           Field::AdCodePage,
    Field::AdInternationalCharSet, Field::AdPrintDensity,
    Field::AdNew8x16Font,       Field::AdThai1n3Pass,
};
static_assert(std::size(kInformationFields) == kFieldCount);

}  // namespace

std::span<const InfoRequest> InfoRequests() {
  static const std::vector<InfoRequest> requests = PlannedRequests();
  return requests;
}

protocol::Frame RequestFrame(const InfoRequest& request, protocol::LinkKind link) {
  return protocol::MakeQuery({request.value}, link);
}

std::string ReadLogLine(std::string_view name, std::string_view text) {
  std::string line = "Read ";
  line.append(name).append(" = ").append(text).append("\r\n");
  return line;
}

std::string BankLogLine(int bank, std::string_view text) {
  return ReadLogLine("Software Switch " + std::to_string(bank), text);
}

void ClearPrinterInformation(WindowPort& shown) {
  for (Field field : kInformationFields) shown.SetFieldText(field, "");
  shown.ClearLog();
}

void RecognizeModel(OperationState& state, std::string_view name) {
  if (const auto model = catalog::RecognizeModel(name)) {
    state.ModelKind = model->kind;
    if (model->setsHasBank6) state.HasBank6 = true;
  }
}

void TakeModelNameAttempt(OperationState& state, const char* tag, int attempt, std::span<const std::uint8_t> reply,
                          std::string& name) {
  if (!reply.empty() && reply[0] == protocol::kReplyHeader) {
    name = protocol::ReplyText(reply);
    RecognizeModel(state, name);
  }
  char line[200];
  std::snprintf(line, sizeof line, "(%s)read model name failed cc=%d, tmp=%s", tag, attempt,
                reinterpret_cast<const char*>(reply.data()));
  state.TraceLine(line);
}

bool ShowRecognizedModelName(OperationState& state, WindowPort& port, const std::string& name) {
  if (state.ModelKind == catalog::MODEL_NONE) {
    state.SetFailureReason(name.empty() ? std::string(kNothingAnswered)
                                        : "The printer answered with a model name this program does not know: \"" +
                                              catalog::TerminalSafe(name) + "\".");
    return false;
  }
  port.AddLogLine(ReadLogLine("Model Name", name));
  port.StepProgress();
  port.SetFieldText(Field::KRInfoModelName, name);
  return true;
}

void ShowInfoValue(WindowPort& port, const InfoRequest& request, std::span<const std::uint8_t> reply,
                   bool answered, bool trailingBlank) {
  if (!answered || reply.empty() || reply[0] != protocol::kReplyHeader) return;
  const std::string text = protocol::ReplyText(reply);
  switch (request.target) {
    case InfoTarget::Field: {
      const std::string shown = trailingBlank ? text + " " : text;
      port.SetFieldText(request.field, shown);
      if (request.copy) port.SetFieldText(*request.copy, shown);
      break;
    }
    case InfoTarget::CodePage:
      port.ShowCodePage(protocol::LeadingNumber(text));
      break;
    case InfoTarget::CharacterSet:
      port.ShowInternationalCharSet(protocol::LeadingNumber(text));
      break;
    case InfoTarget::New8x16Font:
      port.ShowNew8x16Font(protocol::New8x16FontReply(reply));
      break;
  }
}

int FailRead(OperationState& state) {
  ArmWatchdog(state);
  return -1;
}

}  // namespace operations
