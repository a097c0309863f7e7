#pragma once

#include <QGroupBox>
#include <QStringList>
#include <vector>

class QButtonGroup;
class QRadioButton;

namespace app {

// A titled group of radio buttons with one selected item or none, laid out in
// a fixed number of columns. Click() is raised whenever the selection changes,
// whether the user clicked or code set ItemIndex: the switch labels and the
// serial settings rely on seeing every change.
class RadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  RadioGroup(const QString& title, const QStringList& items, int columns, QWidget* parent = nullptr);

  // The selected item, -1 when none is.
  int ItemIndex() const;
  // Selects `index`; -1, or any index outside the items, clears the selection.
  void SetItemIndex(int index);

  int Count() const { return static_cast<int>(buttons_.size()); }
  QRadioButton* Button(int index) const { return buttons_.at(static_cast<size_t>(index)); }

 signals:
  void Click();

 private:
  // Tab reaches the selected button only (any button while none is), as a
  // screen reader then speaks the state the switch is in; the arrow keys
  // and the mouse still reach every button.
  void KeepTabOnSelection();

  QButtonGroup* group_;
  std::vector<QRadioButton*> buttons_;
};

}  // namespace app
