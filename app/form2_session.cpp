// The printer session around the window's own flows: Disconnect, the title
// that names the printer the values came from, and short confirmations for a
// status bar. What goes to the printer is the flows' alone.
#include <QAction>
#include <QDate>
#include <QDateTime>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <variant>

#include "app/enabled_watcher.h"
#include "app/ip_address_control.h"
#include "app/recent_printers.h"
#include "app/form2.h"
#include "catalog/terminal_text.h"

namespace app {

namespace {

constexpr char kReadLinePrefix[] = "Read ";

// A text from the printer or the port list, with its control characters
// written out, for the title and the status bar.
QString Printable(const QString& text) {
  return QString::fromStdString(catalog::TerminalSafe(text.toStdString())).trimmed();
}

// A part of a file name: letters, digits, '.' and '-' stay, anything else
// becomes '_'.
std::string FileNamePart(const QString& text) {
  std::string part;
  for (const QChar c : text.trimmed()) {
    const char latin = c.toLatin1();
    const bool keep = (latin >= 'A' && latin <= 'Z') || (latin >= 'a' && latin <= 'z') ||
                      (latin >= '0' && latin <= '9') || latin == '.' || latin == '-';
    part += keep ? latin : '_';
  }
  return part;
}

}  // namespace

void TForm2::BuildPrinterSession() {
  recent_ = std::make_unique<RecentPrinters>(portMapFolder_.parent_path() / "recent-printers.json");
  disconnectAction_ = new QAction(QStringLiteral("&Disconnect"), this);
  disconnectAction_->setObjectName(QStringLiteral("ACT_Disconnect"));
  disconnectAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  disconnectAction_->setShortcutContext(Qt::WindowShortcut);
  disconnectAction_->setEnabled(false);
  connect(disconnectAction_, &QAction::triggered, this, &TForm2::Disconnect);
  addAction(disconnectAction_);  // the shortcut, and an entry of the context menu

  new EnabledWatcher(this, {c_.BTN_ReadSW, c_.BTN_WriteSW, c_.BTN_SelfTest, c_.CMB_KRPortSelection},
                     [this] { UpdateSessionActions(); });
}

// Saving needs the values of a successful read (Self Test is enabled by one,
// and disabled while an operation runs or after a failure), or those kept
// after Disconnect while no read runs; loading needs Write Settings too, as
// what is loaded is written against the values of that read, which a write
// makes stale. Disconnect goes with the locked connection controls.
void TForm2::UpdateSessionActions() {
  const bool readValues = c_.BTN_SelfTest->isEnabled();
  saveSettingsAction_->setEnabled(readValues || (keptAfterDisconnect_ && c_.BTN_ReadSW->isEnabled()));
  loadSettingsAction_->setEnabled(readValues && c_.BTN_WriteSW->isEnabled());
  disconnectAction_->setEnabled(!c_.CMB_KRPortSelection->isEnabled());
}

void TForm2::ReadClicked() {
  // The read replaces every value shown: unwritten changes would be lost.
  if (!ChangesMayBeDropped()) return;
  readClock_.start();
  keptAfterDisconnect_ = false;
  NameReadPrinter({});
  emit StatusMessage({});
  controller_->Read(ChosenConnection());
}

void TForm2::Disconnect() {
  if (!disconnectAction_->isEnabled()) return;
  // After Disconnect the changes could no longer be written.
  if (!controller_->OperationRunning() && !ChangesMayBeDropped()) return;
  const bool valuesShown = saveSettingsAction_->isEnabled();
  if (!controller_->Disconnect()) {
    emit StatusMessage(QStringLiteral("An operation is running: disconnect once it has ended"));
    return;
  }
  keptAfterDisconnect_ = valuesShown;
  written_.reset();
  readBackAction_->setEnabled(false);
  UpdateSessionActions();
  emit StatusMessage(readPrinter_.isEmpty() ? QStringLiteral("Disconnected") : "Disconnected from " + readPrinter_);
  NameReadPrinter({});
}

void TForm2::NameReadPrinter(const QString& printer) {
  readPrinter_ = printer;
  const QString caption = QString::fromLatin1(kWindowCaption);
  setWindowTitle(printer.isEmpty() ? caption : caption + " - " + printer);
}

QString TForm2::ReadPrinterText() const {
  QString where;
  const operations::Connection connection = ChosenConnection();
  if (std::holds_alternative<operations::TcpConnection>(connection)) {
    // Where the connection went, which the read made to the fields' values.
    where = QString::fromStdString(state_->TcpClient1.remoteHost() + ":" + state_->TcpClient1.remotePort());
  } else if (!std::holds_alternative<operations::NoConnection>(connection)) {
    where = Printable(c_.CMB_KRPortSelection->currentText());
  }
  QString text = Printable(c_.TXT_KRInfoModelName->text());
  if (!where.isEmpty()) text += " on " + where;
  const QString serial = Printable(c_.TXT_KRInfoSerialNumber->text());
  if (!serial.isEmpty()) text += ", serial number " + serial;
  return text;
}

void TForm2::OperationEnded(operations::Operation operation, bool succeeded) {
  const QString model = Printable(c_.TXT_KRInfoModelName->text());
  QString confirmation;
  switch (operation) {
    case operations::Operation::Read: {
      if (!succeeded) {
        ClearShownSettings();
        break;
      }
      NameReadPrinter(ReadPrinterText());
      RememberReadPrinter();
      // The read locked the address while it ran; only a TCP/IP read keeps it
      // locked to the printer it read.
      if (!std::holds_alternative<operations::TcpConnection>(ChosenConnection())) {
        c_.IpAddress->setEnabled(true);
        c_.TXT_Port->setEnabled(true);
      }
      int values = 0;
      for (const std::string& line : LogLines()) values += line.rfind(kReadLinePrefix, 0) == 0 ? 1 : 0;
      const double seconds = readClock_.isValid() ? static_cast<double>(readClock_.elapsed()) / 1000.0 : 0.0;
      confirmation = QStringLiteral("Read %1 values from %2 in %3 s").arg(values).arg(model).arg(seconds, 0, 'f', 1);
      break;
    }
    case operations::Operation::Write:
      // The printer by its address and serial number: a shop has several of one model.
      if (succeeded) confirmation = "Settings written to " + (readPrinter_.isEmpty() ? model : readPrinter_);
      break;
    case operations::Operation::SelfTest:
      if (succeeded) confirmation = QStringLiteral("Self test sent");
      break;
    case operations::Operation::FontTest:
      if (succeeded) confirmation = QStringLiteral("Fonts test sent");
      break;
  }
  emit StatusMessage(confirmation);
  if (operation == operations::Operation::Read) ReadBackEnded(succeeded);
}

void TForm2::RememberReadPrinter() {
  RecentPrinter printer;
  printer.port = c_.CMB_KRPortSelection->currentText();
  if (std::holds_alternative<operations::TcpConnection>(ChosenConnection())) {
    printer.address = c_.IpAddress->Address();
    printer.tcpPort = c_.TXT_Port->text();
  }
  printer.model = Printable(c_.TXT_KRInfoModelName->text());
  printer.serialNumber = Printable(c_.TXT_KRInfoSerialNumber->text());
  printer.readAt = QDateTime::currentDateTime();
  recent_->Add(printer);
  emit RecentPrintersChanged();
}

bool TForm2::FillConnection(const RecentPrinter& printer, const QString& chosen) {
  if (!c_.CMB_KRPortSelection->isEnabled()) {
    emit StatusMessage(QStringLiteral("Disconnect first: the connection settings name the printer read"));
    return false;
  }
  c_.CMB_KRPortSelection->setEditText(printer.port);
  if (printer.port == QStringLiteral("TCP/IP")) {
    c_.IpAddress->SetAddress(printer.address);
    c_.TXT_Port->setText(printer.tcpPort);
  }
  emit StatusMessage("Chosen: " + chosen);
  return true;
}

bool TForm2::UseRecentPrinter(const RecentPrinter& printer) { return FillConnection(printer, printer.Title()); }

bool TForm2::UseTcpAddress(std::uint32_t address, const QString& port) {
  RecentPrinter printer;
  printer.port = QStringLiteral("TCP/IP");
  printer.address = address;
  printer.tcpPort = port;
  return FillConnection(printer, DottedAddress(address) + ":" + port);
}

std::string TForm2::SuggestedSettingsFileName() const {
  const QString model = c_.TXT_KRInfoModelName->text().trimmed();
  std::string name = FileNamePart(model.isEmpty() ? QStringLiteral("printer") : model);
  if (const QString serial = c_.TXT_KRInfoSerialNumber->text().trimmed(); !serial.isEmpty()) {
    name += "_" + FileNamePart(serial);
  }
  return name + "_" + QDate::currentDate().toString(Qt::ISODate).toStdString() + ".json";
}

}  // namespace app
