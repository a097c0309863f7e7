// Settings files in the window: Save Settings... (Ctrl+S) keeps what the
// window shows; Load Settings... (Ctrl+O) puts a file's values into the
// window as if the user had clicked them. Nothing is written to the printer
// until the user presses Write Settings.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <string>
#include <vector>

#include "app/display_text.h"
#include "app/form2.h"
#include "app/radio_group.h"
#include "app/settings_file_chooser.h"
#include "catalog/caption_load.h"
#include "catalog/language_settings.h"
#include "protocol/bank_codec.h"
#include "settings/known_banks.h"
#include "settings/settings_file.h"
#include "settings/settings_io.h"

namespace app {

namespace {

void Warn(links::MessageSink& messages, const std::string& text) {
  messages.Show({text, "WARNING", links::MessageBox::Icon::Warning});
}

// A model name as a message shows it: a file's name may be of any length.
std::string ModelText(const std::string& name, int kind) {
  constexpr std::size_t kLongest = 40;
  const std::string shown = name.size() > kLongest ? name.substr(0, kLongest) + "..." : name;
  return "\"" + shown + "\" (model kind " + std::to_string(kind) + ")";
}

// The eight states of bank 1..6 among all 48.
protocol::BankSwitches BankOf(const catalog::SwitchStates& all, int bank) {
  protocol::BankSwitches states{};
  for (int sw = 1; sw <= catalog::kSwitchesPerBank; ++sw) {
    states[sw - 1] = all[static_cast<std::size_t>(catalog::SwitchIndex(bank, sw))];
  }
  return states;
}

}  // namespace

void TForm2::BuildSettingsFileActions() {
  settingsFileChooser_ = std::make_unique<DialogSettingsFileChooser>();
  const auto add = [this](const char* name, const char* text, QKeySequence keys, void (TForm2::*handler)()) {
    auto* action = new QAction(QString::fromLatin1(text), this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setEnabled(false);
    connect(action, &QAction::triggered, this, handler);
    addAction(action);  // the shortcut, and an entry of the window's context menu
    return action;
  };
  saveSettingsAction_ = add("ACT_SaveSettings", "&Save Settings...", QKeySequence::Save, &TForm2::SaveSettingsFile);
  loadSettingsAction_ = add("ACT_LoadSettings", "&Load Settings...", QKeySequence::Open, &TForm2::LoadSettingsFile);
  setContextMenuPolicy(Qt::ActionsContextMenu);
}

void TForm2::SetSettingsFileChooser(std::unique_ptr<SettingsFileChooser> chooser) {
  settingsFileChooser_ = std::move(chooser);
}

settings::PrinterSettings TForm2::ShownSettings() const {
  settings::PrinterSettings shown;
  shown.model = c_.TXT_KRInfoModelName->text().toStdString();
  shown.modelKind = state_->ModelKind;
  for (int bank = 1; bank <= catalog::kBankCount; ++bank) {
    protocol::BankSwitches states{};
    bool complete = true;
    for (int sw = 1; sw <= catalog::kSwitchesPerBank; ++sw) {
      states[sw - 1] = c_.RBG_SW[bank - 1][sw - 1]->ItemIndex();
      complete = complete && states[sw - 1] != catalog::kNoSelection;
    }
    const int value = protocol::EncodeBank(states);
    // A bank the read did not get shows all OFF, or what it showed before;
    // unless the user changed it since, that is no value of the printer's.
    const bool setByUser =
        printerValues_ && value != protocol::EncodeBank(BankOf(printerValues_->switches, bank));
    const settings::BankSeen seen{bank, state_->BankGot[bank - 1], state_->HasBank6, setByUser};
    if (complete && settings::BankKnown(settings::BankRecorder::Window, seen)) shown.banks[bank - 1] = value;
  }

  const int codePage = c_.CMB_SelectCodePage->currentIndex();
  if (codePage != catalog::kNoEntry) shown.language.codePage = catalog::CodePageNumberToWrite(codePage);
  shown.language.characterSet = catalog::CharacterSetToWrite(c_.CMB_InternationalCharSet->currentIndex(),
                                                             c_.CMB_InternationalCharSet->currentText().toStdString());
  const int font = c_.CMB_SelectNew18x16Font->currentIndex();
  if (font == catalog::kFontOnIndex || font == catalog::kFontOffIndex) {
    shown.language.new8x16Font = font == catalog::kFontOnIndex;
  }

  for (const QLineEdit* box : {c_.TXT_KRInfoFrwv, c_.TXT_KRInfoHoursPowered, c_.TXT_KRInfoLinePrinted,
                               c_.TXT_KRInfoSerialNumber, c_.TXT_KRInfoInstallationDate, c_.TXT_KRInfoCutPaperCount,
                               c_.TXT_KRInfoFailedPaperCut, c_.TXT_LanInfoLanModel, c_.TXT_LanInfoFontRom,
                               c_.TXT_LanInfoCodePage, c_.TXT_LanInfoInternationalCharSet,
                               c_.TXT_LanInfoNew8x16Font}) {
    shown.information.emplace_back(box->accessibleName().trimmed().toStdString(), box->text().toStdString());
  }
  return shown;
}

void TForm2::SaveSettingsFile() {
  if (!saveSettingsAction_->isEnabled()) return;
  const auto path = settingsFileChooser_->SavePath(this, SuggestedSettingsFileName());
  if (!path) return;
  settings::PrinterSettings shown = ShownSettings();
  shown.savedAt = settings::NowRfc3339Utc();
  try {
    settings::WriteFileAtomically(*path, settings::FormatSettingsFile(shown));
  } catch (const settings::FileError& e) {
    Warn(messages_, std::string("The settings were not saved: ") + e.what());
    return;
  }
  emit StatusMessage(QStringLiteral("Saved to ") + QString::fromStdString(path->string()));
}

void TForm2::LoadSettingsFile() {
  if (!loadSettingsAction_->isEnabled()) return;
  const auto path = settingsFileChooser_->LoadPath(this);
  if (!path) return;
  const std::optional<settings::PrinterSettings> read = ReadSettingsFile(*path, "The settings file was not loaded: ");
  if (!read) return;
  const settings::PrinterSettings& file = *read;
  if (const std::string fault = SettingsLoadFault(file); !fault.empty()) {
    Warn(messages_, "The settings file was not loaded: " + fault);
    return;
  }
  ApplyLoadedSettings(file);
  emit StatusMessage(QStringLiteral("Loaded ") + QString::fromStdString(path->string()));
}

std::optional<settings::PrinterSettings> TForm2::ReadSettingsFile(const std::filesystem::path& path,
                                                                  const std::string& refusal) {
  try {
    return settings::ParseSettingsFile(settings::ReadSettingsText(path));
  } catch (const settings::FileError& e) {
    Warn(messages_, refusal + e.what());
  } catch (const settings::ParseError& e) {
    Warn(messages_, refusal + path.string() + ": " + e.what());
  }
  return std::nullopt;
}

std::string TForm2::SettingsLoadFault(const settings::PrinterSettings& file) const {
  const int kind = state_->ModelKind;
  if (file.modelKind != kind) {
    return "it is for " + ModelText(file.model, file.modelKind) + ", the printer is " +
           ModelText(c_.TXT_KRInfoModelName->text().toStdString(), kind) + ".";
  }
  if (const std::string fault = settings::LanguageOffTheLists(file.language); !fault.empty()) return fault + ".";
  return {};
}

void TForm2::ApplyLoadedSettings(const settings::PrinterSettings& file) {
  std::vector<int> skipped;
  for (int bank = 1; bank <= catalog::kBankCount; ++bank) {
    const auto& value = file.banks[bank - 1];
    if (!value) continue;
    // The read did not get this bank: what the printer holds is unknown, and
    // writing it is not the user's own choice; its switches stay as they are.
    if (!state_->BankGot[bank - 1]) {
      skipped.push_back(bank);
      continue;
    }
    for (int sw = 1; sw <= catalog::kSwitchesPerBank; ++sw) {
      const int wanted = protocol::SwitchOfBank(*value, sw);
      RadioGroup* group = c_.RBG_SW[bank - 1][sw - 1];
      // The group raises its click, which updates the labels, the combined
      // settings and the density box.
      if (group->ItemIndex() != wanted) group->SetItemIndex(wanted);
    }
  }

  const settings::Language& language = file.language;
  if (language.codePage && catalog::CodePageEntry(*language.codePage) != c_.CMB_SelectCodePage->currentIndex()) {
    // As the user's choice: the name follows, and so does the character set,
    // unless the file gives none, which leaves it as it was.
    const int charSet = c_.CMB_InternationalCharSet->currentIndex();
    const QString charSetText = c_.CMB_InternationalCharSet->currentText();
    c_.CMB_SelectCodePage->setCurrentIndex(catalog::CodePageEntry(*language.codePage));
    CMB_SelectCodePageChange();
    if (!language.characterSet) {
      c_.CMB_InternationalCharSet->setCurrentIndex(charSet);
      c_.CMB_InternationalCharSet->setEditText(charSetText);
    }
  }
  if (language.characterSet) ShowInternationalCharSet(*language.characterSet);
  if (language.new8x16Font) {
    c_.CMB_SelectNew18x16Font->setCurrentIndex(*language.new8x16Font ? catalog::kFontOnIndex : catalog::kFontOffIndex);
  }
  // The boxes a read fills from the switches follow the loaded switches.
  const catalog::SwitchStates states = SwitchStates();
  if (auto density = catalog::LoadedPrintDensity(state_->ModelKind, states)) {
    c_.TXT_LanInfoPrintDensity->setText(DisplayText(*density));
  }
  if (auto thaiPass = catalog::LoadedThaiPass(state_->ModelKind, states)) {
    c_.TXT_LanInfoThai1n3Pass->setText(DisplayText(*thaiPass));
  }
  FocusFirstSwitch();

  if (!skipped.empty()) {
    std::string banks;
    for (int bank : skipped) banks += (banks.empty() ? "SW" : ", SW") + std::to_string(bank);
    messages_.Show({"Loaded. The read did not get " + banks +
                        " from the printer, so the file's value for it was not loaded and will not be written.",
                    "INFORMATION", links::MessageBox::Icon::Information});
  }
}

}  // namespace app
