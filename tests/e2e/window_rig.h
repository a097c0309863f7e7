#pragma once

// The real main window, offscreen, with recording sinks and every pause
// scaled down, driven like a user drives it against the simulated printer.

#include <QComboBox>
#include <QEventLoop>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/form2.h"
#include "app/ip_address_control.h"
#include "app/main_window.h"
#include "app/radio_group.h"
#include "tests/e2e/flow_rig.h"

namespace flowtest {

class WindowRig {
 public:
  explicit WindowRig(double scale = kTestScale) : pacing_(scale) {
    std::filesystem::create_directories(PortMapFolder());
  }

  std::filesystem::path Dir() const { return dir_.path().toStdString(); }
  std::filesystem::path PortMapFolder() const { return Dir() / "ports"; }

  app::TForm2& Start() {
    form = std::make_unique<app::TForm2>(Dir(), messages, trace, pacing_, PortMapFolder(), nullptr, usbPaths);
    form->show();
    return *form;
  }
  // The window inside its frame (menu bar, scroll area, status bar).
  app::MainWindow& StartFramed() {
    form = std::make_unique<app::TForm2>(Dir(), messages, trace, pacing_, PortMapFolder(), nullptr, usbPaths);
    frame = std::make_unique<app::MainWindow>(*form);
    frame->show();
    return *frame;
  }
  const app::FormComponents& C() const { return form->Components(); }

  void UseTcp(SimPrinter& printer) {
    C().CMB_KRPortSelection->setEditText(QStringLiteral("TCP/IP"));
    C().IpAddress->SetAddress(0x7F000001);
    C().TXT_Port->setText(QString::number(printer.Tcp().port()));
  }

  // Clicks a button, as the user does.
  void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

  // Runs the event loop, as the program does, until `done` holds or `ms`
  // pass. A worker's calls are handled as soon as they are posted.
  template <class Done>
  static bool RunUntil(Done done, int ms = 10000) {
    if (done()) return true;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
      if (done()) loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    check.start(1);
    loop.exec();
    return done();
  }

  // Until the window is back from an operation: no worker runs and the
  // watchdog is off.
  bool WaitIdle(int ms = 10000) {
    return RunUntil([&] { return !form->Operations().WorkerRunning() && !C().Timer1->isActive(); }, ms);
  }

  bool Read() {
    Click(C().BTN_ReadSW);
    return WaitIdle();
  }

  // The first line of each box: the box's own text. A failure's reason, and
  // the list of what a write sends, come on the lines below it.
  std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const auto& box : messages.Boxes()) texts.push_back(box.text.substr(0, box.text.find('\n')));
    return texts;
  }
  std::vector<std::string> Log() { return form->LogLines(); }
  std::string Label(int bank, int sw) { return C().TXT_SWinfo[bank - 1][sw - 1]->text().toStdString(); }
  int Switch(int bank, int sw) { return C().RBG_SW[bank - 1][sw - 1]->ItemIndex(); }

  CapturingMessages messages;
  CapturingTrace trace;
  links::UsbPaths usbPaths;  // where the window looks for USB printers, set before Start
  std::unique_ptr<app::TForm2> form;
  std::unique_ptr<app::MainWindow> frame;  // declared after the form: goes first and gives it back

 private:
  QTemporaryDir dir_;
  links::Pacing pacing_;
};

}  // namespace flowtest
