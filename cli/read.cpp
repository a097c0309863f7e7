#include "cli/read.h"

#include "cli/report.h"

namespace cli {

int RunRead(Session& session, const ReadOptions& options, std::ostream& out) {
  if (!session.Read()) return kStatusFailed;
  ReadReport report{options.port, session.State().ModelKind, {}, session.Shown()};
  for (std::size_t bank = 0; bank < report.bankReplied.size(); ++bank) {
    report.bankReplied[bank] = session.State().BankGot[bank];
  }
  if (options.json) {
    PrintReportJson(out, report);
  } else {
    PrintReportText(out, report);
  }
  return kStatusOk;
}

}  // namespace cli
