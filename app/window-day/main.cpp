// Saves pictures of what the frame around the window offers for a
// technician's day, against two simulated printers on loopback addresses:
//   window-day <folder>
// writes day-recent-printers.png (the frame after reads of both, the recent
// printer drop-down filled), day-session-log.png, day-find-printers.png (a
// scan of 127.0.0.0/29), day-compare.png (the window compared with a file
// after one switch changed), day-read-back.png (the check after a write) and
// service-report.pdf. The window starts in a scratch folder.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/find_printers_dialog.h"
#include "app/form2.h"
#include "app/guarded_application.h"
#include "app/ip_address_control.h"
#include "app/main_window.h"
#include "app/qt_message_sink.h"
#include "app/radio_group.h"
#include "app/session_log_dialog.h"
#include "app/settings_file_chooser.h"
#include "sim/printer_core.h"
#include "sim/printer_state.h"
#include "sim/tcp_transport.h"

namespace {

using namespace std::chrono_literals;

// Every box is drawn on its own, saved under the name given for its caption,
// and closed; a question answers OK.
class PictureBoxes : public links::MessageSink {
 public:
  explicit PictureBoxes(QString folder) : folder_(std::move(folder)) {}
  void Show(const links::MessageBox& box) override {
    const auto named = names_.find(box.caption);
    if (named == names_.end()) return;
    QMessageBox shown(QMessageBox::Information, QString::fromStdString(box.caption), QString::fromStdString(box.text));
    shown.show();
    QApplication::processEvents();
    ok_ = shown.grab().save(folder_ + "/" + named->second, "PNG") && ok_;
  }
  Answer Ask(const links::MessageBox&, Answer) override { return Answer::Ok; }
  void Name(const std::string& caption, const QString& file) { names_[caption] = file; }
  bool Ok() const { return ok_; }

 private:
  QString folder_;
  std::map<std::string, QString> names_;
  bool ok_ = true;
};

class FolderChooser : public app::SettingsFileChooser {
 public:
  explicit FolderChooser(std::filesystem::path& next) : next_(next) {}
  std::optional<std::filesystem::path> SavePath(QWidget*, const std::string&) override { return next_; }
  std::optional<std::filesystem::path> LoadPath(QWidget*) override { return next_; }
  std::optional<std::filesystem::path> OtherSavePath(QWidget*, const QString&, const std::string&, const QString&,
                                                     const QString&) override {
    return next_;
  }

 private:
  std::filesystem::path& next_;
};

// Runs the event loop until `done` holds, at most `bound`.
bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds bound = 30s) {
  const auto end = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

bool Grab(QWidget* widget, const QString& file) {
  QApplication::processEvents();
  return widget->grab().save(file, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  app::QtMessageSink startupMessages;
  app::GuardedApplication application(argc, argv, startupMessages);
  const QString folder = QString::fromLocal8Bit(argv[1]);
  return application.RunGuarded([&] {
    QTemporaryDir scratch;
    if (!scratch.isValid()) throw std::runtime_error("cannot create a scratch folder");
    sim::PrinterCore first(sim::DefaultPrinterState("KR-5400"));
    sim::PrinterCore second(sim::DefaultPrinterState("KR-6000"));
    const auto one = std::make_unique<sim::TcpTransport>(first, "127.0.0.2", 0);
    const auto two = std::make_unique<sim::TcpTransport>(second, "127.0.0.3", one->port());

    PictureBoxes boxes(folder);
    boxes.Name("Compare with Settings File", QStringLiteral("day-compare.png"));
    boxes.Name("Read Back", QStringLiteral("day-read-back.png"));
    links::StderrTraceSink trace;
    const std::filesystem::path dir = scratch.path().toStdString();
    app::TForm2 form(dir, boxes, trace, links::Pacing(0.2), dir / "ports");
    std::filesystem::path next;
    form.SetSettingsFileChooser(std::make_unique<FolderChooser>(next));
    app::MainWindow frame(form);
    frame.show();
    const app::FormComponents& c = form.Components();
    const auto idle = [&] { return !form.Operations().OperationRunning(); };
    const auto read = [&](std::uint32_t address) {
      c.CMB_KRPortSelection->setEditText(QStringLiteral("TCP/IP"));
      c.IpAddress->SetAddress(address);
      c.TXT_Port->setText(QString::number(one->port()));
      c.BTN_ReadSW->click();
      return RunUntil(idle);
    };
    bool ok = RunUntil([&] { return frame.isVisible(); }) && read(0x7F000003) && (form.Disconnect(), read(0x7F000002));
    ok = ok && Grab(&frame, folder + "/day-recent-printers.png");

    // Compared with a file saved before one switch was clicked.
    next = dir / "as-read.json";
    form.SaveSettingsFile();
    c.PAGE_Main->setCurrentIndex(3);
    c.RBG_SW[2][0]->Button(c.RBG_SW[2][0]->ItemIndex() == 0 ? 1 : 0)->click();
    form.CompareWithSettingsFile();

    // Written, read back, and the service report.
    c.BTN_WriteSW->click();
    ok = ok && RunUntil(idle);
    form.ReadBackAndCompare();
    ok = ok && RunUntil(idle);
    next = folder.toStdString() + "/service-report.pdf";
    form.ExportServiceReport();

    frame.findChild<QAction*>(QStringLiteral("ACT_SessionLog"))->trigger();
    auto* log = frame.findChild<app::SessionLogDialog*>();
    ok = ok && log != nullptr && Grab(log, folder + "/day-session-log.png");

    frame.findChild<QAction*>(QStringLiteral("ACT_FindPrinters"))->trigger();
    auto* find = frame.findChild<app::FindPrintersDialog*>();
    ok = ok && find != nullptr;
    if (ok) {
      find->RangeField()->setText(QStringLiteral("127.0.0.0/29"));
      find->PortField()->setText(QString::number(one->port()));
      find->StartScan();
      ok = RunUntil([&] { return !find->Scanning() && find->Results()->topLevelItemCount() == 2; }) &&
           Grab(find, folder + "/day-find-printers.png");
    }
    ok = ok && boxes.Ok() && std::filesystem::exists(next);
    if (!ok) std::fprintf(stderr, "not every picture of the day was saved in %s\n", argv[1]);
    return ok ? 0 : 1;
  });
}
