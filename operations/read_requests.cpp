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
    {"Firmware Revision", kIdFirmwareRevision, 0, InfoTarget::Field, Field::KRInfoFrwv, std::nullopt, true, 1},
    {"Hours Powered", 0, info::kHoursPowered, InfoTarget::Field, Field::KRInfoHoursPowered, std::nullopt, true, 2},
    {"Cut Paper Count", 0, info::kCutPaperCount, InfoTarget::Field, Field::KRInfoCutPaperCount, std::nullopt,
     true, 2},
    {"Installation Date", 0, info::kInstallationDate, InfoTarget::Field, Field::KRInfoInstallationDate,
     std::nullopt, false, 1},
    {"Failed Paper Cut", 0, info::kFailedPaperCut, InfoTarget::Field, Field::KRInfoFailedPaperCut, std::nullopt,
     false, 1},
    {"Line Printed", 0, info::kLinesPrinted, InfoTarget::Field, Field::KRInfoLinePrinted, std::nullopt, false, 1},
    {"Serial Number", 0, info::kSerialNumber, InfoTarget::Field, Field::KRInfoSerialNumber, std::nullopt, true, 1},
    {"Language Model", 0, info::kLanguageModel, InfoTarget::Field, Field::LanInfoLanModel, Field::AdLanModel,
     true, 1},
    {"Font ROM", kIdFontRom, 0, InfoTarget::Field, Field::LanInfoFontRom, Field::AdFontRom, true, 1},
    {"Code Page", 0, info::kCodePage, InfoTarget::CodePage, Field::LanInfoCodePage, std::nullopt, true, 1},
    {"International Character Set", 0, info::kCharacterSet, InfoTarget::CharacterSet,
     Field::LanInfoInternationalCharSet, std::nullopt, true, 1},
    {"New 8x16 Font", 0, info::kNew8x16Font, InfoTarget::New8x16Font, Field::LanInfoNew8x16Font, std::nullopt,
     true, 2},
};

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

void ClearPrinterInformation(WindowPort& shown) {
  for (Field field : kInformationFields) shown.SetFieldText(field, "");
  shown.ClearLog();
}

void RecognizeModel(ReadResults& read, std::string_view name) {
  if (const auto model = catalog::RecognizeModel(name)) {
    read.ModelKind = model->kind;
    if (model->setsHasBank6) read.HasBank6 = true;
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
  if (!answered || reply.empty() || reply[0] != kReplyHeader) return;
  const std::string text = ReplyText(reply);
  switch (request.target) {
    case InfoTarget::Field: {
      const std::string shown = trailingBlank ? text + " " : text;
      port.SetFieldText(request.field, shown);
      if (request.copy) port.SetFieldText(*request.copy, shown);
      break;
    }
    case InfoTarget::CodePage:
      port.ShowCodePage(links::LeadingNumber(text));
      break;
    case InfoTarget::CharacterSet:
      port.ShowInternationalCharSet(links::LeadingNumber(text));
      break;
    case InfoTarget::New8x16Font: {
      // The two bytes after the '_', NULs included; bytes not received, and
      // those after the reply's end (another reply's), count as NUL.
      std::string after(2, '\0');
      for (std::size_t i = 0; i < 2 && i + 1 < reply.size() && reply[i + 1] != 0; ++i) {
        after[i] = static_cast<char>(reply[i + 1]);
      }
      port.ShowNew8x16Font(after);
      break;
    }
  }
}

int FailRead(OperationState& state) {
  ArmWatchdog(state);
  return -1;
}

}  // namespace operations
