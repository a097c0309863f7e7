#include "cli/read.h"

#include "cli/report.h"

namespace cli {

int RunRead(Session& session, const ReadOptions& options, std::ostream& out) {
  if (!session.Read()) return kStatusFailed;
  const ReadReport report = MakeReadReport(options.port, session.Reading(), session.Choice().lists);
  if (options.informationOnly) {
    PrintInformationJson(out, report);
  } else if (options.json) {
    PrintReportJson(out, report);
  } else {
    PrintReportText(out, report);
  }
  return kStatusOk;
}

}  // namespace cli
