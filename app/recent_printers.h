#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace app {

// "192.168.1.50".
QString DottedAddress(std::uint32_t address);

// A printer read successfully: how to reach it again and what it was.
struct RecentPrinter {
  QString port;            // the port list's text: "TCP/IP", "USB", "COM3"
  std::uint32_t address = 0;  // TCP/IP only
  QString tcpPort;         // TCP/IP only
  QString model;
  QString serialNumber;
  QDateTime readAt;

  // "KR-5400 D3K012345 on 127.0.0.2:9100, 14:02" (the date when not today).
  QString Title() const;
  // The same printer: the same link and place.
  bool SamePlace(const RecentPrinter& other) const;
};

// The last printers read, newest first, at most kKept, kept in a JSON file
// in the user's configuration folder. A missing or damaged file is an empty
// list; a file that cannot be written leaves the list in memory.
class RecentPrinters {
 public:
  static constexpr std::size_t kKept = 10;

  explicit RecentPrinters(std::filesystem::path file);

  const std::vector<RecentPrinter>& List() const { return printers_; }
  // Puts `printer` first, dropping an older entry of the same place, and saves.
  void Add(const RecentPrinter& printer);

 private:
  void Load();
  void Save() const;

  std::filesystem::path file_;
  std::vector<RecentPrinter> printers_;
};

}  // namespace app
