#include "app/form2.h"

#include <QCloseEvent>
#include <QScreen>
#include <QShowEvent>

#include "app/fonts.h"
#include "app/logo.h"
#include "app/recent_printers.h"
#include "app/sent_frames.h"
#include "settings/settings_file.h"
#include "app/settings_file_chooser.h"
#include "app/window_front_end.h"

namespace app {

TForm2::TForm2(std::filesystem::path currentDirectory, links::MessageSink& messages, links::TraceSink& trace,
               links::Pacing pacing, std::filesystem::path portMapFolder, QWidget* parent,
               links::UsbPaths usbPaths)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      currentDirectory_(std::move(currentDirectory)),
      messages_(messages),
      trace_(trace),
      pacing_(pacing),
      portMapFolder_(std::move(portMapFolder)),
      usbPaths_(std::move(usbPaths)),
      port_(std::make_shared<WindowFrontEnd>(*this)),
      state_(std::make_shared<WindowState>(port_->Setup())),
      controller_(std::make_unique<operations::OperationController>(state_)) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QString::fromLatin1(kWindowCaption));
  setWindowIcon(DrawWindowIcon());
  setFont(SansSerifFont(11));
  setFixedSize(790, 612);

  BuildTopPanel();
  BuildTabs();
  BuildButtons();
  BuildHiddenSerialLists();
  BuildSettingsFileActions();
  BuildPrinterSession();
  BuildReadBack();
  SetUpKeyboard();

  ConnectOperations();

  if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
}

// A window destroyed without closing first still lets go of its workers.
TForm2::~TForm2() { port_->Close(); }

void TForm2::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_) return;
  shown_ = true;
  FormShow();
}

bool TForm2::CloseForSignal() {
  closeUnasked_ = true;
  return window()->close();
}

void TForm2::closeEvent(QCloseEvent* event) {
  // A write in its worker is waited for below, as a device write always was;
  // one on the UI thread is still inside the click.
  const bool uiThreadBusy = busy_ && !workerBusy_;
  if (closing_ || uiThreadBusy) {
    closeWhenIdle_ = uiThreadBusy && closeUnasked_;
    event->ignore();
    return;
  }
  if (!closed_ && !closeUnasked_ && !ChangesMayBeDropped()) {
    event->ignore();
    return;
  }
  FinishDeviceOperation();
  FormClose();
  event->accept();
}

bool TForm2::ChangesMayBeDropped() {
  return !HasUnwrittenChanges() ||
         messages_.Ask({"Discard the changes not written to the printer?", "WARNING", links::MessageBox::Icon::Warning},
                       links::MessageSink::Answer::Cancel) == links::MessageSink::Answer::Ok;
}

// A read runs on its worker: Exit would cut it off half-way, so the user is
// asked first.
bool TForm2::OperationMayBeLeft() {
  const bool reading = controller_->OperationRunning() && !controller_->DeviceOperationRunning();
  return !reading ||
         messages_.Ask({"A read is still running. Stop it and close the window?", "WARNING",
                        links::MessageBox::Icon::Warning},
                       links::MessageSink::Answer::Cancel) == links::MessageSink::Answer::Ok;
}

}  // namespace app
