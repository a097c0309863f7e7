// swutil-cli diff: two settings files, compared as diff(1) compares texts.
#include "catalog/terminal_text.h"
#include "cli/commands.h"
#include "settings/difference_lines.h"
#include "cli/settings_file_input.h"
#include "cli/settings_shown.h"

namespace cli {

namespace {
// diff(1)'s statuses.
constexpr int kSame = 0;
constexpr int kDiffer = 1;
constexpr int kRefused = 2;
}  // namespace

int RunDiff(const Command& command, Terminal& terminal) {
  const auto first = LoadSettingsFile(command.files[0], terminal);
  const auto second = LoadSettingsFile(command.files[1], terminal);
  if (!first || !second) return kRefused;
  std::vector<std::string> lines;
  if (first->modelKind != second->modelKind) {
    lines.push_back("Model Kind  " + std::to_string(first->modelKind) + " -> " + std::to_string(second->modelKind));
  }
  const settings::Differences differences = settings::Compare(*first, *second);
  const auto labels = LabelsFor(static_cast<catalog::ModelKind>(first->modelKind), settings::BanksAfter(*first, *second));
  for (std::string& line : settings::DifferenceLines(differences, labels, *second)) lines.push_back(std::move(line));
  for (const std::string& line : lines) terminal.out << catalog::TerminalSafe(line) << '\n';
  return lines.empty() ? kSame : kDiffer;
}

}  // namespace cli
