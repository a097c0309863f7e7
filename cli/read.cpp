#include "cli/read.h"

#include "cli/report.h"

namespace cli {

int RunRead(Session& session, const ReadOptions& options, std::ostream& out) {
  if (!session.Read()) return kStatusFailed;
  if (options.informationOnly) {
    // Neither the switches' labels nor the language lists' texts: see the option.
    PrintInformationJson(out, ReadReport{options.port, session.Reading(), {}, {}});
    return kStatusOk;
  }
  const ReadReport report = MakeReadReport(options.port, session.Reading(), session.Choice().lists);
  if (options.json) {
    PrintReportJson(out, report);
  } else {
    PrintReportText(out, report);
  }
  return kStatusOk;
}

}  // namespace cli
