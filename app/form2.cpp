#include "app/form2.h"

#include <QCloseEvent>
#include <QScreen>
#include <QShowEvent>
#include <QThread>

#include "app/fonts.h"
#include "app/logo.h"

namespace app {

TForm2::TForm2(std::filesystem::path currentDirectory, links::MessageSink& messages, links::TraceSink& trace,
               links::Pacing pacing, std::filesystem::path portMapFolder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      currentDirectory_(std::move(currentDirectory)),
      messages_(messages),
      trace_(trace),
      pacing_(pacing),
      portMapFolder_(std::move(portMapFolder)),
      state_(pacing_),
      comm1_(std::make_unique<links::TComm>(messages_, pacing_, portMapFolder_)),
      tcpClient1_(std::make_unique<links::TcpClient>(pacing_)) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QString::fromLatin1(kWindowCaption));
  setWindowIcon(DrawWindowIcon());
  setFont(SansSerifFont(11));
  setFixedSize(790, 612);

  BuildTopPanel();
  BuildTabs();
  BuildButtons();
  BuildHiddenSerialLists();

  comm1_->SetHwHandShaking(links::THwHandShaking::hhNoneRTSON);
  comm1_->SetDataBits(links::TDataBits::DB8);
  comm1_->SetStopBits(links::TStopBits::SB1);
  comm1_->OnReceiveError = [this](std::uint32_t errorMask) { Comm1ReceiveError(errorMask); };
  tcpClient1_->SetErrorHandler([this](int socketError) { TcpClient1Error(socketError); });

  if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
}

TForm2::~TForm2() = default;

bool TForm2::RunOnUiThread(const std::function<void()>& change) {
  if (closed_.load()) return false;
  if (QThread::currentThread() == thread()) {
    change();
    return true;
  }
  // If the window goes away before the call is delivered, Qt drops the call
  // and releases the waiting worker.
  bool ran = false;
  QMetaObject::invokeMethod(
      this,
      [this, &change, &ran] {
        if (closed_.load()) return;
        change();
        ran = true;
      },
      Qt::BlockingQueuedConnection);
  return ran;
}

void TForm2::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TForm2::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();
}

}  // namespace app
