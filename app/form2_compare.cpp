// File > Compare with Settings File...: what differs between the window and
// a settings file, listed as `swutil-cli diff` lists it, the window left as
// it is.
#include <string>
#include <vector>

#include "app/form2.h"
#include "app/settings_file_chooser.h"
#include "catalog/caption_display.h"
#include "catalog/caption_load.h"
#include "protocol/bank_codec.h"
#include "settings/difference_lines.h"
#include "settings/settings_diff.h"
#include "settings/settings_file.h"

namespace app {

namespace {

// The labels the window's model would show with the banks after the change.
std::array<std::string, catalog::kSwitchCount> LabelsAfter(int kind, const std::array<std::optional<int>, 6>& banks) {
  catalog::SwitchStates states = catalog::NoSelections();
  for (int bank = 1; bank <= catalog::kBankCount; ++bank) {
    const auto& value = banks[static_cast<std::size_t>(bank - 1)];
    if (!value) continue;
    for (int sw = 1; sw <= catalog::kSwitchesPerBank; ++sw) {
      states[static_cast<std::size_t>(catalog::SwitchIndex(bank, sw))] = protocol::SwitchOfBank(*value, sw);
    }
  }
  const catalog::CaptionLoad load = catalog::LoadSwitchCaptions(static_cast<catalog::ModelKind>(kind), states);
  std::array<std::string, catalog::kSwitchCount> labels;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (load.panel.labels[i]) labels[i] = catalog::CaptionDisplayText(*load.panel.labels[i]);
  }
  return labels;
}

}  // namespace

std::vector<std::string> TForm2::DifferencesFrom(const settings::PrinterSettings& file) const {
  const settings::PrinterSettings shown = ShownSettings();
  const settings::Differences differences = settings::Compare(shown, file);
  return settings::DifferenceLines(differences, LabelsAfter(shown.modelKind, settings::BanksAfter(shown, file)), file);
}

void TForm2::CompareWithSettingsFile() {
  if (!saveSettingsAction_->isEnabled()) return;
  const auto path = settingsFileChooser_->LoadPath(this);
  if (!path) return;
  const std::optional<settings::PrinterSettings> file = ReadSettingsFile(*path, "The settings file was not compared: ");
  if (!file) return;
  std::string text = "Compared with " + path->string() + "\n";
  if (file->modelKind != state_->ModelKind) {
    text += "The file is for " + file->model + ", the window shows " + c_.TXT_KRInfoModelName->text().toStdString() +
            "; the labels are those of the window's model.\n";
  }
  const std::vector<std::string> lines = DifferencesFrom(*file);
  if (lines.empty()) text += "\nThe window shows what the file holds.";
  for (const std::string& line : lines) text += "\n" + line;
  messages_.Show({text, "Compare with Settings File", links::MessageBox::Icon::Information});
  emit StatusMessage(lines.empty() ? QStringLiteral("The window matches ") + QString::fromStdString(path->string())
                                   : QStringLiteral("%1 differences from ").arg(lines.size()) +
                                         QString::fromStdString(path->string()));
}

}  // namespace app
