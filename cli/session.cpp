#include "cli/session.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <string>

#include "catalog/caption_display.h"
#include "catalog/model_catalog.h"
#include "links/serial_choices.h"
#include "operations/watchdog.h"

namespace cli {

namespace {

using namespace std::chrono_literals;

// Boxes of the serial component ("Error opening serial port") become lines.
class LineMessages : public links::MessageSink {
 public:
  explicit LineMessages(std::shared_ptr<TerminalOutput> output) : output_(std::move(output)) {}
  void Show(const links::MessageBox& box) override { output_->Line(box.text); }

 private:
  std::shared_ptr<TerminalOutput> output_;
};

// The developer trace: lines on standard error with --trace, else nowhere
// (a terminal has no debugger output to keep them for). A trace line may
// carry the printer's own bytes (a model name reply); they are shown as the
// log lines show them, one Latin-1 character each.
class LineTrace : public links::TraceSink {
 public:
  LineTrace(std::shared_ptr<TerminalOutput> output, bool shown) : output_(std::move(output)), shown_(shown) {}
  void Write(std::string_view line) override {
    if (shown_) output_->Line(catalog::CaptionDisplayText(line));
  }

 private:
  std::shared_ptr<TerminalOutput> output_;
  const bool shown_;
};

// An operation that never ended failed as its failure outcome says.
const operations::Outcome kReadNeverEnded{operations::OutcomeKind::ReadFailed, {}};
const operations::Outcome kWriteNeverEnded{operations::OutcomeKind::WriteFailed, {}};

links::DeviceSeams Devices(const ReadOptions& options) {
  links::DeviceSeams devices;
  if (options.sysfsRoot) devices.usb.sysfsRoot = *options.sysfsRoot;
  if (options.deviceFolder) devices.usb.deviceFolder = *options.deviceFolder;
  if (options.portMapFolder) devices.portMapFolder = *options.portMapFolder;
  return devices;
}

// The printer the options name, reached with the connection settings the
// window starts with or the ones asked for.
operations::Connection ConnectionOf(const ReadOptions& options) {
  operations::ConnectionChoice choice;
  choice.portText = options.port;
  choice.address = options.host;
  choice.tcpPort = std::to_string(options.tcpPort);
  choice.line.baudRate = options.baudRate;
  choice.line.parity = links::kParityChoices.at(options.parityIndex).value;
  choice.line.handshake = links::kHandshakeChoices.at(options.handshakeIndex).value;
  choice.usbModel = catalog::ModelListKind(options.model);
  return operations::ParseConnection(choice);
}


}  // namespace

std::chrono::milliseconds ReadBound(const links::Pacing& pacing) { return pacing.Scaled(240s) + 20s; }

Session::Session(const ReadOptions& options, std::ostream& err, bool errIsTerminal, bool operationsInline,
                 StopFlags stopAsked)
    : pacing_(options.paceScale),
      connection_(ConnectionOf(options)),
      // Shared with the sinks: a worker left running may still trace.
      output_(std::make_shared<TerminalOutput>(err, errIsTerminal)),
      port_(std::make_shared<FlowFrontEnd>(WriteChoice{}, output_, options.verbose, pacing_)),
      operationsInline_(operationsInline) {
  operations::OperationSetup setup;
  setup.front = port_;
  setup.messages = std::make_shared<LineMessages>(output_);
  setup.trace = std::make_shared<LineTrace>(output_, options.trace);
  setup.pacing = pacing_;
  setup.devices = Devices(options);
  setup.quickReplies = options.quick;
  setup.slowerRetry = true;
  setup.stopAsked = [stopAsked] { return stopAsked.Signal() != 0; };
  state_ = std::make_shared<operations::OperationState>(std::move(setup));
  state_->DebugTrace = options.trace;
  controller_ = std::make_unique<operations::OperationController>(state_);
  if (operationsInline_) controller_->RunWorkersOnCallingThread();
  port_->SetWatchdogTick([this] { controller_->WatchdogTick(); });
  const auto lookAgain = [this] {
    if (lookAgain_) lookAgain_();
  };
  port_->SetOnFinished(lookAgain);
  // Runs on the worker's thread, maybe after this session is gone: the look
  // is queued for the UI thread, and dropped once the front end is closed.
  controller_->OnWorkersEnded([post = port_->UiPoster(), lookAgain] { post(lookAgain); });
}

Session::~Session() {
  port_->Close();
  // A worker still running keeps the state it holds; it must never be the
  // one to release the UI thread's objects (the port's timer), so they are
  // kept until the process ends.
  if (workerStillRunning_) new std::shared_ptr<operations::OperationState>(state_);
}

void Session::TakePosted() {
  if (operationsInline_) QCoreApplication::sendPostedEvents();
}

bool Session::RunUntil(const std::function<bool()>& ended) {
  QEventLoop loop;
  const auto hasEnded = [&] { return (stopped_ && !writing_) || (ended() && !controller_->WorkerRunning()); };
  lookAgain_ = [&] {
    if (hasEnded()) loop.quit();
  };
  TakePosted();
  bool timedOut = false;
  QTimer bound;
  bound.setSingleShot(true);
  QObject::connect(&bound, &QTimer::timeout, [&] {
    timedOut = true;
    loop.quit();
  });
  bound.start(ReadBound(pacing_));
  if (!hasEnded()) loop.exec();
  lookAgain_ = nullptr;
  output_->EndProgress();
  if (stopped_) {
    workerStillRunning_ = controller_->WorkerRunning();
    return false;
  }
  if (timedOut) {
    output_->Line("swutil-cli: the printer did not answer within " +
                  std::to_string(std::chrono::duration_cast<std::chrono::seconds>(ReadBound(pacing_)).count()) +
                  " s");
    workerStillRunning_ = controller_->WorkerRunning();
  }
  return !timedOut;
}

bool Session::Failed(const std::string& what) {
  output_->Line(what);
  return false;
}

bool Session::Failed(const operations::Outcome& outcome) {
  if (const auto box = operations::OutcomeBox(outcome.kind)) output_->Line(box->text);
  // Why: the port would not open, nothing answered, the line was lost, an unknown model.
  if (!outcome.reason.empty()) output_->Line(outcome.reason);
  return false;
}

bool Session::Read() {
  TakePosted();
  if (workerStillRunning_ || stopped_) return Failed(kReadNeverEnded);
  port_->Forget();
  controller_->Read(connection_);
  if (!RunUntil([this] { return port_->Finished().has_value(); })) return Failed(kReadNeverEnded);
  const operations::event::Finished& end = *port_->Finished();
  if (!operations::Succeeded(end.outcome.kind) || !end.reading) return Failed(end.outcome);
  reading_ = *end.reading;
  if (!readOnce_) {
    readOnce_ = true;
    firstModelName_ = catalog::Latin1Text(reading_.Value(operations::PrinterValue::ModelName));
    firstSerialNumber_ = catalog::Latin1Text(reading_.Value(operations::PrinterValue::SerialNumber));
  }
  return true;
}

bool Session::Write() {
  TakePosted();
  if (workerStillRunning_ || stopped_) return Failed(kWriteNeverEnded);
  port_->Forget();
  state_->SetFailureReason({});
  {
    std::lock_guard lock(framesMutex_);
    frames_.clear();
  }
  state_->FrameSent = [this](const protocol::Frame& frame, bool sent) {
    std::lock_guard lock(framesMutex_);
    frames_.push_back({frame, sent});
  };
  // The warning box is closed at once; on the links a worker serves the
  // outcome box comes once the worker has written.
  writing_ = true;
  controller_->Write(connection_, ValuesToWrite(port_->Choice()));
  const bool ended = RunUntil([] { return true; });
  writing_ = false;
  if (!ended) return Failed(kWriteNeverEnded);  // the worker may still tell of frames
  state_->FrameSent = nullptr;
  const auto& end = port_->Finished();
  if (!end) return Failed(kWriteNeverEnded);
  return operations::Succeeded(end->outcome.kind) || Failed(end->outcome);
}

std::vector<Session::SentFrame> Session::WriteFrames() const {
  std::lock_guard lock(framesMutex_);
  return frames_;
}

bool Session::SelfTest() {
  TakePosted();
  if (stopped_) return false;
  controller_->SelfTest(connection_);
  return RunUntil([] { return true; }) && !state_->LinkErrorFlag;
}

bool Session::FontTest() {
  TakePosted();
  if (stopped_) return false;
  controller_->FontTest(connection_);
  return RunUntil([] { return true; }) && !state_->LinkErrorFlag;
}

void Session::Stop() {
  stopped_ = true;
  if (writing_) return;
  if (lookAgain_) lookAgain_();
  port_->Close();
  operations::ReleaseLinks(*state_);
  output_->EndProgress();
}

}  // namespace cli
