#include "cli/session.h"

#include <QEventLoop>
#include <QTimer>

#include <string>

#include "catalog/caption_display.h"
#include "catalog/model_catalog.h"
#include "operations/watchdog.h"
#include "operations/write_values.h"

namespace cli {

namespace {

using namespace std::chrono_literals;

// The window's failure texts, for an operation that never ended.
constexpr char kReadFailed[] = "Read software switch FAILED";
constexpr char kWriteFailed[] = "Write software switch FAILED";
// The write's box when every frame went out.
constexpr char kWriteDone[] = "Write software switch settings OK, please reboot your printer";

// How often the loop looks whether the operation has ended.
constexpr auto kEndCheck = 10ms;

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
  choice.line.parity = options.parityIndex == 0 ? links::TParity::None : links::TParity::Even;
  choice.line.handshake =
      options.handshakeIndex == 0 ? links::TSwHandShaking::shNone : links::TSwHandShaking::shXonXoff;
  choice.usbModel = catalog::ModelListKind(options.model);
  return operations::ParseConnection(choice);
}

// What the screen's lists and switches make a write send.
operations::WriteValues ValuesToWrite(const Screen& screen) {
  operations::WriteChoices choices;
  choices.codePageIndex = screen.codePageIndex;
  choices.codePageName = screen.CodePageNameText();
  choices.charSetIndex = screen.charSetIndex;
  choices.charSetText = screen.CharSetText();
  choices.new8x16FontIndex = screen.fontIndex;
  for (int bank = 1; bank <= operations::kBankCount; ++bank) choices.switches[bank - 1] = screen.BankStates(bank);
  return operations::ValuesToWrite(choices);
}

}  // namespace

std::chrono::milliseconds ReadBound(const links::Pacing& pacing) { return pacing.Scaled(60s) + 20s; }

Session::Session(const ReadOptions& options, std::ostream& err, bool errIsTerminal)
    : pacing_(options.paceScale),
      connection_(ConnectionOf(options)),
      // Shared with the sinks: a worker left running may still trace.
      output_(std::make_shared<TerminalOutput>(err, errIsTerminal)),
      port_(std::make_shared<TerminalPort>(Screen{}, output_, options.verbose, pacing_)) {
  operations::OperationSetup setup;
  setup.port = port_;
  setup.messages = std::make_shared<LineMessages>(output_);
  setup.trace = std::make_shared<LineTrace>(output_, options.trace);
  setup.pacing = pacing_;
  setup.devices = Devices(options);
  setup.quickReplies = options.quick;
  state_ = std::make_shared<operations::OperationState>(std::move(setup));
  state_->DebugTrace = options.trace;
  controller_ = std::make_unique<operations::OperationController>(state_);
  port_->SetModelKindSource([raw = state_.get()] { return raw->ModelKind.load(); });
  port_->SetWatchdogTick([this] { controller_->Timer1Timer(); });
}

Session::~Session() {
  port_->Close();
  // A worker still running keeps the state it holds; it must never be the
  // one to release the UI thread's objects (the port's timer), so they are
  // kept until the process ends.
  if (workerStillRunning_) new std::shared_ptr<operations::OperationState>(state_);
}

bool Session::RunUntil(const std::function<bool()>& ended) {
  QEventLoop loop;
  QTimer endCheck;
  QObject::connect(&endCheck, &QTimer::timeout, [&] {
    if (ended() && !controller_->WorkerRunning()) loop.quit();
  });
  bool timedOut = false;
  QTimer bound;
  bound.setSingleShot(true);
  QObject::connect(&bound, &QTimer::timeout, [&] {
    timedOut = true;
    loop.quit();
  });
  endCheck.start(kEndCheck);
  bound.start(ReadBound(pacing_));
  loop.exec();
  output_->EndProgress();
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

bool Session::Read() {
  if (workerStillRunning_) return Failed(kReadFailed);
  port_->Edit().messages.clear();
  controller_->BTN_ReadSWClick(connection_);
  if (!RunUntil([this] { return port_->ReadEnded(); })) return Failed(kReadFailed);
  const auto& messages = port_->Shown().messages;
  if (!messages.empty()) {
    Failed(messages.front().text);
    // Why: the port would not open, nothing answered, the line was lost, an unknown model.
    if (const std::string why = state_->FailureReason(); !why.empty()) output_->Line(why);
    return false;
  }
  return true;
}

bool Session::Write() {
  if (workerStillRunning_) return Failed(kWriteFailed);
  port_->Edit().messages.clear();
  state_->SetFailureReason({});
  {
    std::lock_guard lock(framesMutex_);
    frames_.clear();
  }
  state_->FrameSent = [this](const operations::Frame& frame, bool sent) {
    std::lock_guard lock(framesMutex_);
    frames_.push_back({frame, sent});
  };
  // The warning box is closed at once; on the links a worker serves the
  // outcome box comes once the worker has written.
  controller_->BTN_WriteSWClick(connection_, ValuesToWrite(port_->Shown()));
  const bool ended = RunUntil([] { return true; });
  if (!ended) return Failed(kWriteFailed);  // the worker may still tell of frames
  state_->FrameSent = nullptr;
  const auto& messages = port_->Shown().messages;
  if (messages.empty() || messages.back().text == kWriteDone) return !messages.empty();
  Failed(messages.back().text);
  if (const std::string why = state_->FailureReason(); !why.empty()) output_->Line(why);
  return false;
}

std::vector<Session::SentFrame> Session::WriteFrames() const {
  std::lock_guard lock(framesMutex_);
  return frames_;
}

bool Session::SelfTest() {
  controller_->BTN_SelfTestClick(connection_);
  return RunUntil([] { return true; }) && !state_->LinkErrorFlag;
}

bool Session::FontTest() {
  controller_->BTN_FontTestClick(connection_);
  return RunUntil([] { return true; }) && !state_->LinkErrorFlag;
}

void Session::Stop() {
  port_->Close();
  operations::ReleaseLinks(*state_);
  output_->EndProgress();
}

}  // namespace cli
