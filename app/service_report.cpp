#include "app/service_report.h"

#include <QFileInfo>
#include <QPrinter>
#include <QTextDocument>

namespace app {

namespace {

QString Escaped(const QString& text) { return text.toHtmlEscaped(); }

QString Table(const std::vector<std::pair<QString, QString>>& rows) {
  QString html = QStringLiteral("<table cellspacing=0 cellpadding=3>");
  for (const auto& [name, value] : rows) {
    html += "<tr><td><b>" + Escaped(name) + "</b></td><td>" + Escaped(value) + "</td></tr>";
  }
  return html + "</table>";
}

QString Lines(const std::vector<QString>& lines, const QString& none) {
  if (lines.empty()) return "<p>" + Escaped(none) + "</p>";
  QString html;
  for (const QString& line : lines) html += Escaped(line) + "<br>";
  return "<p>" + html + "</p>";
}

QString Html(const ServiceReport& r) {
  QString html = "<h2>Service report</h2><p>" + Escaped(r.printer) + "<br>Created " + Escaped(r.createdAt) + "</p>";
  html += "<h3>Printer information</h3>" + Table(r.identity);
  html += "<h3>Language settings</h3>" + Table(r.language);
  html += "<h3>Software switches</h3><table cellspacing=0 cellpadding=2>";
  for (const ServiceReport::Switch& s : r.switches) {
    html += "<tr><td>" + Escaped(s.name) + "</td><td>" + Escaped(s.state) + "</td><td>" + Escaped(s.meaning) +
            "</td></tr>";
  }
  html += "</table>";
  html += "<h3>Changed in this session</h3>" + Lines(r.changes, QStringLiteral("Nothing was written or loaded."));
  html += "<h3>Not written to the printer</h3>" +
          Lines(r.unwritten, QStringLiteral("The window shows what the printer holds."));
  return html;
}

}  // namespace

bool WriteServiceReportPdf(const ServiceReport& report, const std::filesystem::path& path) {
  const QString file = QString::fromStdString(path.string());
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(file);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setDocName(QStringLiteral("Service report"));
  QTextDocument document;
  document.setHtml(Html(report));
  document.print(&printer);
  const QFileInfo written(file);
  return written.exists() && written.size() > 0;
}

}  // namespace app
