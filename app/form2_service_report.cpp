// File > Export Service Report...: the printer's identity, counters,
// language values, every switch with its meaning, and what this session
// changed, as a PDF.
#include <QDateTime>
#include <QLineEdit>

#include "app/form2.h"
#include "app/radio_group.h"
#include "app/service_report.h"
#include "app/session_log.h"
#include "app/settings_file_chooser.h"

namespace app {

namespace {

// The lines of the session log that changed a printer or the window's values.
std::vector<QString> SessionChanges(const QString& log) {
  std::vector<QString> changes;
  for (const QString& line : log.split('\n', Qt::SkipEmptyParts)) {
    if (line.contains(QStringLiteral("Write Software Switch")) || line.contains(QStringLiteral("Settings written")) ||
        line.contains(QStringLiteral("  Loaded "))) {
      changes.push_back(line);
    }
  }
  return changes;
}

}  // namespace

ServiceReport TForm2::MakeServiceReport() const {
  ServiceReport report;
  report.printer = readPrinter_.isEmpty() ? c_.TXT_KRInfoModelName->text() : readPrinter_;
  report.createdAt = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  for (const QLineEdit* box : {c_.TXT_KRInfoModelName, c_.TXT_KRInfoSerialNumber, c_.TXT_KRInfoFrwv,
                               c_.TXT_KRInfoInstallationDate, c_.TXT_KRInfoHoursPowered, c_.TXT_KRInfoLinePrinted,
                               c_.TXT_KRInfoCutPaperCount, c_.TXT_KRInfoFailedPaperCut}) {
    report.identity.emplace_back(box->accessibleName().trimmed(), box->text());
  }
  for (const QLineEdit* box : {c_.TXT_LanInfoLanModel, c_.TXT_LanInfoFontRom, c_.TXT_LanInfoCodePage,
                               c_.TXT_LanInfoInternationalCharSet, c_.TXT_LanInfoPrintDensity,
                               c_.TXT_LanInfoNew8x16Font, c_.TXT_LanInfoThai1n3Pass}) {
    report.language.emplace_back(box->accessibleName().trimmed(), box->text());
  }
  for (int bank = 1; bank <= catalog::kBankCount; ++bank) {
    for (int sw = 1; sw <= catalog::kSwitchesPerBank; ++sw) {
      const int state = c_.RBG_SW[bank - 1][sw - 1]->ItemIndex();
      report.switches.push_back({QStringLiteral("SW%1-%2").arg(bank).arg(sw),
                                 state == catalog::kStateOn    ? QStringLiteral("ON")
                                 : state == catalog::kStateOff ? QStringLiteral("OFF")
                                                               : QStringLiteral("-"),
                                 c_.TXT_SWinfo[bank - 1][sw - 1]->text()});
    }
  }
  report.changes = SessionChanges(sessionLog_->Text());
  if (HasUnwrittenChanges()) {
    for (const std::string& line : WriteSummary()) report.unwritten.push_back(QString::fromStdString(line));
  }
  return report;
}

void TForm2::ExportServiceReport() {
  if (!saveSettingsAction_->isEnabled()) return;
  const std::string name = "service-report_" + SuggestedSettingsFileName();
  const auto path = settingsFileChooser_->OtherSavePath(this, QStringLiteral("Export Service Report"),
                                                        name.substr(0, name.size() - 5) + ".pdf",
                                                        QStringLiteral("PDF files (*.pdf)"), QStringLiteral("pdf"));
  if (!path) return;
  if (!WriteServiceReportPdf(MakeServiceReport(), *path)) {
    messages_.Show({"The service report was not written to " + path->string() + ".", "WARNING",
                    links::MessageBox::Icon::Warning});
    return;
  }
  emit StatusMessage("Service report written to " + QString::fromStdString(path->string()));
}

}  // namespace app
