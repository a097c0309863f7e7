#include "app/window_front_end.h"

#include <array>
#include <vector>
#include <variant>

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

namespace event = operations::event;
using operations::PrinterValue;

// The boxes a read's value goes to: its box, and the hidden duplicate on the
// additional tab where there is one.
std::array<QLineEdit*, 2> ValueBoxes(const FormComponents& c, PrinterValue value) {
  switch (value) {
    case PrinterValue::ModelName: return {c.TXT_KRInfoModelName, nullptr};
    case PrinterValue::FirmwareRevision: return {c.TXT_KRInfoFrwv, nullptr};
    case PrinterValue::HoursPowered: return {c.TXT_KRInfoHoursPowered, nullptr};
    case PrinterValue::CutPaperCount: return {c.TXT_KRInfoCutPaperCount, nullptr};
    case PrinterValue::SerialNumber: return {c.TXT_KRInfoSerialNumber, nullptr};
    case PrinterValue::LinesPrinted: return {c.TXT_KRInfoLinePrinted, nullptr};
    case PrinterValue::InstallationDate: return {c.TXT_KRInfoInstallationDate, nullptr};
    case PrinterValue::FailedPaperCut: return {c.TXT_KRInfoFailedPaperCut, nullptr};
    case PrinterValue::LanguageModel: return {c.TXT_LanInfoLanModel, c.TXT_AdLanModel};
    case PrinterValue::FontRom: return {c.TXT_LanInfoFontRom, c.TXT_AdFontRom};
  }
  return {nullptr, nullptr};
}

// The boxes a read empties as it begins, in the order it empties them.
std::array<QLineEdit*, 22> InformationBoxes(const FormComponents& c) {
  return {c.TXT_KRInfoModelName,     c.TXT_KRInfoFrwv,
          c.TXT_KRInfoHoursPowered,  c.TXT_KRInfoCutPaperCount,
          c.TXT_KRInfoSerialNumber,  c.TXT_KRInfoLinePrinted,
          c.TXT_KRInfoInstallationDate, c.TXT_KRInfoFailedPaperCut,
          c.TXT_LanInfoLanModel,     c.TXT_LanInfoFontRom,
          c.TXT_LanInfoCodePage,     c.TXT_LanInfoInternationalCharSet,
          c.TXT_LanInfoPrintDensity, c.TXT_LanInfoNew8x16Font,
          c.TXT_LanInfoThai1n3Pass,  c.TXT_AdLanModel,
          c.TXT_AdFontRom,           c.TXT_AdCodePage,
          c.TXT_AdInternationalCharSet, c.TXT_AdPrintDensity,
          c.TXT_AdNew8x16Font,       c.TXT_AdThai1n3Pass};
}

QWidget* ControlOf(const FormComponents& c, event::Control control) {
  switch (control) {
    case event::Control::Read: return c.BTN_ReadSW;
    case event::Control::Write: return c.BTN_WriteSW;
    case event::Control::SelfTest: return c.BTN_SelfTest;
    case event::Control::FontTest: return c.BTN_FontTest;
    case event::Control::PortList: return c.CMB_KRPortSelection;
    case event::Control::Address: return nullptr;
  }
  return nullptr;
}

void SetEnabled(TForm2& f, event::Control control, bool enabled) {
  const FormComponents& c = f.Components();
  // The port box goes with the address: after a read both name the printer
  // that was read, and a write must reach that one.
  const std::vector<QWidget*> controls =
      control == event::Control::Address ? std::vector<QWidget*>{c.IpAddress, c.TXT_Port}
                                         : std::vector<QWidget*>{ControlOf(c, control)};
  for (QWidget* widget : controls) {
    if (widget == nullptr) continue;
    if (!enabled) f.MoveFocusOffControl(widget);
    widget->setEnabled(enabled);
  }
}

// A language list's text goes to its information box and the hidden duplicate.
void ShowListText(QComboBox* list, QLineEdit* box, QLineEdit* duplicate) {
  box->setText(list->currentText());
  duplicate->setText(box->text());
}

}  // namespace

WindowFrontEnd::WindowFrontEnd(TForm2& form) : form_(&form), trace_(form.Trace()) {}

operations::OperationSetup WindowFrontEnd::Setup() {
  operations::OperationSetup setup;
  const auto self = shared_from_this();
  setup.front = self;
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

void WindowFrontEnd::Close() {
  std::lock_guard lock(traceMutex_);
  closed_ = true;
}

void WindowFrontEnd::OnUi(const std::function<void(TForm2&)>& work) {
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

void WindowFrontEnd::Tell(const operations::Event& event) {
  OnUi([&](TForm2& f) { Apply(f, event); });
}

void WindowFrontEnd::Apply(TForm2& f, const operations::Event& event) {
  const FormComponents& c = f.Components();
  std::visit(
      operations::Overloaded{
          [&](const event::LogCleared&) { f.ClearLog(); },
          [&](const event::LogLine& e) { f.AddLogLine(e.line); },
          [&](const event::ProgressStepSet& e) { f.SetProgressStep(e.step); },
          [&](const event::ProgressSet& e) { f.SetProgressPosition(e.position); },
          [&](const event::ProgressStepped&) { f.StepProgress(); },
          [&](const event::ValuesCleared&) {
            for (QLineEdit* box : InformationBoxes(c)) box->setText({});
          },
          [&](const event::ValueRead& e) {
            // The printer's bytes, shown byte for byte.
            const QString text = QString::fromLatin1(e.text.data(), static_cast<qsizetype>(e.text.size()));
            for (QLineEdit* box : ValueBoxes(c, e.value)) {
              if (box) box->setText(text);
            }
          },
          [&](const event::BankShown& e) {
            for (int sw = 0; sw < protocol::kSwitchesPerBank; ++sw) c.RBG_SW.at(e.bank - 1)[sw]->SetItemIndex(e.states[sw]);
          },
          [&](const event::BankEditable& e) {
            // A disabled group still shows its state: the tab looks as before.
            for (RadioGroup* group : c.RBG_SW.at(e.bank - 1)) group->setEnabled(e.editable);
          },
          [&](const event::CaptionsLoaded&) {
            // The window loads the captions of its ModelKind, which the read
            // has set. Only the end of a successful read loads them: its
            // values are the printer's.
            f.LoadSwitchCaptions();
            f.ReadApplied();
          },
          [&](const event::CodePageRead& e) {
            f.ShowCodePage(e.number);
            f.CMB_SelectCodePageChange();
            ShowListText(c.CMB_SelectCodePage, c.TXT_LanInfoCodePage, c.TXT_AdCodePage);
          },
          [&](const event::CharacterSetRead& e) {
            f.ShowInternationalCharSet(e.number);
            ShowListText(c.CMB_InternationalCharSet, c.TXT_LanInfoInternationalCharSet, c.TXT_AdInternationalCharSet);
          },
          [&](const event::New8x16FontRead& e) {
            f.ShowNew8x16Font(e.reply);
            ShowListText(c.CMB_SelectNew18x16Font, c.TXT_LanInfoNew8x16Font, c.TXT_AdNew8x16Font);
          },
          [&](const event::Busy&) {
            // The address too: the read is of the printer the fields named
            // when it began.
            for (auto control : {event::Control::Read, event::Control::Write, event::Control::SelfTest,
                                 event::Control::FontTest, event::Control::PortList, event::Control::Address}) {
              SetEnabled(f, control, false);
            }
          },
          [&](const event::Idle&) {
            for (auto control : {event::Control::Write, event::Control::FontTest, event::Control::SelfTest}) {
              SetEnabled(f, control, false);
            }
            for (auto control : {event::Control::Read, event::Control::PortList, event::Control::Address}) {
              SetEnabled(f, control, true);
            }
          },
          [&](const event::ControlEnabled& e) { SetEnabled(f, e.control, e.enabled); },
          [&](const event::WatchdogArmed&) { c.Timer1->start(); },
          [&](const event::WatchdogDisarmed&) { c.Timer1->stop(); },
          [&](const event::WriteEnded& e) { f.WriteFinished(e.everyFrameSent); },
          [&](const event::OutcomeShown& e) {
            if (const auto box = operations::OutcomeBox(e.outcome.kind)) f.ShowFailure(*box, e.outcome.reason);
          },
          [&](const event::Finished& e) {
            f.OperationEnded(operations::OperationOf(e.outcome.kind), operations::Succeeded(e.outcome.kind));
          },
      },
      event);
}

void WindowFrontEnd::Show(const links::MessageBox& box) {
  OnUi([&](TForm2& f) { f.Messages().Show(box); });
}

bool WindowFrontEnd::ConfirmWrite(const links::MessageBox& box) {
  bool confirmed = false;
  OnUi([&](TForm2& f) { confirmed = f.ConfirmWrite(box); });
  return confirmed;
}

void WindowFrontEnd::RunOnUiThread(const std::function<void()>& work) {
  OnUi([&](TForm2&) { work(); });
}

void WindowFrontEnd::Write(std::string_view line) {
  std::lock_guard lock(traceMutex_);
  if (!closed_) trace_.Write(line);
}

}  // namespace app
