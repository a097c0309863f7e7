#pragma once

// The operations wired to a recording front end and a simulated printer,
// with every pause scaled down. The test thread plays the UI thread: it runs
// the click handlers and, in RunUntilIdle, the watchdog ticks and the events
// the serial component posts to it.

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "links/pacing.h"
#include "links/platform_sinks.h"
#include "operations/connection.h"
#include "operations/operation_controller.h"
#include "operations/operation_state.h"
#include "operations/read_requests.h"
#include "operations/write_values.h"
#include "protocol/command_codec.h"
#include "protocol/hex_bytes.h"
#include "sim/fake_usb_tree.h"
#include "sim/printer_core.h"
#include "sim/printer_state.h"
#include "sim/pty_transport.h"
#include "sim/tcp_transport.h"
#include "tests/operations/flow_recording_port.h"
#include "tests/protocol/wire_bytes.h"

namespace flowtest {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// Fast enough for the suite, slow enough that the simulator answers within
// a scaled 200 ms pause on a loaded machine.
inline constexpr double kTestScale = 0.1;
// A read over COM1 to COM4 takes what has arrived when each pause ends, with
// no wait beyond it: the printer needs a longer pause on a loaded machine.
inline constexpr double kSerialTestScale = 0.5;

// The printer: its memory and what it received, reachable over TCP, a
// pseudo-terminal or both.
// A KR-5400 whose banks and language values all differ from their
// neighbours' and from the factory's, so that a value taken for another
// request's shows.
inline sim::PrinterState DistinctState() {
  sim::PrinterState state = sim::DefaultPrinterState("KR-5400");
  state.banks = {0x5A, 0xA5, 0x3C, 0xC3, 0x0F, 0xF0};
  state.codePage = 17;
  state.characterSet = 13;
  state.new8x16Font = true;
  return state;
}

struct SimPrinter {
  explicit SimPrinter(const std::string& model) : core(sim::DefaultPrinterState(model)) {}

  sim::TcpTransport& Tcp() {
    if (!tcp) tcp = std::make_unique<sim::TcpTransport>(core);
    return *tcp;
  }
  sim::PtyTransport& Pty() {
    if (!pty) pty = std::make_unique<sim::PtyTransport>(core);
    return *pty;
  }

  // Every byte the printer received, in order, padding included.
  Bytes Received() const {
    Bytes all;
    for (const auto& chunk : core.chunks()) all.insert(all.end(), chunk.bytes.begin(), chunk.bytes.end());
    return all;
  }
  // The printer reads its line on a thread of its own: waits (bounded) until
  // `size` bytes have come in, then gives what did.
  Bytes AwaitReceived(std::size_t size) const {
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    Bytes got = Received();
    while (got.size() < size && std::chrono::steady_clock::now() < deadline) {
      const std::size_t known = core.frames().size();
      core.WaitForFrames([known](const auto& frames) { return frames.size() > known; }, 50ms);
      got = Received();
    }
    return got;
  }
  std::vector<sim::ReceivedFrame> Frames() const { return core.frames(); }
  int CountFrames(const protocol::Frame& frame) const { return Count(core.frames(), frame); }
  // The printer parses the bytes of a read after storing them: waits
  // (bounded) until it has taken `count` frames that are `frame`.
  bool AwaitFrames(const protocol::Frame& frame, int count = 1) const {
    return core.WaitForFrames([&](const std::vector<sim::ReceivedFrame>& frames) { return Count(frames, frame) >= count; },
                              2s);
  }
  static int Count(const std::vector<sim::ReceivedFrame>& frames, const protocol::Frame& frame) {
    int count = 0;
    for (const auto& f : frames) count += StartsWith(frame, f.bytes) ? 1 : 0;
    return count;
  }
  // A received frame (stored without its padding) is `frame` when the frame
  // starts with it and the rest of the frame is padding.
  static bool StartsWith(const protocol::Frame& frame, const Bytes& received) {
    if (received.size() > frame.size()) return false;
    for (std::size_t i = 0; i < frame.size(); ++i) {
      if (i < received.size() ? frame[i] != received[i] : frame[i] != 0) return false;
    }
    return true;
  }

  sim::PrinterCore core;
  std::unique_ptr<sim::TcpTransport> tcp;
  std::unique_ptr<sim::PtyTransport> pty;
};

class FlowRig {
 public:
  // `quickReplies`: reads go on once a reply has ended, as swutil-cli --quick reads.
  explicit FlowRig(double scale = kTestScale, bool quickReplies = false) : pacing_(scale) {
    port = std::make_shared<RecordingPort>();
    messages = std::make_shared<CapturingMessages>();
    trace = std::make_shared<CapturingTrace>();
    std::filesystem::create_directories(PortMapFolder());
    operations::OperationSetup setup;
    setup.front = port;
    setup.messages = messages;
    setup.trace = trace;
    setup.pacing = pacing_;
    setup.devices.usb = {usb.sysfsRoot(), usb.deviceFolder()};
    setup.devices.portMapFolder = PortMapFolder();
    setup.quickReplies = quickReplies;
    state = std::make_shared<operations::OperationState>(std::move(setup));
    state->DebugTrace = true;
    controller = std::make_unique<operations::OperationController>(state);
  }
  ~FlowRig() { controller->WaitForWorkers(5s); }

  const links::Pacing& Pacing() const { return pacing_; }
  std::filesystem::path PortMapFolder() const { return std::filesystem::path(temp_.path().toStdString()) / "ports"; }

  // COMn now reaches `device`.
  void MapComPort(int number, const std::filesystem::path& device) {
    const auto link = PortMapFolder() / ("COM" + std::to_string(number));
    std::filesystem::remove(link);
    std::filesystem::create_symlink(device, link);
  }

  void UseTcp(SimPrinter& printer) {
    auto lock = port->Lock();
    port->portText = "TCP/IP";
    port->ipAddress = 0x7F000001;
    port->portBoxText = std::to_string(printer.Tcp().port());
  }

  // The port text "COMn", reaching the printer's pseudo-terminal.
  void UseComPort(int number, SimPrinter& printer) {
    MapComPort(number, printer.Pty().slavePath());
    SetPortText("COM" + std::to_string(number));
  }

  void SetPortText(const std::string& text) {
    auto lock = port->Lock();
    port->portText = text;
  }

  // Plays the UI thread until no worker runs and the watchdog is disarmed:
  // the watchdog ticks every (scaled) 500 ms while armed, and the events
  // posted to this thread are handled. False when `limit` ran out first.
  bool RunUntilIdle(std::chrono::milliseconds limit = 10s) {
    const auto tick = pacing_.Scaled(500ms);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      // Waits out one timer period, or less while a worker ends sooner.
      const bool idle = controller->WaitForWorkers(tick);
      QCoreApplication::processEvents();
      if (idle && !port->Armed()) return true;
      if (!port->Armed()) continue;
      if (idle) pacing_.Sleep(500ms);  // the timer's own period
      controller->WatchdogTick();
    }
    return false;
  }

  // The connection the recording window's controls name now.
  operations::Connection Connection() {
    operations::ConnectionChoice choice;
    {
      auto lock = port->Lock();
      choice.portText = port->portText;
      if (port->hasIpControl) choice.address = port->ipAddress;
      choice.tcpPort = port->portBoxText;
    }
    choice.usbModel = usbModel;
    return operations::ParseConnection(choice);
  }

  // What the recording window's lists and switches make a write send.
  operations::WriteValues ValuesToWrite() {
    auto lock = port->Lock();
    operations::WriteChoices choices;
    choices.codePageIndex = port->codePageIndex;
    choices.codePageName = port->codePageName;
    choices.charSetIndex = port->charSetIndex;
    choices.charSetText = port->charSetText;
    choices.new8x16FontIndex = port->fontIndex;
    choices.switches = port->switches;
    return operations::ValuesToWrite(choices);
  }

  // The clicks, each given what the controls hold at that moment.
  void ClickRead() { controller->Read(Connection()); }
  void ClickWrite() { controller->Write(Connection(), ValuesToWrite()); }
  void ClickSelfTest() { controller->SelfTest(Connection()); }
  void ClickFontTest() { controller->FontTest(Connection()); }

  // A read started by the Read Settings click, played to its end.
  bool Read() {
    ClickRead();
    return RunUntilIdle();
  }

  std::vector<links::MessageBox> Boxes() { return port->Boxes(); }
  std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const auto& box : port->Boxes()) texts.push_back(box.text);
    return texts;
  }

  std::shared_ptr<RecordingPort> port;
  std::shared_ptr<CapturingMessages> messages;
  std::shared_ptr<CapturingTrace> trace;
  sim::FakeUsbTree usb;
  std::shared_ptr<operations::OperationState> state;
  std::unique_ptr<operations::OperationController> controller;
  std::uint8_t usbModel = 0;  // the USB settings box's model

 private:
  QTemporaryDir temp_;
  links::Pacing pacing_;
};

// A link a flow runs over to a simulated printer, at the pace it needs:
// TCP/IP, or COMn (COM1 to COM4 through the serial component, COM5 and up
// through a device handle) on the printer's pseudo-terminal.
struct PrinterLink {
  const char* name;
  int comNumber;  // 0 for TCP/IP

  double Scale() const { return comNumber >= 1 && comNumber <= 4 ? kSerialTestScale : kTestScale; }
  void Use(FlowRig& rig, SimPrinter& printer) const {
    if (comNumber == 0) {
      rig.UseTcp(printer);
    } else {
      rig.UseComPort(comNumber, printer);
    }
  }
};
inline constexpr PrinterLink kTcpLink{"TCP/IP", 0};
inline constexpr PrinterLink kCom1Link{"COM1", 1};
inline constexpr PrinterLink kCom3Link{"COM3", 3};
inline constexpr PrinterLink kCom7Link{"COM7", 7};

// Whether the printer received exactly `expected` (waiting, bounded, for
// its line to bring it in).
inline ::testing::AssertionResult ReceivedExactly(const SimPrinter& printer, const Bytes& expected) {
  const Bytes got = printer.AwaitReceived(expected.size());
  if (got == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "received " << protocol::HexBytes(got) << "\nexpected "
                                       << protocol::HexBytes(expected);
}

// Concatenated frames, as the printer receives them back to back.
inline Bytes Concat(const std::vector<protocol::Frame>& frames) {
  Bytes all;
  for (const auto& f : frames) all.insert(all.end(), f.begin(), f.end());
  return all;
}

using wire::ReadRequests;

}  // namespace flowtest
