#include "app/radio_group.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QGridLayout>
#include <QRadioButton>

namespace app {

RadioGroup::RadioGroup(const QString& title, const QStringList& items, int columns, QWidget* parent)
    : QGroupBox(title, parent), group_(new QButtonGroup(this)) {
  auto* grid = new QGridLayout(this);
  // The switch groups are only 41 pixels high: keep the margins to what the
  // title and one row of buttons need.
  grid->setContentsMargins(6, 0, 4, 2);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(0);
  const int perColumn = (static_cast<int>(items.size()) + columns - 1) / columns;
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    button->setAccessibleName(title + " " + items[i]);
    group_->addButton(button, i);
    buttons_.push_back(button);
    grid->addWidget(button, i % perColumn, i / perColumn);
  }
  connect(group_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    KeepTabOnSelection();
    // Moving the selection unchecks the old button first; report the change once.
    if (checked) emit Click();
  });
  setAccessibleName(title);
}

void RadioGroup::KeepTabOnSelection() {
  const bool anyChecked = group_->checkedButton() != nullptr;
  for (QRadioButton* button : buttons_) {
    button->setFocusPolicy(!anyChecked || button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
  }
}

int RadioGroup::ItemIndex() const { return group_->checkedId(); }

void RadioGroup::SetItemIndex(int index) {
  if (index >= 0 && index < Count()) {
    buttons_[static_cast<size_t>(index)]->setChecked(true);
    return;
  }
  QAbstractButton* checked = group_->checkedButton();
  if (checked == nullptr) return;
  // An exclusive group refuses to uncheck its last button.
  group_->setExclusive(false);
  checked->setChecked(false);
  group_->setExclusive(true);
  emit Click();
}

}  // namespace app
