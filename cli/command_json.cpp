// The per-printer JSON document of restore, write, self-test and font-test.
#include "cli/command_json.h"

#include "catalog/caption_display.h"
#include "catalog/model_catalog.h"
#include "cli/error_capture.h"
#include "protocol/frame_names.h"

namespace cli {

namespace {

using json_doc::Json;

Json TextOrNull(const std::string& bytes) { return bytes.empty() ? Json() : Json(catalog::Latin1Text(bytes)); }

}  // namespace

void CommandDocument::TakePrinter(const operations::PrinterReading& reading) {
  using operations::PrinterValue;
  model = TextOrNull(reading.Value(PrinterValue::ModelName));
  modelKind = reading.modelKind == catalog::MODEL_NONE ? Json() : Json(int(reading.modelKind));
  serialNumber = TextOrNull(reading.Value(PrinterValue::SerialNumber));
}

void CommandDocument::TakeFrames(const Session& session) {
  written = Json::array();
  notWritten = Json::array();
  for (const Session::SentFrame& frame : session.WriteFrames()) {
    (frame.sent ? written : notWritten).push_back(protocol::FrameName(frame.frame));
  }
}

int RunWithDocument(const Command& command, Terminal& terminal, const std::string& name,
                    const std::function<int(CommandDocument&)>& body) {
  CommandDocument document;
  if (!command.read.json) return body(document);
  const ErrorCapture errors(terminal);
  const int status = body(document);
  const std::string message = status == kStatusOk ? std::string() : errors.LastLine();
  Json json;
  json["command"] = name;
  json["ok"] = status == kStatusOk;
  json["status"] = status;
  json["message"] = message.empty() ? Json() : Json(message);
  json["model"] = document.model;
  json["modelKind"] = document.modelKind;
  json["serialNumber"] = document.serialNumber;
  json["differences"] = document.differences;
  json["written"] = document.written;
  json["notWritten"] = document.notWritten;
  json["verify"] = document.verify;
  terminal.out << json_doc::LayOut(json, {"differences", "verify"}, true);
  return status;
}

}  // namespace cli
