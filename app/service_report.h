#pragma once

#include <QString>
#include <filesystem>
#include <utility>
#include <vector>

namespace app {

// What File > Export Service Report... puts on paper.
struct ServiceReport {
  QString printer;                                   // "KR-5400 on 127.0.0.1:9100, serial number ..."
  QString createdAt;
  std::vector<std::pair<QString, QString>> identity;  // the Printer Information boxes, by name
  std::vector<std::pair<QString, QString>> language;
  struct Switch {
    QString name;     // "SW1-1"
    QString state;    // "ON", "OFF" or "-"
    QString meaning;  // its label
  };
  std::vector<Switch> switches;
  std::vector<QString> changes;  // this session's writes and loads, with their times
  std::vector<QString> unwritten;  // what the window shows that the printer does not hold
};

// Writes the report as a PDF; false when the file cannot be written.
bool WriteServiceReportPdf(const ServiceReport& report, const std::filesystem::path& path);

}  // namespace app
