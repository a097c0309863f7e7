// swutil-cli check: whether the printer still has a settings file's
// settings. Reads, compares as restore --dry-run does, writes nothing.
#include <sstream>

#include "catalog/model_catalog.h"
#include "catalog/terminal_text.h"
#include "cli/active_session.h"
#include "cli/commands.h"
#include "cli/error_capture.h"
#include "cli/settings_comparison.h"
#include "cli/settings_file_input.h"
#include "cli/settings_shown.h"

namespace cli {

namespace {

using json_doc::Json;

// What the check found, for its JSON document.
struct CheckResult {
  int status = kStatusOk;
  std::optional<settings::PrinterSettings> read;  // the printer as read, when it was
  Json differences;                               // null when not compared
};

std::string SerialNumberOf(const settings::PrinterSettings& settings) {
  for (const auto& [name, value] : settings.information) {
    if (name == "Serial Number") return value.substr(0, value.find_last_not_of(' ') + 1);
  }
  return {};
}

// The document the commands that compare, write or print give per printer;
// check writes nothing, so `written`, `notWritten` and `verify` are null.
Json CheckDocument(const CheckResult& result, const std::string& message) {
  Json json;
  json["command"] = "check";
  json["ok"] = result.status == kStatusOk;
  json["status"] = result.status;
  json["message"] = result.status == kStatusOk || message.empty() ? Json() : Json(message);
  const settings::PrinterSettings* read = result.read ? &*result.read : nullptr;
  json["model"] = read ? Json(read->model) : Json();
  const bool known = read && catalog::FindModel(static_cast<catalog::ModelKind>(read->modelKind)) != nullptr;
  json["modelKind"] = known ? Json(read->modelKind) : Json();
  const std::string serial = read ? SerialNumberOf(*read) : std::string();
  json["serialNumber"] = serial.empty() ? Json() : Json(serial);
  json["differences"] = result.differences;
  json["written"] = nullptr;
  json["notWritten"] = nullptr;
  json["verify"] = nullptr;
  return json;
}

CheckResult CheckPrinter(const Command& command, Terminal& terminal, std::ostream& out) {
  const std::filesystem::path& file = command.files.front();
  CheckResult result;
  const auto wanted = LoadSettingsFile(file, terminal);
  if (!wanted) {
    result.status = kStatusUsage;
    return result;
  }
  ActiveSession active(terminal, command.read);
  Session& session = active.session;
  if (!session.Read()) {
    result.status = kStatusFailed;
    return result;
  }
  result.read = SettingsShown(session);
  const SettingsComparison comparison = CompareWithFile(*result.read, session.Reading().hasBank6, *wanted, file);
  if (comparison.bank6Ignored) Complain(terminal, Bank6IgnoredNote(file));
  switch (comparison.result) {
    case SettingsComparison::Result::OtherModel:
      Complain(terminal, comparison.otherModel);
      result.status = kStatusWrongModel;
      return result;
    case SettingsComparison::Result::Matches:
      out << "already matches\n";
      break;
    case SettingsComparison::Result::Differs:
      for (const std::string& line : comparison.lines) out << catalog::TerminalSafe(line) << '\n';
      Complain(terminal, "the printer differs from " + file.string() + " in " + std::to_string(comparison.lines.size()) +
                             (comparison.lines.size() == 1 ? " value" : " values"));
      result.status = kStatusDiffers;
      break;
  }
  result.differences = comparison.differences;
  return result;
}

}  // namespace

int RunCheck(const Command& command, Terminal& terminal) {
  if (!command.read.json) return CheckPrinter(command, terminal, terminal.out).status;
  // The document alone goes to standard output; its message is the last
  // line written on standard error.
  const ErrorCapture capture(terminal);
  std::ostringstream text;
  const CheckResult result = CheckPrinter(command, terminal, text);
  terminal.out << json_doc::LayOut(CheckDocument(result, capture.LastLine()), {"differences"}, true);
  return result.status;
}

}  // namespace cli
