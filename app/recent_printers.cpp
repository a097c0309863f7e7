#include "app/recent_printers.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <system_error>

namespace app {

namespace {

constexpr qint64 kLargestFile = 1 << 20;

}  // namespace

QString DottedAddress(std::uint32_t address) {
  return QStringLiteral("%1.%2.%3.%4")
      .arg(address >> 24)
      .arg((address >> 16) & 0xFFu)
      .arg((address >> 8) & 0xFFu)
      .arg(address & 0xFFu);
}

namespace {

}  // namespace

QString RecentPrinter::Title() const {
  QString where = port;
  if (port == QStringLiteral("TCP/IP")) where = DottedAddress(address) + ":" + tcpPort;
  QString title = model.isEmpty() ? QStringLiteral("printer") : model;
  if (!serialNumber.isEmpty()) title += " " + serialNumber;
  const QString when = readAt.date() == QDate::currentDate() ? readAt.toString(QStringLiteral("hh:mm"))
                                                              : readAt.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
  return title + " on " + where + ", " + when;
}

bool RecentPrinter::SamePlace(const RecentPrinter& other) const {
  return port == other.port && address == other.address && tcpPort == other.tcpPort;
}

RecentPrinters::RecentPrinters(std::filesystem::path file) : file_(std::move(file)) { Load(); }

void RecentPrinters::Add(const RecentPrinter& printer) {
  std::erase_if(printers_, [&](const RecentPrinter& old) { return old.SamePlace(printer); });
  printers_.insert(printers_.begin(), printer);
  if (printers_.size() > kKept) printers_.resize(kKept);
  Save();
}

void RecentPrinters::Load() {
  QFile file(QString::fromStdString(file_.string()));
  if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestFile) return;
  const QJsonArray entries = QJsonDocument::fromJson(file.readAll()).array();
  for (const QJsonValue& value : entries) {
    const QJsonObject entry = value.toObject();
    RecentPrinter printer;
    printer.port = entry.value("port").toString();
    printer.address = static_cast<std::uint32_t>(entry.value("address").toInteger());
    printer.tcpPort = entry.value("tcpPort").toString();
    printer.model = entry.value("model").toString();
    printer.serialNumber = entry.value("serialNumber").toString();
    printer.readAt = QDateTime::fromString(entry.value("readAt").toString(), Qt::ISODate);
    if (printer.port.isEmpty() || !printer.readAt.isValid()) continue;
    printers_.push_back(printer);
    if (printers_.size() == kKept) break;
  }
}

void RecentPrinters::Save() const {
  QJsonArray entries;
  for (const RecentPrinter& printer : printers_) {
    entries.append(QJsonObject{{"port", printer.port},
                               {"address", static_cast<qint64>(printer.address)},
                               {"tcpPort", printer.tcpPort},
                               {"model", printer.model},
                               {"serialNumber", printer.serialNumber},
                               {"readAt", printer.readAt.toString(Qt::ISODate)}});
  }
  std::error_code ignored;
  std::filesystem::create_directories(file_.parent_path(), ignored);
  QSaveFile file(QString::fromStdString(file_.string()));
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(QJsonDocument(entries).toJson());
  file.commit();
}

}  // namespace app
