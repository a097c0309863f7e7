// The six switch tabs: per switch a radio group "ON"/"OFF" and, in a
// "Definition" box beside it, the label saying what its state means on the
// connected model, kept right by the catalog's switch panel.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "app/display_text.h"
#include "app/form2.h"
#include "app/form_builders.h"
#include "app/radio_group.h"
#include "catalog/caption_load.h"

namespace app {

namespace {

constexpr int kRowTops[8] = {0, 47, 94, 141, 189, 236, 283, 331};

// A screen reader speaks a switch button's name ("SW1-1 ON") and then what
// the switch means now ("Baud Rate - 38400").
void DescribeSwitch(RadioGroup* group, const QString& meaning) {
  for (int item = 0; item < group->Count(); ++item) group->Button(item)->setAccessibleDescription(meaning);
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
    DescribeSwitch(c_.RBG_SW[bank - 1][sw - 1], c_.TXT_SWinfo[bank - 1][sw - 1]->text());
  }
  if (update.printDensity) c_.TXT_LanInfoPrintDensity->setText(DisplayText(*update.printDensity));
}

void TForm2::LoadSwitchCaptions() {
  catalog::CaptionLoad load = catalog::LoadSwitchCaptions(state_->ModelKind, SwitchStates());
  state_->SwitchCaptionTable = std::move(load.captions);
  ApplyPanelUpdate(load.panel);
  if (load.thaiPass) c_.TXT_LanInfoThai1n3Pass->setText(DisplayText(*load.thaiPass));
}

}  // namespace app
