#include "app/window_port_qt.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include "app/form2.h"
#include "app/ip_address_control.h"
#include "app/radio_group.h"

namespace app {

namespace {

using operations::Field;

QLineEdit* FieldBox(const FormComponents& c, Field field) {
  switch (field) {
    case Field::KRInfoModelName: return c.TXT_KRInfoModelName;
    case Field::KRInfoFrwv: return c.TXT_KRInfoFrwv;
    case Field::KRInfoHoursPowered: return c.TXT_KRInfoHoursPowered;
    case Field::KRInfoCutPaperCount: return c.TXT_KRInfoCutPaperCount;
    case Field::KRInfoSerialNumber: return c.TXT_KRInfoSerialNumber;
    case Field::KRInfoLinePrinted: return c.TXT_KRInfoLinePrinted;
    case Field::KRInfoInstallationDate: return c.TXT_KRInfoInstallationDate;
    case Field::KRInfoFailedPaperCut: return c.TXT_KRInfoFailedPaperCut;
    case Field::LanInfoLanModel: return c.TXT_LanInfoLanModel;
    case Field::LanInfoFontRom: return c.TXT_LanInfoFontRom;
    case Field::LanInfoCodePage: return c.TXT_LanInfoCodePage;
    case Field::LanInfoInternationalCharSet: return c.TXT_LanInfoInternationalCharSet;
    case Field::LanInfoPrintDensity: return c.TXT_LanInfoPrintDensity;
    case Field::LanInfoNew8x16Font: return c.TXT_LanInfoNew8x16Font;
    case Field::LanInfoThai1n3Pass: return c.TXT_LanInfoThai1n3Pass;
    case Field::AdLanModel: return c.TXT_AdLanModel;
    case Field::AdFontRom: return c.TXT_AdFontRom;
    case Field::AdCodePage: return c.TXT_AdCodePage;
    case Field::AdInternationalCharSet: return c.TXT_AdInternationalCharSet;
    case Field::AdPrintDensity: return c.TXT_AdPrintDensity;
    case Field::AdNew8x16Font: return c.TXT_AdNew8x16Font;
    case Field::AdThai1n3Pass: return c.TXT_AdThai1n3Pass;
  }
  return nullptr;
}

QPushButton* ButtonOf(const FormComponents& c, operations::Button button) {
  switch (button) {
    case operations::Button::ReadSW: return c.BTN_ReadSW;
    case operations::Button::WriteSW: return c.BTN_WriteSW;
    case operations::Button::SelfTest: return c.BTN_SelfTest;
    case operations::Button::FontTest: return c.BTN_FontTest;
  }
  return nullptr;
}

// A language list's text goes to its information box and the hidden duplicate.
void ShowListText(QComboBox* list, QLineEdit* box, QLineEdit* duplicate) {
  box->setText(list->currentText());
  duplicate->setText(box->text());
}

}  // namespace

QtWindowPort::QtWindowPort(TForm2& form) : form_(&form), trace_(form.Trace()) {}

operations::OperationSetup QtWindowPort::Setup() {
  operations::OperationSetup setup;
  const auto self = shared_from_this();
  setup.port = self;
  setup.messages = std::shared_ptr<links::MessageSink>(self, static_cast<links::MessageSink*>(this));
  setup.trace = std::shared_ptr<links::TraceSink>(self, static_cast<links::TraceSink*>(this));
  setup.pacing = form_->Pacing();
  // A write or test print on the UI thread waits out its pauses in an event
  // loop: the window is drawn, its busy cursor shows, and the form keeps the
  // user's input from starting anything meanwhile.
  setup.uiPause = [](std::chrono::milliseconds pause) {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || QThread::currentThread() != application->thread()) return false;
    QEventLoop loop;
    QTimer::singleShot(pause, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    return true;
  };
  setup.devices.portMapFolder = form_->PortMapFolder();
  setup.devices.usb = form_->UsbSearchPaths();
  return setup;
}

void QtWindowPort::Close() {
  std::lock_guard lock(traceMutex_);
  closed_ = true;
}

void QtWindowPort::OnUi(const std::function<void(TForm2&)>& work) {
  if (closed_) return;
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr) return;
  // Checked again on the UI thread, where the window closes: between the
  // check and the work the window cannot go.
  auto run = [this, &work] {
    if (!closed_) work(*form_);
  };
  if (QThread::currentThread() == application->thread()) {
    run();
  } else {
    QMetaObject::invokeMethod(application, run, Qt::BlockingQueuedConnection);
  }
}

void QtWindowPort::ClearLog() {
  OnUi([](TForm2& f) { f.ClearLog(); });
}
void QtWindowPort::AddLogLine(const std::string& line) {
  OnUi([&](TForm2& f) { f.AddLogLine(line); });
}
void QtWindowPort::SetProgressStep(int step) {
  OnUi([&](TForm2& f) { f.SetProgressStep(step); });
}
void QtWindowPort::SetProgressPosition(int position) {
  OnUi([&](TForm2& f) { f.SetProgressPosition(position); });
}
void QtWindowPort::StepProgress() {
  OnUi([](TForm2& f) { f.StepProgress(); });
}

void QtWindowPort::SetFieldText(Field field, const std::string& text) {
  // The printer's bytes, shown byte for byte.
  OnUi([&](TForm2& f) {
    FieldBox(f.Components(), field)->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
  });
}

void QtWindowPort::SetSwitchStates(int bank, const operations::BankSwitches& states) {
  OnUi([&](TForm2& f) {
    for (int sw = 0; sw < operations::kSwitchesPerBank; ++sw) {
      f.Components().RBG_SW.at(bank - 1)[sw]->SetItemIndex(states[sw]);
    }
  });
}

void QtWindowPort::LoadSwitchCaptions(std::uint8_t) {
  // The window loads the captions of its ModelKind, which the read has set.
  // Only the end of a successful read loads them: its values are the printer's.
  OnUi([](TForm2& f) {
    f.LoadSwitchCaptions();
    f.ReadApplied();
  });
}

void QtWindowPort::SetBankEditable(int bank, bool editable) {
  // A disabled group still shows its state: the tab looks as before.
  OnUi([&](TForm2& f) {
    for (RadioGroup* group : f.Components().RBG_SW.at(bank - 1)) group->setEnabled(editable);
  });
}

void QtWindowPort::ShowCodePage(long number) {
  OnUi([&](TForm2& f) {
    f.ShowCodePage(number);
    f.CMB_SelectCodePageChange();
    const FormComponents& c = f.Components();
    ShowListText(c.CMB_SelectCodePage, c.TXT_LanInfoCodePage, c.TXT_AdCodePage);
  });
}

void QtWindowPort::ShowInternationalCharSet(long number) {
  OnUi([&](TForm2& f) {
    f.ShowInternationalCharSet(number);
    const FormComponents& c = f.Components();
    ShowListText(c.CMB_InternationalCharSet, c.TXT_LanInfoInternationalCharSet, c.TXT_AdInternationalCharSet);
  });
}

void QtWindowPort::ShowNew8x16Font(const std::string& reply) {
  OnUi([&](TForm2& f) {
    f.ShowNew8x16Font(reply);
    const FormComponents& c = f.Components();
    ShowListText(c.CMB_SelectNew18x16Font, c.TXT_LanInfoNew8x16Font, c.TXT_AdNew8x16Font);
  });
}

void QtWindowPort::SetButtonEnabled(operations::Button button, bool enabled) {
  OnUi([&](TForm2& f) { ButtonOf(f.Components(), button)->setEnabled(enabled); });
}
void QtWindowPort::SetPortListEnabled(bool enabled) {
  OnUi([&](TForm2& f) { f.Components().CMB_KRPortSelection->setEnabled(enabled); });
}
void QtWindowPort::SetIpControlEnabled(bool enabled) {
  // The port box goes with the address: after a read both name the printer
  // that was read, and a write must reach that one.
  OnUi([&](TForm2& f) {
    if (f.Components().IpAddress) f.Components().IpAddress->setEnabled(enabled);
    f.Components().TXT_Port->setEnabled(enabled);
  });
}

void QtWindowPort::ArmWatchdog() {
  OnUi([](TForm2& f) { f.Components().Timer1->start(); });
}
void QtWindowPort::DisarmWatchdog() {
  OnUi([](TForm2& f) { f.Components().Timer1->stop(); });
}

void QtWindowPort::ShowMessage(const links::MessageBox& box) {
  OnUi([&](TForm2& f) { f.Messages().Show(box); });
}

void QtWindowPort::OperationEnded(operations::Operation operation, bool succeeded) {
  OnUi([&](TForm2& f) { f.OperationEnded(operation, succeeded); });
}

void QtWindowPort::ShowFailure(const links::MessageBox& box, const std::string& reason) {
  OnUi([&](TForm2& f) { f.ShowFailure(box, reason); });
}

bool QtWindowPort::ConfirmWrite(const links::MessageBox& box) {
  bool confirmed = false;
  OnUi([&](TForm2& f) { confirmed = f.ConfirmWrite(box); });
  return confirmed;
}

void QtWindowPort::WriteFinished(bool written) {
  OnUi([&](TForm2& f) { f.WriteFinished(written); });
}

void QtWindowPort::RunOnUiThread(const std::function<void()>& work) {
  OnUi([&](TForm2&) { work(); });
}

void QtWindowPort::Write(std::string_view line) {
  std::lock_guard lock(traceMutex_);
  if (!closed_) trace_.Write(line);
}

}  // namespace app
