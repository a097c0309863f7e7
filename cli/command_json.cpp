// The per-printer JSON document of restore, write, self-test and font-test.
#include "cli/command_json.h"

#include <memory>
#include <mutex>
#include <streambuf>

#include "catalog/caption_display.h"
#include "catalog/model_catalog.h"
#include "protocol/frame_names.h"

namespace cli {

namespace {

using json_doc::Json;

// Standard error as the command writes it, passed on unchanged, with the
// last line that had text kept: a failed command's reason is its last line,
// as with several printers. Lines come from the command's thread and from a
// worker's, hence the lock. A progress bar redraws its line after a "\r"
// and clears it with ESC [ K: neither belongs to a line kept (the texts
// themselves carry no ESC, it is written out).
class LastErrorLineTee : public std::streambuf {
 public:
  explicit LastErrorLineTee(std::streambuf* next) : next_(next) {}
  std::streambuf* next() const { return next_; }
  std::string LastLine() const {
    std::lock_guard lock(mutex_);
    return last_;
  }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    std::lock_guard lock(mutex_);
    Keep(traits_type::to_char_type(c));
    return next_->sputc(traits_type::to_char_type(c));
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    std::lock_guard lock(mutex_);
    for (std::streamsize i = 0; i < count; ++i) Keep(text[i]);
    return next_->sputn(text, count);
  }
  int sync() override { return next_->pubsync(); }

 private:
  void Keep(char c) {
    if (inEscape_) {
      inEscape_ = c < '@' || c > '~' || c == '[';  // up to the sequence's final byte
      return;
    }
    if (c == '\x1b') {
      inEscape_ = true;
    } else if (c == '\r') {
      line_.clear();
    } else if (c == '\n') {
      const auto first = line_.find_first_not_of(" \t");
      if (first != std::string::npos) last_ = line_.substr(first, line_.find_last_not_of(" \t") + 1 - first);
      line_.clear();
    } else {
      line_ += c;
    }
  }

  std::streambuf* const next_;
  mutable std::mutex mutex_;
  std::string line_;  // the line being written
  std::string last_;
  bool inEscape_ = false;
};

// The tee on the terminal's standard error while a command runs.
class ErrorLinesKept {
 public:
  explicit ErrorLinesKept(Terminal& terminal)
      : terminal_(terminal), tee_(std::make_unique<LastErrorLineTee>(terminal.err.rdbuf())) {
    terminal_.err.rdbuf(tee_.get());
  }
  ~ErrorLinesKept() {
    // A worker still running may yet write a line through the tee: it stays
    // for the rest of the process, which ends without waiting for the worker.
    if (terminal_.workerStillRunning) {
      static_cast<void>(tee_.release());
      return;
    }
    terminal_.err.rdbuf(tee_->next());
  }
  ErrorLinesKept(const ErrorLinesKept&) = delete;
  ErrorLinesKept& operator=(const ErrorLinesKept&) = delete;

  std::string LastLine() {
    terminal_.err.flush();
    return tee_->LastLine();
  }

 private:
  Terminal& terminal_;
  std::unique_ptr<LastErrorLineTee> tee_;
};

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
  ErrorLinesKept errors(terminal);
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
