// Saves a picture of the main window in one of the scenes the README shows,
// against a simulated printer on the loopback address:
//   window-scenes read <file.png>           the window after a read
//   window-scenes write-summary <file.png>  the box listing what a write sends
//   window-scenes failure <file.png>        a failed read's box with its reason
// The write is cancelled, so the printer receives nothing but the read. The
// window starts in a scratch folder, as window-shot's does.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/form2.h"
#include "app/guarded_application.h"
#include "app/ip_address_control.h"
#include "app/qt_message_sink.h"
#include "app/radio_group.h"
#include "sim/printer_core.h"
#include "sim/printer_state.h"
#include "sim/tcp_transport.h"

namespace {

using namespace std::chrono_literals;

constexpr quint32 kLoopback = 0x7F000001;
constexpr auto kBoxShown = 400ms;  // a box is mapped and painted by then
constexpr auto kSceneBound = 30s;

// Shows the boxes as the window does, takes a picture of the first one once
// it is drawn, and closes it (a question then answers Cancel).
class PictureTakingSink : public links::MessageSink {
 public:
  explicit PictureTakingSink(QString target) : target_(std::move(target)) {}
  void Show(const links::MessageBox& box) override {
    TakeWhenDrawn();
    shown_.Show(box);
  }
  Answer Ask(const links::MessageBox& box, Answer preset) override {
    TakeWhenDrawn();
    return shown_.Ask(box, preset);
  }
  std::optional<bool> Saved() const { return saved_; }

 private:
  void TakeWhenDrawn() {
    QTimer::singleShot(kBoxShown, [this] {
      QWidget* box = QApplication::activeModalWidget();
      if (box == nullptr) return;
      if (!saved_) saved_ = box->grab().save(target_, "PNG");
      if (auto* dialog = qobject_cast<QDialog*>(box)) {
        dialog->reject();
      } else {
        box->close();
      }
    });
  }
  app::QtMessageSink shown_;
  QString target_;
  std::optional<bool> saved_;
};

// Calls `then` once `done` holds, checking every 50 ms.
void When(QObject* context, std::function<bool()> done, std::function<void()> then) {
  auto* poll = new QTimer(context);
  QObject::connect(poll, &QTimer::timeout, context, [poll, done = std::move(done), then = std::move(then)] {
    if (!done()) return;
    poll->stop();
    poll->deleteLater();
    then();
  });
  poll->start(50);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string scene = argc == 3 ? argv[1] : "";
  if (scene != "read" && scene != "write-summary" && scene != "failure") {
    std::fprintf(stderr, "usage: %s read|write-summary|failure <file.png>\n", argv[0]);
    return 2;
  }
  app::QtMessageSink startupMessages;
  app::GuardedApplication application(argc, argv, startupMessages);
  const QString target = QString::fromLocal8Bit(argv[2]);
  return application.RunGuarded([&] {
    QTemporaryDir scratch;
    if (!scratch.isValid()) throw std::runtime_error("cannot create a scratch folder");
    sim::PrinterCore printer(sim::DefaultPrinterState("KR-5400"));
    auto tcp = std::make_unique<sim::TcpTransport>(printer);
    const std::uint16_t port = tcp->port();
    if (scene == "failure") tcp.reset();  // nothing takes the connection: refused

    PictureTakingSink messages(target);
    links::StderrTraceSink trace;
    const std::filesystem::path folder = scratch.path().toStdString();
    app::TForm2 form(folder, messages, trace, links::Pacing(0.2), folder / "ports");
    form.show();
    const app::FormComponents& c = form.Components();
    c.CMB_KRPortSelection->setEditText(QStringLiteral("TCP/IP"));
    c.IpAddress->SetAddress(kLoopback);
    c.TXT_Port->setText(QString::number(port));

    std::optional<int> result;
    // The scene's change is left unwritten on purpose: the window is not
    // closed, which would ask about it, but goes with the program.
    const auto finish = [&](bool saved) {
      if (result) return;
      result = saved ? 0 : 1;
      if (!saved) std::fprintf(stderr, "cannot write %s\n", argv[2]);
      QCoreApplication::exit(0);  // no close event: the unwritten change is not asked about
    };
    const auto readEnded = [&] { return !form.Operations().WorkerRunning() && !c.Timer1->isActive(); };
    QTimer::singleShot(300, &form, [&] {
      c.BTN_ReadSW->click();
      When(&form, [&] { return readEnded() && (scene != "failure" || messages.Saved()); }, [&] {
        if (scene == "failure") return finish(messages.Saved().value_or(false));
        if (scene == "read") return finish(form.grab().save(target, "PNG"));
        // A switch and the code page changed, then Write Settings: the box
        // lists them; it is cancelled.
        c.PAGE_Main->setCurrentIndex(3);
        c.RBG_SW[2][0]->SetItemIndex(c.RBG_SW[2][0]->ItemIndex() == 0 ? 1 : 0);
        c.CMB_SelectCodePage->setCurrentIndex(6);
        form.CMB_SelectCodePageChange();
        c.BTN_WriteSW->click();
        finish(messages.Saved().value_or(false));
      });
    });
    QTimer::singleShot(kSceneBound, &form, [&] { finish(false); });
    QApplication::exec();
    return result.value_or(1);
  });
}
