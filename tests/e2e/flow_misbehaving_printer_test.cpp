// Write Settings, Self Test and Fonts Test against printers that misbehave,
// over TCP/IP, COM1 (the serial component) and COM7 (a device handle). Each
// ends with one honest outcome (the write's box says FINISH only when every
// frame went out; a test print says nothing unless it failed), leaves the
// window usable, and leaves no descriptor behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/flow_rig.h"
#include "tests/e2e/scripted_peer.h"
#include "tests/links/device_handle_test_pty.h"

namespace flowtest {
namespace {

using operations::event::Control;
using protocol::Frame;

enum class Misbehaviour { Silent, SilentBank, HangUp, Garbage, Flood };
enum class Operation { Write, SelfTest, FontTest };

struct MisbehaviourCase {
  Misbehaviour what;
  const char* name;
};
constexpr MisbehaviourCase kMisbehaviours[] = {
    {Misbehaviour::Silent, "silent"},       {Misbehaviour::SilentBank, "silent on bank 3"},
    {Misbehaviour::HangUp, "hangs up after two frames"}, {Misbehaviour::Garbage, "answers garbage"},
    {Misbehaviour::Flood, "never stops sending"},
};
struct OperationCase {
  Operation what;
  const char* name;
};
constexpr OperationCase kOperations[] = {
    {Operation::Write, "Write Settings"}, {Operation::SelfTest, "Self Test"}, {Operation::FontTest, "Fonts Test"}};

constexpr const char* kFinish = "Write software switch settings OK, please reboot your printer";
constexpr const char* kWriteFailed = "Write software switch FAILED";
constexpr const char* kWarning = "Don't let printer shut down when writing settings";

// The printer, misbehaving as asked, on the link asked for: the simulator's
// own transports for what they do, a scripted line for a hang-up or a flood.
struct MisbehavingPrinter {
  MisbehavingPrinter(Misbehaviour m, const PrinterLink& link) : printer("KR-5400") {
    const auto line = link.comNumber == 0 ? ScriptedPeer::Line::Tcp : ScriptedPeer::Line::Serial;
    sim::Faults faults;
    switch (m) {
      case Misbehaviour::Silent:
        for (char id : {'A', 'C', 'E'}) faults.perQuery[sim::IdQuery(id)] = {sim::Misbehaviour::Silent};
        for (int bank = 1; bank <= 6; ++bank) faults.perQuery[sim::BankQuery(bank)] = {sim::Misbehaviour::Silent};
        break;
      case Misbehaviour::SilentBank:
        faults.perQuery[sim::BankQuery(3)] = {sim::Misbehaviour::Silent};
        break;
      case Misbehaviour::Garbage:
        for (char id : {'A', 'C', 'E'}) faults.perQuery[sim::IdQuery(id)] = {sim::Misbehaviour::Garbage};
        break;
      case Misbehaviour::HangUp:
        peer.emplace(printer.core, line, ScriptedPeer::Script{.hangUpAfterFrames = 2});
        break;
      case Misbehaviour::Flood:
        peer.emplace(printer.core, line, ScriptedPeer::Script{.flood = true});
        break;
    }
    printer.core.SetFaults(faults);
  }

  void Connect(FlowRig& rig, const PrinterLink& link) {
    rig.state->TcpHostText = "127.0.0.1";  // as the read before the test prints left it
    if (!peer) {
      link.Use(rig, printer);
    } else if (link.comNumber == 0) {
      auto lock = rig.port->Lock();
      rig.port->portText = link.name;
      rig.port->ipAddress = 0x7F000001;
      rig.port->portBoxText = std::to_string(peer->TcpPort());
    } else {
      rig.MapComPort(link.comNumber, peer->SlavePath());
      rig.SetPortText(link.name);
    }
  }

  SimPrinter printer;
  std::optional<ScriptedPeer> peer;
};

// Whether the printer took the bytes of every frame of `frames`, in order
// (others, such as the write's language settings and rewrites, may come
// between and after). A line that hung up takes nothing more: no need to
// wait then.
bool TookAll(const MisbehavingPrinter& p, const std::vector<Frame>& frames) {
  const auto took = [&] {
    const Bytes got = p.printer.Received();
    auto from = got.begin();
    for (const Frame& frame : frames) {
      from = std::search(from, got.end(), frame.begin(), frame.end());
      if (from == got.end()) return false;
      from += static_cast<std::ptrdiff_t>(frame.size());
    }
    return true;
  };
  if (p.peer && p.peer->HungUp()) return took();
  const auto deadline = std::chrono::steady_clock::now() + 2s;
  while (!took()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    const std::size_t known = p.printer.core.frames().size();
    p.printer.core.WaitForFrames([known](const auto& got) { return got.size() > known; }, 50ms);
  }
  return true;
}

TEST(MisbehavingPrinter, EveryOperationEndsWithOneHonestOutcome) {
  for (const PrinterLink& link : {kTcpLink, kCom1Link, kCom7Link}) {
    for (const MisbehaviourCase& misbehaviour : kMisbehaviours) {
      for (const OperationCase& operation : kOperations) {
        SCOPED_TRACE(std::string(operation.name) + " over " + link.name + ", the printer " + misbehaviour.name);
        const Misbehaviour m = misbehaviour.what;
        const Operation op = operation.what;
        const int descriptors = testpty::OpenDescriptorCount();
        {
          MisbehavingPrinter printer(m, link);
          FlowRig rig(link.Scale());
          printer.Connect(rig, link);
          {
            auto lock = rig.port->Lock();
            rig.port->switches[2][0] = 1;  // SW3-1 OFF: bank 3 is written
            rig.state->BankGot[2] = true;  // as a read that got bank 3 leaves it
            rig.port->controls[Control::Write] = true;
            rig.port->controls[Control::SelfTest] = true;
            rig.port->controls[Control::FontTest] = true;
          }

          std::vector<Frame> expected;
          switch (op) {
            case Operation::Write:
              rig.ClickWrite();
              expected = {wire::Hex(wire::kUnlock), wire::Hex(wire::kLock)};
              break;
            case Operation::SelfTest:
              rig.ClickSelfTest();
              expected = {wire::Hex(link.comNumber == 0 ? "1D 28 41 02 00 00 02" : "1D 28 41 02 00 00 02 00")};
              break;
            case Operation::FontTest:
              rig.ClickFontTest();
              expected = wire::FontTestFrames();
              break;
          }
          ASSERT_TRUE(rig.RunUntilIdle());
          const bool tookAll = TookAll(printer, expected);

          const auto boxes = rig.BoxTexts();
          if (op == Operation::Write) {
            ASSERT_EQ(boxes.size(), 2u);
            EXPECT_EQ(boxes[0], kWarning);
            EXPECT_EQ(boxes[1], tookAll ? kFinish : kWriteFailed);
            EXPECT_FALSE(rig.port->Enabled(Control::Write));
          } else {
            EXPECT_EQ(boxes.size(), tookAll ? 0u : 1u);
            EXPECT_TRUE(rig.port->Enabled(Control::SelfTest));
          }
          // A line that hung up after two frames cannot have taken a whole
          // write or font test; a self test is one frame, and goes out.
          const bool hangUpBites = m == Misbehaviour::HangUp && op != Operation::SelfTest;
          EXPECT_EQ(tookAll, !hangUpBites);
          EXPECT_TRUE(rig.port->Enabled(Control::Read));
          EXPECT_TRUE(rig.port->controls[Control::PortList]);
          EXPECT_FALSE(rig.port->Armed());
          EXPECT_FALSE(rig.controller->WorkerRunning());
          EXPECT_FALSE(rig.state->Comm1.PortOpen());
          EXPECT_FALSE(rig.state->DeviceHandle.IsOpen());
        }
        EXPECT_EQ(testpty::OpenDescriptorCount(), descriptors);
      }
    }
  }
}

}  // namespace
}  // namespace flowtest
