#include "cli/read.h"

#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <string>

#include "cli/fleet.h"
#include "cli/report.h"
#include "cli/terminal_port.h"
#include "catalog/caption_display.h"
#include "operations/operation_controller.h"
#include "operations/operation_state.h"

namespace cli {

namespace {

using namespace std::chrono_literals;

// The window's failure text, for a read that never ended.
constexpr char kReadFailed[] = "Read software switch FAILED";

// How often the loop looks whether the read has ended.
constexpr auto kEndCheck = 10ms;

// A child of a fleet run ends itself within ReadBound; this much more is
// given before it is killed.
constexpr auto kChildGrace = 10s;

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

Screen StartScreen(const ReadOptions& options) {
  Screen screen;
  screen.portText = options.port;
  screen.ipAddress = options.host;
  screen.portBoxText = std::to_string(options.tcpPort);
  return screen;
}

links::DeviceSeams Devices(const ReadOptions& options) {
  links::DeviceSeams devices;
  if (options.sysfsRoot) devices.usb.sysfsRoot = *options.sysfsRoot;
  if (options.deviceFolder) devices.usb.deviceFolder = *options.deviceFolder;
  if (options.portMapFolder) devices.portMapFolder = *options.portMapFolder;
  return devices;
}

// The connection settings the window starts with, or the ones asked for.
void ApplySettings(operations::OperationState& state, const ReadOptions& options) {
  state.DebugTrace = options.trace;
  state.ChosenModelKind = catalog::ModelListKind(options.model);
  state.Comm1.SetBaudRate(options.baudRate);
  state.Comm1.SetParity(options.parityIndex == 0 ? links::TParity::None : links::TParity::Even);
  state.Comm1.SetSwHandShaking(options.handshakeIndex == 0 ? links::TSwHandShaking::shNone
                                                           : links::TSwHandShaking::shXonXoff);
}

}  // namespace

std::chrono::milliseconds ReadBound(const links::Pacing& pacing) { return pacing.Scaled(60s) + 20s; }

ReadExit RunRead(const ReadOptions& options, std::ostream& out, std::ostream& err, bool errIsTerminal) {
  const links::Pacing pacing(options.paceScale);
  // Shared with the sinks: a worker left running may still trace.
  auto output = std::make_shared<TerminalOutput>(err, errIsTerminal);
  auto port = std::make_shared<TerminalPort>(StartScreen(options), output, options.verbose, pacing);

  operations::OperationSetup setup;
  setup.port = port;
  setup.messages = std::make_shared<LineMessages>(output);
  setup.trace = std::make_shared<LineTrace>(output, options.trace);
  setup.pacing = pacing;
  setup.devices = Devices(options);
  setup.quickReplies = options.quick;
  auto state = std::make_shared<operations::OperationState>(std::move(setup));
  ApplySettings(*state, options);
  operations::OperationController controller(state);
  port->SetModelKindSource([raw = state.get()] { return raw->ModelKind.load(); });
  port->SetWatchdogTick([&controller] { controller.Timer1Timer(); });

  QEventLoop loop;
  QTimer endCheck;
  QObject::connect(&endCheck, &QTimer::timeout, [&] {
    if (port->ReadEnded() && !controller.WorkerRunning()) loop.quit();
  });
  bool timedOut = false;
  QTimer bound;
  bound.setSingleShot(true);
  QObject::connect(&bound, &QTimer::timeout, [&] {
    timedOut = true;
    loop.quit();
  });

  controller.BTN_ReadSWClick();
  endCheck.start(kEndCheck);
  bound.start(ReadBound(pacing));
  loop.exec();
  port->Close();
  output->EndProgress();

  ReadExit result;
  const Screen& screen = port->Shown();
  if (timedOut) {
    output->Line("swutil-cli: the read did not end within " +
                std::to_string(std::chrono::duration_cast<std::chrono::seconds>(ReadBound(pacing)).count()) + " s");
    output->Line(kReadFailed);
    result.status = 1;
    result.workerStillRunning = controller.WorkerRunning();
    // The worker keeps the state it holds; it must never be the one to
    // release the UI thread's objects (the port's timer), so they are kept
    // until the process ends.
    if (result.workerStillRunning) new std::shared_ptr<operations::OperationState>(state);
  } else if (screen.message) {
    output->Line(screen.message->text);
    result.status = 1;
  } else {
    ReadReport report{options.port, state->ModelKind, {}, screen};
    for (std::size_t bank = 0; bank < report.bankReplied.size(); ++bank) report.bankReplied[bank] = state->BankGot[bank];
    if (options.json) {
      PrintReportJson(out, report);
    } else {
      PrintReportText(out, report);
    }
    out.flush();
  }
  return result;
}

int RunReadFleet(const ReadOptions& options, const std::string& program, std::ostream& out, std::ostream& err,
                 bool errIsTerminal) {
  FleetSetup setup;
  setup.program = program;
  setup.command = {"read", "TCP/IP"};
  if (options.quick) setup.options.push_back("--quick");
  if (options.paceScale != 1.0) {
    char scale[32];
    std::snprintf(scale, sizeof scale, "%.17g", options.paceScale);
    setup.options.insert(setup.options.end(), {"--pace-scale", scale});
  }
  setup.jobs = options.jobs;
  setup.bound = ReadBound(links::Pacing(options.paceScale)) + kChildGrace;
  return RunFleetCommand(options.targets, setup, options.json, out, err, errIsTerminal);
}

}  // namespace cli
