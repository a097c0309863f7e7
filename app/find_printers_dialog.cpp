#include "app/find_printers_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <stdexcept>
#include <vector>

#include "app/display_text.h"
#include "app/recent_printers.h"
#include "catalog/model_catalog.h"
#include "links/ipv4_text.h"
#include "links/tcp_probe.h"
#include "protocol/command_codec.h"
#include "protocol/replies.h"

namespace app {

namespace {

constexpr std::size_t kReplyMax = 64;  // as much of a reply as a read takes for the model name
constexpr std::size_t kInFlight = 64;  // addresses asked at once, and between two looks at Cancel
constexpr int kAddressRole = Qt::UserRole;

}  // namespace

FindPrintersDialog::FindPrintersDialog(links::Pacing pacing, QWidget* parent)
    : QDialog(parent),
      pacing_(pacing),
      range_(new QLineEdit(this)),
      port_(new QLineEdit(QStringLiteral("9100"), this)),
      scan_(new QPushButton(QStringLiteral("&Scan"), this)),
      cancelButton_(new QPushButton(QStringLiteral("&Cancel"), this)),
      progress_(new QProgressBar(this)),
      note_(new QLabel(this)),
      results_(new QTreeWidget(this)) {
  setObjectName(QStringLiteral("DLG_FindPrinters"));
  setWindowTitle(QStringLiteral("Find Printers on the Network"));
  range_->setObjectName(QStringLiteral("TXT_ScanRange"));
  range_->setPlaceholderText(QStringLiteral("for example 192.168.1.0/24"));
  range_->setAccessibleName(QStringLiteral("Range"));
  port_->setObjectName(QStringLiteral("TXT_ScanPort"));
  port_->setAccessibleName(QStringLiteral("Port"));
  scan_->setObjectName(QStringLiteral("BTN_Scan"));
  cancelButton_->setObjectName(QStringLiteral("BTN_CancelScan"));
  cancelButton_->setEnabled(false);
  progress_->setObjectName(QStringLiteral("PRG_Scan"));
  note_->setObjectName(QStringLiteral("LBL_ScanNote"));
  results_->setObjectName(QStringLiteral("LST_FoundPrinters"));
  results_->setAccessibleName(QStringLiteral("Printers found"));
  results_->setHeaderLabels({QStringLiteral("Address"), QStringLiteral("Model"), QStringLiteral("Kind")});
  results_->setRootIsDecorated(false);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&Range:"), range_);
  form->addRow(QStringLiteral("&Port:"), port_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(scan_);
  buttons->addWidget(cancelButton_);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  layout->addWidget(progress_);
  layout->addWidget(note_);
  layout->addWidget(results_);
  resize(560, 420);

  connect(scan_, &QPushButton::clicked, this, &FindPrintersDialog::StartScan);
  connect(range_, &QLineEdit::returnPressed, this, &FindPrintersDialog::StartScan);
  connect(cancelButton_, &QPushButton::clicked, this, &FindPrintersDialog::CancelScan);
  connect(results_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
    emit AddressChosen(item->data(0, kAddressRole).toUInt(), port_->text());
  });
}

FindPrintersDialog::~FindPrintersDialog() { StopWorker(); }

void FindPrintersDialog::StopWorker() {
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
}

void FindPrintersDialog::StartScan() {
  if (Scanning()) return;
  StopWorker();
  links::Ipv4Range range;
  try {
    range = links::ParseRange(range_->text().trimmed().toStdString());
  } catch (const std::invalid_argument& e) {
    note_->setText(QString::fromStdString(e.what()));
    return;
  }
  const auto port = links::PlainDecimal(port_->text().trimmed().toStdString(), 5);
  if (!port || *port < 1 || *port > 65535) {
    note_->setText(QStringLiteral("The port is a number from 1 to 65535."));
    return;
  }
  results_->clear();
  note_->setText(QStringLiteral("Scanning %1 addresses...").arg(range.count));
  progress_->setRange(0, static_cast<int>(range.count));
  progress_->setValue(0);
  scan_->setEnabled(false);
  cancelButton_->setEnabled(true);
  cancel_ = false;
  finished_ = false;

  worker_ = std::thread([this, range, port = static_cast<std::uint16_t>(*port), pacing = pacing_] {
    const protocol::Frame query = protocol::MakeIdQuery(protocol::kIdModelName, protocol::LinkKind::Tcp);
    const links::ProbeRequest request{port, query, kReplyMax};
    const links::ProbeTiming timing;
    std::vector<std::uint32_t> chunk;
    std::uint32_t done = 0;
    while (done < range.count && !cancel_) {
      chunk.clear();
      for (std::uint32_t i = done; i < range.count && chunk.size() < kInFlight; ++i) chunk.push_back(range.first + i);
      const auto replies = links::ProbeEach(chunk, request, timing, pacing, kInFlight);
      done += static_cast<std::uint32_t>(chunk.size());
      for (std::size_t i = 0; i < replies.size(); ++i) {
        if (replies[i].empty() || replies[i][0] != protocol::kReplyHeader) continue;
        const std::string name = protocol::ReplyText(replies[i]);
        QString kind = QStringLiteral("unknown");
        if (const auto model = catalog::RecognizeModel(name)) {
          if (const catalog::ModelInfo* info = catalog::FindModel(model->kind)) kind = QString::fromLatin1(info->enumerator);
        }
        QMetaObject::invokeMethod(this, [this, address = chunk[i], model = DisplayText(name), kind] {
          Found(address, model, kind);
        }, Qt::QueuedConnection);
      }
      QMetaObject::invokeMethod(this, [this, done, total = range.count] {
        Progress(static_cast<int>(done), static_cast<int>(total));
      }, Qt::QueuedConnection);
    }
    const bool cancelled = cancel_;
    finished_ = true;
    QMetaObject::invokeMethod(this, [this, cancelled] { Ended(cancelled);
    }, Qt::QueuedConnection);
  });
}

void FindPrintersDialog::CancelScan() {
  cancel_ = true;
  cancelButton_->setEnabled(false);
}

void FindPrintersDialog::Found(std::uint32_t address, const QString& model, const QString& kind) {
  auto* item = new QTreeWidgetItem(results_, {DottedAddress(address), model, kind});
  item->setData(0, kAddressRole, address);
}

void FindPrintersDialog::Progress(int done, int total) {
  progress_->setValue(done);
  note_->setText(QStringLiteral("Scanned %1 of %2 addresses").arg(done).arg(total));
}

void FindPrintersDialog::Ended(bool cancelled) {
  scan_->setEnabled(true);
  cancelButton_->setEnabled(false);
  const int found = results_->topLevelItemCount();
  note_->setText((cancelled ? QStringLiteral("Cancelled: ") : QString()) +
                 QStringLiteral("%1 printers found. Double-click one to use its address.").arg(found));
}

}  // namespace app
