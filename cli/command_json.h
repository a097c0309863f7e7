#pragma once

#include <functional>
#include <string>

#include "cli/commands.h"
#include "cli/session.h"
#include "json_doc/json_layout.h"
#include "operations/printer_reading.h"

namespace cli {

// What restore, write, self-test and font-test tell of one printer with
// --json (docs/command-json.md). The command fills in what it got as it
// goes; what it never reached stays as it starts: nothing known of the
// printer, nothing compared, nothing written, no read-back.
struct CommandDocument {
  // The first read's model name, model kind and serial number.
  void TakePrinter(const operations::PrinterReading& reading);
  // The frames the session's last write handed to the link: those that went
  // out, and those that did not.
  void TakeFrames(const Session& session);

  json_doc::Json model = nullptr;
  json_doc::Json modelKind = nullptr;
  json_doc::Json serialNumber = nullptr;
  json_doc::Json differences = nullptr;  // cli::DifferencesJson, once compared
  json_doc::Json written = json_doc::Json::array();
  json_doc::Json notWritten = json_doc::Json::array();
  json_doc::Json verify = nullptr;  // {"matches", "differences"} after a read-back
};

// Runs `command`'s own work and returns its exit status. With --json the
// text it would print on standard output is left out (`body` looks at
// command.read.json), and its document goes there instead once it has
// ended: `name`, the status, the last line written on standard error when
// it failed, and what `body` put in the document.
int RunWithDocument(const Command& command, Terminal& terminal, const std::string& name,
                    const std::function<int(CommandDocument&)>& body);

}  // namespace cli
