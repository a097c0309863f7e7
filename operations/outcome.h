#pragma once

// What an operation came to, and the texts of the window's boxes for each
// end, kept in one table (outcome.cpp) for every front end.

#include <optional>
#include <string>

#include "links/platform_sinks.h"

namespace operations {

// The operations a front end starts.
enum class Operation { Read, Write, SelfTest, FontTest };

enum class OutcomeKind {
  ReadDone,
  ReadFailed,
  UsbPrinterNotOpened,  // a USB read found no printer to open
  Written,              // every frame of the write went out
  WriteFailed,          // not every frame went out, or the link could not be had
  WriteNotSent,         // a worker had the port: nothing was sent
  SelfTestSent,
  SelfTestFailed,
  SelfTestNotSent,      // a worker had the USB printer: nothing was sent
  FontTestSent,
  FontTestFailed,
  FontTestNotSent,
};

struct Outcome {
  OutcomeKind kind = OutcomeKind::ReadFailed;
  // Why it failed, in one line for the user; empty when it succeeded or no
  // reason is known.
  std::string reason;
};

Operation OperationOf(OutcomeKind kind);
bool Succeeded(OutcomeKind kind);
// The box the window shows for the outcome; nothing for a read or test print
// that went well.
std::optional<links::MessageBox> OutcomeBox(OutcomeKind kind);

// The warning before a write, which the user confirms.
links::MessageBox WriteWarningBox();

}  // namespace operations
