// Printer > Read back and compare: after a write, the printer is read again
// and what it holds is compared with what was written, by the rules of
// `swutil-cli write`: the same model and serial number, and every value
// written read back as written.
#include <QAction>
#include <QPushButton>
#include <QTimer>
#include <utility>

#include "app/form2.h"
#include "settings/settings_diff.h"

namespace app {

void TForm2::BuildReadBack() {
  readBackAction_ = new QAction(QStringLiteral("Read &Back and Compare"), this);
  readBackAction_->setObjectName(QStringLiteral("ACT_ReadBack"));
  readBackAction_->setEnabled(false);
  connect(readBackAction_, &QAction::triggered, this, &TForm2::ReadBackAndCompare);
  verifyAfterWriteAction_ = new QAction(QStringLiteral("Read Back after &Every Write"), this);
  verifyAfterWriteAction_->setObjectName(QStringLiteral("ACT_ReadBackAfterWrite"));
  verifyAfterWriteAction_->setCheckable(true);
}

void TForm2::RememberWritten() {
  written_ = ShownSettings();
  writtenPrinter_ = readPrinter_;
  readBackAction_->setEnabled(true);
  readBackPending_ = verifyAfterWriteAction_->isChecked();
}

void TForm2::ReadBackAndCompare() {
  if (!written_ || !c_.BTN_ReadSW->isEnabled()) return;
  verifying_ = true;
  c_.BTN_ReadSW->click();
  // A read asked about unwritten changes and was kept from running.
  if (!controller_->OperationRunning() && verifying_ && c_.BTN_ReadSW->isEnabled()) verifying_ = false;
}

void TForm2::StartPendingReadBack() {
  if (!std::exchange(readBackPending_, false)) return;
  QTimer::singleShot(0, this, &TForm2::ReadBackAndCompare);
}

void TForm2::ReadBackEnded(bool succeeded) {
  if (!std::exchange(verifying_, false) || !written_) return;
  const links::MessageBox::Icon warning = links::MessageBox::Icon::Warning;
  if (!succeeded) {
    messages_.Show({"Read back failed: whether the printer holds what was written is unknown.", "Read Back", warning});
    return;
  }
  // Another printer at that place is no read-back of the write.
  if (readPrinter_ != writtenPrinter_) {
    messages_.Show({"Read back from another printer: " + readPrinter_.toStdString() + ", written was " +
                        writtenPrinter_.toStdString() + ".",
                    "Read Back", warning});
    return;
  }
  const std::vector<std::string> lines = DifferencesFrom(*written_);
  if (lines.empty()) {
    emit StatusMessage(readPrinter_ + " holds what was written");
    messages_.Show({"The printer holds what was written.", "Read Back", links::MessageBox::Icon::Information});
    return;
  }
  std::string text = "The printer does not hold what was written (read back -> written):";
  for (const std::string& line : lines) text += "\n" + line;
  messages_.Show({text, "Read Back", warning});
  emit StatusMessage(readPrinter_ + " does not hold what was written");
}

}  // namespace app
