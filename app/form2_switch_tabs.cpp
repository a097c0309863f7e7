// The six switch tabs: per switch a radio group "ON"/"OFF" and, in a
// "Definition" box beside it, the label saying what its state means on the
// connected model, kept right by the catalog's switch panel.
#include <QComboBox>
#include <QGroupBox>
#include <QSignalBlocker>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "app/display_text.h"
#include "app/form2.h"
#include "app/form_builders.h"
#include "app/radio_group.h"
#include "catalog/caption_load.h"
#include "catalog/switch_panel.h"

namespace app {

namespace {

constexpr int kRowTops[8] = {0, 47, 94, 141, 189, 236, 283, 331};

// A screen reader speaks a switch button's name ("SW1-1 ON") and then what
// the switch means now ("Baud Rate - 38400"), and what it would mean in the
// other position ("OFF: Baud Rate - 9600"); the tooltip says the same.
void DescribeSwitch(RadioGroup* group, const QString& meaning, const QString& otherMeaning = {}) {
  QString description = meaning;
  const int state = group->ItemIndex();
  if (!otherMeaning.isEmpty() && (state == catalog::kStateOn || state == catalog::kStateOff)) {
    description += (state == catalog::kStateOn ? "; OFF: " : "; ON: ") + otherMeaning;
  }
  for (int item = 0; item < group->Count(); ++item) {
    group->Button(item)->setAccessibleDescription(description);
    group->Button(item)->setToolTip(description);
  }
}

}  // namespace

void TForm2::BuildSwitchTab(QWidget* page, int bank) {
  for (int sw = 1; sw <= 8; ++sw) {
    const int top = kRowTops[sw - 1];
    const QString id = QStringLiteral("%1_%2").arg(bank).arg(sw);
    const QString title = QStringLiteral("SW%1-%2").arg(bank).arg(sw);

    auto* group = new RadioGroup(title, {QStringLiteral("ON"), QStringLiteral("OFF")}, 2, page);
    group->setObjectName(QStringLiteral("RBG_SW") + id);
    group->setGeometry(16, top, 121, 41);

    auto* definition = new QGroupBox(QStringLiteral("Definition"), page);
    definition->setObjectName(QStringLiteral("GB_SW") + id + QStringLiteral("Definition"));
    definition->setGeometry(144, top, 625, 41);
    // The box names the context; the label keeps its text as its name, so a
    // screen reader speaks what the switch means now.
    definition->setAccessibleName(title + QStringLiteral(" Definition"));
    auto* label = new QLabel(QStringLiteral("NULL"), definition);
    label->setObjectName(QStringLiteral("TXT_SW") + id + QStringLiteral("info"));
    label->setGeometry(16, 18, 600, 20);

    DescribeSwitch(group, label->text());
    c_.RBG_SW[bank - 1][sw - 1] = group;
    c_.TXT_SWinfo[bank - 1][sw - 1] = label;
    connect(group, &RadioGroup::Click, this, [this, bank, sw] { RBG_SWClick(bank, sw); });
  }
}

catalog::SwitchStates TForm2::SwitchStates() const {
  catalog::SwitchStates states = catalog::NoSelections();
  for (int index = 0; index < catalog::kSwitchCount; ++index) {
    states[static_cast<size_t>(index)] =
        c_.RBG_SW[catalog::BankOf(index) - 1][catalog::SwitchOf(index) - 1]->ItemIndex();
  }
  return states;
}

void TForm2::RBG_SWClick(int bank, int sw) {
  ApplyPanelUpdate(catalog::SwitchClicked(state_->ModelKind, state_->SwitchCaptionTable, SwitchStates(), bank, sw));
  UpdateChangeMarks();
}

void TForm2::ApplyPanelUpdate(const catalog::PanelUpdate& update) {
  for (int index = 0; index < catalog::kSwitchCount; ++index) {
    const std::optional<std::string>& text = update.labels[static_cast<size_t>(index)];
    if (!text) continue;
    const int bank = catalog::BankOf(index);
    const int sw = catalog::SwitchOf(index);
    c_.TXT_SWinfo[bank - 1][sw - 1]->setText(DisplayText(*text));
  }
  DescribeBothPositions(update);
  if (update.printDensity) c_.TXT_LanInfoPrintDensity->setText(DisplayText(*update.printDensity));
}

// After a failed read the switches and language lists would show another
// printer's values beside this one's model name: they go back to how the
// window starts, and nothing stays marked or writable for them.
void TForm2::ClearShownSettings() {
  for (int bank = 1; bank <= catalog::kBankCount; ++bank) {
    for (int sw = 1; sw <= catalog::kSwitchesPerBank; ++sw) {
      RadioGroup* group = c_.RBG_SW[bank - 1][sw - 1];
      {
        const QSignalBlocker quiet(group);
        group->SetItemIndex(-1);
      }
      c_.TXT_SWinfo[bank - 1][sw - 1]->setText(QStringLiteral("NULL"));
      DescribeSwitch(group, c_.TXT_SWinfo[bank - 1][sw - 1]->text());
    }
  }
  for (QComboBox* list : {c_.CMB_SelectCodePage, c_.CMB_CodePageName, c_.CMB_InternationalCharSet,
                          c_.CMB_SelectNew18x16Font, c_.CMB_SelectPrintDensity}) {
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(-1);
  }
  printerValues_.reset();
  UpdateChangeMarks();
}

// The meaning now and in the other position of every switch whose label
// `update` set (a combined setting sets those of all its members).
void TForm2::DescribeBothPositions(const catalog::PanelUpdate& update) {
  const catalog::SwitchStates states = SwitchStates();
  for (int index = 0; index < catalog::kSwitchCount; ++index) {
    if (!update.labels[static_cast<std::size_t>(index)]) continue;
    const int bank = catalog::BankOf(index);
    const int sw = catalog::SwitchOf(index);
    RadioGroup* group = c_.RBG_SW[bank - 1][sw - 1];
    const int state = states[static_cast<std::size_t>(index)];
    QString other;
    if (state == catalog::kStateOn || state == catalog::kStateOff) {
      catalog::SwitchStates flipped = states;
      flipped[static_cast<std::size_t>(index)] = state == catalog::kStateOn ? catalog::kStateOff : catalog::kStateOn;
      const catalog::PanelUpdate flippedUpdate =
          catalog::SwitchClicked(state_->ModelKind, state_->SwitchCaptionTable, flipped, bank, sw);
      if (const auto& label = flippedUpdate.labels[static_cast<std::size_t>(index)]) other = DisplayText(*label);
    }
    DescribeSwitch(group, c_.TXT_SWinfo[bank - 1][sw - 1]->text(), other);
  }
}

void TForm2::LoadSwitchCaptions() {
  catalog::CaptionLoad load = catalog::LoadSwitchCaptions(state_->ModelKind, SwitchStates());
  state_->SwitchCaptionTable = std::move(load.captions);
  ApplyPanelUpdate(load.panel);
  if (load.thaiPass) c_.TXT_LanInfoThai1n3Pass->setText(DisplayText(*load.thaiPass));
}

}  // namespace app
