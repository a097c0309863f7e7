// The keyboard: Enter in the address fields or the Port box reads, the
// focus order follows the drawing, and the tab pages carry their titles for
// screen readers.
#include <QKeyEvent>
#include <QLineEdit>
#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QValidator>

#include "app/form2.h"

namespace app {

namespace {

constexpr int kHighestPort = 65535;

// A TCP port, 1 to 65535, as digits only. A leading 0 or an empty box is
// allowed while the user types; anything that can never become a port is
// refused.
class PortValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    if (input.isEmpty()) return Intermediate;
    if (input.size() > 5) return Invalid;
    for (QChar c : input) {
      if (c < '0' || c > '9') return Invalid;
    }
    const int port = input.toInt();
    if (port > kHighestPort) return Invalid;
    return port >= 1 && input.front() != '0' ? Acceptable : Intermediate;
  }
};

}  // namespace

void TForm2::SetUpKeyboard() {
  c_.TXT_Port->setValidator(new PortValidator(c_.TXT_Port));
  connect(c_.TXT_Port, &QLineEdit::returnPressed, this, [this] { ReadOnEnter(); });

  for (int tab = 0; tab < c_.PAGE_Main->count(); ++tab) {
    c_.PAGE_Main->widget(tab)->setAccessibleName(c_.PAGE_Main->tabText(tab));
  }
  // The tab bar is a stop of its own: the arrow keys then change the tab.
  c_.PAGE_Main->tabBar()->setFocusPolicy(Qt::StrongFocus);

  // From the last control of the tab pages to the buttons in their row, and
  // from Exit round to the port list.
  QWidget::setTabOrder(c_.BTN_ReadSW, c_.BTN_WriteSW);
  QWidget::setTabOrder(c_.BTN_WriteSW, c_.BTN_SelfTest);
  QWidget::setTabOrder(c_.BTN_SelfTest, c_.BTN_FontTest);
  QWidget::setTabOrder(c_.BTN_FontTest, c_.BTN_Exit);
  // Round from Exit to the port list and back, whatever the frame around the
  // window puts in between.
  c_.BTN_Exit->installEventFilter(this);
  c_.CMB_KRPortSelection->installEventFilter(this);
}

bool TForm2::FocusRoundTheWindow(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !c_.CMB_KRPortSelection->isEnabled()) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (watched == c_.BTN_Exit && key == Qt::Key_Tab) {
    c_.CMB_KRPortSelection->setFocus(Qt::TabFocusReason);
    return true;
  }
  if (watched == c_.CMB_KRPortSelection && key == Qt::Key_Backtab && c_.BTN_Exit->isEnabled()) {
    c_.BTN_Exit->setFocus(Qt::BacktabFocusReason);
    return true;
  }
  return false;
}

// Qt would hand the focus of a control being disabled to the next one in
// the chain, which after the operation buttons is Exit: one Space would
// then close the window. The tab bar takes it instead.
void TForm2::MoveFocusOffControl(QWidget* control) {
  QWidget* focused = focusWidget();
  if (focused == nullptr || (focused != control && !control->isAncestorOf(focused))) return;
  c_.PAGE_Main->tabBar()->setFocus(Qt::OtherFocusReason);
}

void TForm2::ReadOnEnter() {
  if (c_.BTN_ReadSW->isEnabled()) c_.BTN_ReadSW->click();
}

}  // namespace app
