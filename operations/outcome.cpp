#include "operations/outcome.h"

#include <array>
#include <string_view>

namespace operations {

namespace {

using Icon = links::MessageBox::Icon;

struct OutcomeRow {
  OutcomeKind kind;
  Operation operation;
  bool succeeded;
  std::string_view text;  // empty: no box
  std::string_view caption;
  Icon icon;
};

constexpr std::string_view kBusy = "The printer is busy with another operation, please try again";

// clang-format off
constexpr std::array kOutcomes{
    OutcomeRow{OutcomeKind::ReadDone, Operation::Read, true, "", "", Icon::None},
    OutcomeRow{OutcomeKind::ReadFailed, Operation::Read, false, "Read software switch FAILED", "WARNING", Icon::Warning},
    OutcomeRow{OutcomeKind::UsbPrinterNotOpened, Operation::Read, false, "Open usb FAILED", "WARNING", Icon::Warning},
    OutcomeRow{OutcomeKind::Written, Operation::Write, true,
               "Write software switch settings OK, please reboot your printer", "FINISH", Icon::Information},
    OutcomeRow{OutcomeKind::WriteFailed, Operation::Write, false, "Write software switch FAILED", "WARNING", Icon::Warning},
    OutcomeRow{OutcomeKind::WriteNotSent, Operation::Write, false, kBusy, "WARNING", Icon::Warning},
    OutcomeRow{OutcomeKind::SelfTestSent, Operation::SelfTest, true, "", "", Icon::None},
    OutcomeRow{OutcomeKind::SelfTestFailed, Operation::SelfTest, false, "Self test FAILED", "WARNING", Icon::Warning},
    OutcomeRow{OutcomeKind::SelfTestNotSent, Operation::SelfTest, false, kBusy, "WARNING", Icon::Warning},
    OutcomeRow{OutcomeKind::FontTestSent, Operation::FontTest, true, "", "", Icon::None},
    OutcomeRow{OutcomeKind::FontTestFailed, Operation::FontTest, false, "Fonts test FAILED", "WARNING", Icon::Warning},
    OutcomeRow{OutcomeKind::FontTestNotSent, Operation::FontTest, false, kBusy, "WARNING", Icon::Warning},
};
// clang-format on

const OutcomeRow& RowOf(OutcomeKind kind) {
  for (const OutcomeRow& row : kOutcomes) {
    if (row.kind == kind) return row;
  }
  return kOutcomes.front();
}

}  // namespace

Operation OperationOf(OutcomeKind kind) { return RowOf(kind).operation; }

bool Succeeded(OutcomeKind kind) { return RowOf(kind).succeeded; }

std::optional<links::MessageBox> OutcomeBox(OutcomeKind kind) {
  const OutcomeRow& row = RowOf(kind);
  if (row.text.empty()) return std::nullopt;
  return links::MessageBox{std::string(row.text), std::string(row.caption), row.icon};
}

links::MessageBox WriteWarningBox() {
  return {"Don't let printer shut down when writing settings", "WARNNING", links::MessageBox::Icon::Information};
}

}  // namespace operations
