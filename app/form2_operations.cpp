// The operation buttons and the watchdog, handed to the operations.
#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QTimer>
#include <utility>

#include "app/form2.h"

namespace app {

void TForm2::ConnectOperations() {
  operations::OperationController& ops = *controller_;
  connect(c_.BTN_ReadSW, &QPushButton::clicked, this, &TForm2::ReadClicked);
  connect(c_.BTN_WriteSW, &QPushButton::clicked, this,
          [this, &ops] { RunBusy([this, &ops] { ops.Write(ChosenConnection(), ValuesToWrite()); }); });
  connect(c_.BTN_SelfTest, &QPushButton::clicked, this,
          [this, &ops] { RunBusy([this, &ops] { ops.SelfTest(ChosenConnection()); }); });
  connect(c_.BTN_FontTest, &QPushButton::clicked, this,
          [this, &ops] { RunBusy([this, &ops] { ops.FontTest(ChosenConnection()); }); });
  connect(c_.Timer1, &QTimer::timeout, this, [&ops] { ops.WatchdogTick(); });
}

void TForm2::RunBusy(const std::function<void()>& click) {
  if (busy_) return;
  busy_ = true;
  // The window's own cursor: the boxes the operation shows keep the arrow.
  window()->setCursor(Qt::BusyCursor);
  qApp->installEventFilter(this);
  click();
  // A write or test print over a device handle goes on in its worker: the
  // window stays busy until it has ended.
  if (controller_->DeviceOperationRunning()) {
    workerBusy_ = true;
    auto* poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, [this, poll] {
      if (controller_->DeviceOperationRunning()) return;
      poll->deleteLater();
      EndBusy();
    });
    poll->start(50);
    return;
  }
  EndBusy();
}

void TForm2::EndBusy() {
  qApp->removeEventFilter(this);
  window()->unsetCursor();
  busy_ = false;
  workerBusy_ = false;
  // The edits of a failed write stay: Write Settings stays for them while
  // the connection controls still name the printer that was read.
  if (std::exchange(writeAgain_, false) && !c_.CMB_KRPortSelection->isEnabled()) c_.BTN_WriteSW->setEnabled(true);
  if (closeWhenIdle_) {
    QTimer::singleShot(0, window(), &QWidget::close);
    return;
  }
  StartPendingReadBack();
}

// While busy, the user's input to this window (the frame around it
// included) is dropped: nothing can start another operation. Boxes the
// operation shows are windows of their own and take input as usual.
bool TForm2::eventFilter(QObject* watched, QEvent* event) {
  if (!busy_ && FocusRoundTheWindow(watched, event)) return true;
  if (busy_ && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == window()) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Shortcut:
      case QEvent::ShortcutOverride:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
        return true;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace app
