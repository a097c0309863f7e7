#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/stop_flags.h"
#include "cli/terminal_output.h"
#include "cli/flow_front_end.h"
#include "links/pacing.h"
#include "operations/connection.h"
#include "operations/operation_controller.h"
#include "operations/operation_state.h"
#include "operations/printer_reading.h"

namespace cli {

// The longest one operation (a read, a write, a test print) may take before
// the tool gives up on it: a read whose answers cannot be matched to their
// requests runs up to three passes (quick, paced, then with every pause
// doubled), each with a model-name check after every silence, and the
// slowest of them (a slow model over a device handle that answers little)
// fits within the paced part; the rest covers the links' own bounds on
// connecting and receiving, which are not paced.
std::chrono::milliseconds ReadBound(const links::Pacing& pacing);

// One printer on a terminal, as the window holds one: the front end, the
// shared operation state and the buttons, kept from the first read to the last, so
// a write and its read-back go over the link the read opened. Needs a
// QCoreApplication on this thread; each operation runs its event loop until
// it has ended or its bound ran out.
class Session {
 public:
  // `operationsInline`: every operation runs within the call on this
  // thread, not on a worker; a stop posted to this thread meanwhile is
  // taken when it returns, and before the next operation begins.
  // `stopAsked` (Terminal::stopAsked) reaches a write in flight at once.
  Session(const ReadOptions& options, std::ostream& err, bool errIsTerminal, bool operationsInline = false,
          StopFlags stopAsked = {});
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // "Read Settings". False when it failed (its message is on standard error).
  bool Read();
  // What the last successful read got.
  const operations::PrinterReading& Reading() const { return reading_; }
  // The model name and serial number the first successful read got, as
  // Latin-1 turned UTF-8; empty before one did.
  const std::string& FirstModelName() const { return firstModelName_; }
  const std::string& FirstSerialNumber() const { return firstSerialNumber_; }
  // "Write Settings" with what Choice() now holds. False when it failed
  // (its message is on standard error); WriteFrames tells what went out.
  bool Write();
  struct SentFrame {
    protocol::Frame frame;
    bool sent;  // all of it went out
  };
  // The frames the last write handed to the link, in order.
  std::vector<SentFrame> WriteFrames() const;
  // "Self Test" and "Fonts Test" after a read. False when the link is gone.
  bool SelfTest();
  bool FontTest();

  // What a write sends: what the reads showed, and what a user would change
  // before a write.
  WriteChoice& Choice() { return port_->Choice(); }
  operations::OperationState& State() { return *state_; }
  TerminalOutput& Output() { return *output_; }

  // The bound ran out with a worker still running: the process must end
  // without waiting for it (as closing the window does).
  bool WorkerStillRunning() const { return workerStillRunning_; }

  // A stop signal: no change is made any more, and the serial port and the
  // device handle are closed (the port's exclusive mode and lock go with
  // them); an operation waited for is not waited for any more, and no new
  // one starts. A write under way is waited for: it has seen the stop
  // through `stopAsked` and sends only the lock it owes. UI thread.
  void Stop();

 private:
  // Runs the event loop until `ended` holds and no worker runs; false when
  // the bound ran out first. The loop looks again whenever an operation
  // tells its end and whenever the last worker has ended.
  bool RunUntil(const std::function<bool()>& ended);
  // Inline: runs what was posted to this thread (a stop) while an
  // operation kept it busy.
  void TakePosted();
  bool Failed(const std::string& what);
  // The failed outcome's box text, then its reason on a line of its own.
  bool Failed(const operations::Outcome& outcome);

  const links::Pacing pacing_;
  const operations::Connection connection_;  // the one printer, parsed once
  std::shared_ptr<TerminalOutput> output_;
  std::shared_ptr<FlowFrontEnd> port_;
  std::shared_ptr<operations::OperationState> state_;
  std::unique_ptr<operations::OperationController> controller_;
  const bool operationsInline_;
  bool workerStillRunning_ = false;
  bool stopped_ = false;
  bool writing_ = false;
  std::function<void()> lookAgain_;  // UI thread, while RunUntil waits
  operations::PrinterReading reading_;
  bool readOnce_ = false;
  std::string firstModelName_;
  std::string firstSerialNumber_;
  mutable std::mutex framesMutex_;  // the worker adds frames on the device links
  std::vector<SentFrame> frames_;
};

}  // namespace cli
