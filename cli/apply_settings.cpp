// swutil-cli restore and write: read, list what differs, write it through
// the window's write, read back and compare.
#include <string>

#include "catalog/terminal_text.h"
#include "cli/active_session.h"
#include "cli/command_json.h"
#include "cli/commands.h"
#include "cli/differences_json.h"
#include "settings/difference_lines.h"
#include "cli/settings_comparison.h"
#include "cli/settings_file_input.h"
#include "cli/settings_shown.h"
#include "cli/stop_signals.h"
#include "protocol/bank_codec.h"
#include "protocol/frame_names.h"

namespace cli {

namespace {

constexpr int kBank6 = 6;
constexpr auto kBank6Index = static_cast<std::size_t>(kBank6 - 1);

void PrintLines(std::ostream& stream, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) stream << catalog::TerminalSafe(line) << '\n';
}

// How `current` differs from `wanted`, as lines or as JSON, each switch
// with its label after the change.
class SettingsChange {
 public:
  SettingsChange(const settings::PrinterSettings& current, const settings::PrinterSettings& wanted)
      : wanted_(wanted),
        differences_(settings::Compare(current, wanted)),
        labels_(LabelsFor(static_cast<catalog::ModelKind>(current.modelKind), settings::BanksAfter(current, wanted))) {}
  bool None() const { return differences_.empty(); }
  std::vector<std::string> Lines() const { return settings::DifferenceLines(differences_, labels_, wanted_); }
  json_doc::Json AsJson() const { return DifferencesJson(differences_, labels_, wanted_); }

 private:
  const settings::PrinterSettings& wanted_;
  settings::Differences differences_;
  std::array<std::string, catalog::kSwitchCount> labels_;
};

// "SW3, Code Page": names of values, as the messages list them.
std::string Joined(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
  return joined;
}

// A write that did not end well: what went out, what did not.
void ReportFramesSent(const Session& session, Terminal& terminal) {
  std::vector<std::string> sent, failed;
  for (const Session::SentFrame& frame : session.WriteFrames()) {
    (frame.sent ? sent : failed).push_back(protocol::FrameName(frame.frame));
  }
  Complain(terminal, "frames sent: " + (sent.empty() ? std::string("none") : Joined(sent)));
  if (!failed.empty()) Complain(terminal, "frames that did not go out: " + Joined(failed));
}

// What a write stopped on the way left on the printer: "stopped after
// writing code page 17, SW3 = 60; lock sent".
std::string StoppedWriteText(const std::vector<Session::SentFrame>& frames) {
  std::vector<std::string> written;
  bool unlocked = false, locked = false;
  for (const Session::SentFrame& frame : frames) {
    const std::string name = protocol::FrameName(frame.frame);
    if (name == "unlock") {
      unlocked = unlocked || frame.sent;
    } else if (name == "lock") {
      locked = frame.sent;
    } else if (frame.sent) {
      written.push_back(name);
    }
  }
  if (!unlocked) return "stopped before the write began; nothing was written";
  return "stopped after writing " + (written.empty() ? std::string("nothing") : Joined(written)) +
         (locked ? "; lock sent" : "; the lock did not reach the printer");
}

// The values `wanted` has that a read-back did not get ("SW3", "Code Page"):
// whether they took is unknown, which is not the same as not taken.
std::vector<std::string> MissingValues(const settings::PrinterSettings& after, const settings::PrinterSettings& wanted) {
  std::vector<std::string> missing;
  for (std::size_t i = 0; i < after.banks.size(); ++i) {
    if (wanted.banks[i] && !after.banks[i]) missing.push_back("SW" + std::to_string(i + 1));
  }
  if (wanted.language.codePage && !after.language.codePage) missing.emplace_back("Code Page");
  if (wanted.language.characterSet && !after.language.characterSet) missing.emplace_back("International Character Set");
  if (wanted.language.new8x16Font && !after.language.new8x16Font) missing.emplace_back("New 8x16 Font");
  return missing;
}

// The values a write plan sends.
std::vector<std::string> PlannedValues(const settings::WritePlan& plan) {
  settings::PrinterSettings planned;
  planned.banks = plan.banks;
  planned.language = plan.language;
  return MissingValues(settings::PrinterSettings{}, planned);
}

// What `verify` holds when the read-back could not show every value written.
json_doc::Json Unverified(const std::vector<std::string>& names, json_doc::Json differences = json_doc::Json::array()) {
  return {{"matches", false}, {"differences", std::move(differences)}, {"unverified", names}};
}

// The serial number a read got; empty when the printer did not tell it.
std::string SerialNumber(const settings::PrinterSettings& settings) {
  for (const auto& [name, value] : settings.information) {
    if (name == "Serial Number") return value;
  }
  return {};
}

// The same model name and kind, and the same serial number when the first
// read got one.
bool SamePrinter(const settings::PrinterSettings& first, const settings::PrinterSettings& again) {
  const std::string serial = SerialNumber(first);
  return again.model == first.model && again.modelKind == first.modelKind &&
         (serial.empty() || SerialNumber(again) == serial);
}

// A value read in quotes, without the blank the device-handle read shows
// after it.
std::string Quoted(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return "\"" + text + "\"";
}

// "\"KR-4500\" serial number \"A0012345\"", or the name alone when the
// printer told no serial number.
std::string PrinterName(const settings::PrinterSettings& settings) {
  const std::string serial = SerialNumber(settings);
  return Quoted(settings.model) + (serial.empty() ? std::string() : " serial number " + Quoted(serial));
}

// Turns the printer `session` has read (`current`) into `wanted`; with
// --json the document takes what the text would tell.
int Apply(Session& session, Terminal& terminal, const settings::PrinterSettings& current,
          const settings::PrinterSettings& wanted, const Command& command, CommandDocument& document) {
  const bool text = !command.read.json;
  const SettingsChange change(current, wanted);
  document.differences = change.AsJson();
  if (change.None()) {
    if (text) terminal.out << "already matches\n";
    return kStatusOk;
  }
  if (text) PrintLines(terminal.out, change.Lines());

  // A dry run ends as the write would up to its first frame.
  const settings::WritePlan plan = settings::PlanWrite(current, wanted);
  ApplyPlan(session, plan);
  if (const std::string unknown = UnknownLanguageToSend(session.Choice().lists); !unknown.empty()) {
    Complain(terminal, "the printer did not tell its " + unknown +
                           ", and a write would send one nobody asked for; nothing was written");
    return kStatusFailed;
  }
  if (command.dryRun) return kStatusOk;
  // The printer must still be the one read: checked again right before the unlock.
  session.State().ModelBeforeWrite = current.model;
  terminal.reportsStop = true;
  const bool wrote = session.Write();
  terminal.reportsStop = false;
  document.TakeFrames(session);
  if (const int signal = StopSignalOf(terminal)) {
    Complain(terminal, StoppedWriteText(session.WriteFrames()));
    return StopSignals::ExitStatus(signal);
  }
  if (!wrote) {
    ReportFramesSent(session, terminal);
    return kStatusFailed;
  }
  // Nothing is verified that was not read back, attributed and equal.
  if (!session.Read()) {
    const std::vector<std::string> written = PlannedValues(plan);
    document.verify = Unverified(written);
    Complain(terminal, "the write went out, but it cannot be verified: the printer could not be read back (" +
                           Joined(written) + " not verified)");
    return kStatusFailed;
  }
  const settings::PrinterSettings after = SettingsShown(session);
  // Another printer may have taken the address or the line since the first
  // read: its values say nothing of the write.
  if (!SamePrinter(current, after)) {
    Complain(terminal, "the write went out, but the printer read back is not the one read before: it is " +
                           PrinterName(after) + ", the one written to was " + PrinterName(current) +
                           "; nothing was verified");
    return kStatusFailed;
  }
  const SettingsChange left(after, wanted);
  const std::vector<std::string> missing = MissingValues(after, wanted);
  document.verify = Unverified(missing, left.AsJson());
  document.verify["matches"] = left.None() && missing.empty();
  if (!missing.empty()) {
    Complain(terminal, "the write went out, but the read-back got no value for " + Joined(missing) +
                           ", so it cannot be verified");
    return kStatusFailed;
  }
  if (!left.None()) {
    Complain(terminal, "the printer did not take:");
    PrintLines(terminal.err, left.Lines());
    return kStatusNotTaken;
  }
  if (text) terminal.out << "written and verified\n";
  return kStatusOk;
}

settings::PrinterSettings WithChanges(settings::PrinterSettings wanted, const Command& command) {
  for (const SwitchSetting& s : command.switches) {
    auto& bank = wanted.banks[static_cast<std::size_t>(s.bank - 1)];
    bank = protocol::WithSwitch(*bank, s.switchNo, s.on);
  }
  const LanguageChanges& language = command.language;
  if (language.codePage) wanted.language.codePage = language.codePage;
  if (language.characterSet) wanted.language.characterSet = language.characterSet;
  if (language.new8x16Font) wanted.language.new8x16Font = language.new8x16Font;
  return wanted;
}

}  // namespace

int RunRestore(const Command& command, Terminal& terminal) {
  return RunWithDocument(command, terminal, "restore", [&](CommandDocument& document) {
    const std::filesystem::path& file = command.files.front();
    const auto wanted = LoadSettingsFile(file, terminal);
    if (!wanted) return kStatusUsage;
    ActiveSession active(terminal, command.read);
    Session& session = active.session;
    if (!session.Read()) return kStatusFailed;
    document.TakePrinter(session.Reading());
    const settings::PrinterSettings current = SettingsShown(session);
    if (wanted->modelKind != current.modelKind) {
      Complain(terminal, OtherModelText(file, *wanted, current) + "; nothing was written");
      return kStatusWrongModel;
    }
    settings::PrinterSettings toWrite = *wanted;
    // A file may carry a bank 6 value for a model that has no sixth bank: the
    // write never sends it and the read-back never gets it.
    if (toWrite.banks[kBank6Index] && !session.Reading().hasBank6) {
      Complain(terminal, Bank6IgnoredNote(file));
      toWrite.banks[kBank6Index].reset();
    }
    return Apply(session, terminal, current, toWrite, command, document);
  });
}

int RunWrite(const Command& command, Terminal& terminal) {
  return RunWithDocument(command, terminal, "write", [&](CommandDocument& document) {
    ActiveSession active(terminal, command.read);
    Session& session = active.session;
    if (!session.Read()) return kStatusFailed;
    document.TakePrinter(session.Reading());
    const settings::PrinterSettings current = SettingsShown(session);
    for (const SwitchSetting& s : command.switches) {
      if (s.bank == kBank6 && !session.Reading().hasBank6) {
        Complain(terminal,
                 "the printer's model " + Quoted(current.model) + " has no sixth bank (SW6); nothing was written");
        return kStatusFailed;
      }
      if (!current.banks[static_cast<std::size_t>(s.bank - 1)]) {
        Complain(terminal, "SW" + std::to_string(s.bank) +
                               " was not read from the printer, so its other seven switches are unknown; "
                               "nothing was written");
        return kStatusFailed;
      }
    }
    return Apply(session, terminal, current, WithChanges(current, command), command, document);
  });
}

}  // namespace cli
