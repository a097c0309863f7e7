// Read Settings over COM1 to COM4 (the serial component) against the
// simulated printer on a pseudo-terminal.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "operations/read_requests.h"
#include "tests/e2e/flow_rig.h"
#include "tests/e2e/scripted_peer.h"

namespace flowtest {
namespace {

using operations::event::Control;
using operations::PrinterValue;
using protocol::LinkKind;

struct SerialSetup {
  explicit SerialSetup(const std::string& model) : printer(model), rig(kSerialTestScale) {
    rig.UseComPort(3, printer);
  }
  SimPrinter printer;
  FlowRig rig;
};

struct BankSixCase {
  const char* model;
  bool asksBankSix;
};

class SerialReadModels : public ::testing::TestWithParam<BankSixCase> {};

TEST_P(SerialReadModels, AsksForBankSixOnlyOnTheModelsThatHaveIt) {
  SerialSetup s(GetParam().model);
  ASSERT_TRUE(s.rig.Read());

  const int banks = GetParam().asksBankSix ? 6 : 5;
  EXPECT_TRUE(ReceivedExactly(s.printer, ReadRequests(LinkKind::Serial, 3, banks)));
  EXPECT_TRUE(s.rig.Boxes().empty());
  auto& port = *s.rig.port;
  auto lock = port.Lock();
  // The model name, one line per bank asked for, the twelve values.
  ASSERT_EQ(port.log.size(), 13u + banks);
  EXPECT_EQ(port.log[0], "Read Model Name = " + std::string(GetParam().model) + "\r\n");
  EXPECT_EQ(port.log[banks + 6], "Read Line Printed = 1290455\r\n");
  EXPECT_EQ(port.values[PrinterValue::ModelName], GetParam().model);
  EXPECT_EQ(port.values[PrinterValue::HoursPowered], "1532");
  EXPECT_EQ(port.values[PrinterValue::LinesPrinted], "1290455");
  EXPECT_EQ(port.progressPosition, 100);
  EXPECT_TRUE(port.controls[Control::Write]);
  EXPECT_FALSE(port.controls[Control::PortList]);
  EXPECT_TRUE(port.controls[Control::Address]);  // only a TCP read disables it
  EXPECT_FALSE(s.rig.state->Comm1.PortOpen());
}

INSTANTIATE_TEST_SUITE_P(Cases, SerialReadModels,
                         ::testing::Values(BankSixCase{"KR-5400", false}, BankSixCase{"KR-6000", true},
                                           BankSixCase{"KR-4500", true}, BankSixCase{"LD420", false}),
                         [](const auto& info) {
                           std::string name = info.param.model;
                           std::erase(name, '-');
                           return name;
                         });

TEST(SerialRead, PrinterSilentOnBankOneFailsTheRead) {
  SerialSetup s("KR-5400");
  sim::Faults faults;
  faults.perQuery[sim::BankQuery(1)] = {sim::Misbehaviour::Silent};
  s.printer.core.SetFaults(faults);

  ASSERT_TRUE(s.rig.Read());
  EXPECT_EQ(s.rig.BoxTexts(), std::vector<std::string>{"Read software switch FAILED"});
  EXPECT_EQ(s.printer.CountFrames(protocol::MakeBankQuery(2)), 0);
  EXPECT_FALSE(s.rig.state->Comm1.PortOpen());
  EXPECT_TRUE(s.rig.port->Enabled(Control::Read));
}

TEST(SerialRead, RequestWithoutNewBytesCountsAsUnanswered) {
  SerialSetup s("KR-5400");
  sim::Faults faults;
  faults.perQuery[sim::BankQuery(3)] = {sim::Misbehaviour::Silent};
  faults.perQuery[sim::InfoQuery(protocol::info::kHoursPowered)] = {sim::Misbehaviour::Silent};
  faults.perQuery[sim::InfoQuery(protocol::info::kCodePage)] = {sim::Misbehaviour::Silent};
  s.printer.core.SetFaults(faults);

  ASSERT_TRUE(s.rig.Read());
  EXPECT_TRUE(s.rig.Boxes().empty());
  auto& port = *s.rig.port;
  auto lock = port.Lock();
  ASSERT_EQ(port.log.size(), 18u);
  // Bank 2's reply ("_2") is not shown again as bank 3: bank 3 is missing.
  EXPECT_EQ(port.log[3], "Read Software Switch 3 = \r\n");
  EXPECT_EQ(port.switches[2], (protocol::BankSwitches{1, 1, 1, 1, 1, 1, 1, 1}));
  EXPECT_FALSE(s.rig.state->BankGot[2]);
  EXPECT_EQ(port.values[PrinterValue::HoursPowered], "");
  EXPECT_EQ(port.values[PrinterValue::CutPaperCount], "48210");
  EXPECT_TRUE(port.codePagesShown.empty());
  EXPECT_EQ(port.charSetsShown, std::vector<long>{0});
}

TEST(SerialRead, AdapterPulledMidReadFailsTheReadInsteadOfShowingEmptyBoxes) {
  SimPrinter printer("KR-5400");
  // The model name three times and banks 1 to 5 are answered; the adapter
  // goes with the first information request.
  ScriptedPeer line(printer.core, ScriptedPeer::Line::Serial, {.hangUpAfterFrames = 9});
  FlowRig rig(kSerialTestScale);
  rig.MapComPort(3, line.SlavePath());
  rig.SetPortText("COM3");

  ASSERT_TRUE(rig.Read());
  EXPECT_TRUE(line.HungUp());
  EXPECT_EQ(rig.BoxTexts(), std::vector<std::string>{"Read software switch FAILED"});
  EXPECT_FALSE(rig.port->Enabled(Control::Write));
  EXPECT_FALSE(rig.state->Comm1.PortOpen());
  const auto lines = rig.trace->Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "(Comm1)line lost: Input/output error"), lines.end());
}

TEST(SerialRead, PortHeldByAnotherProgramFailsAtOnce) {
  SerialSetup s("KR-5400");
  const int holder = ::open(s.printer.Pty().slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);

  ASSERT_TRUE(s.rig.Read());
  ::close(holder);
  EXPECT_EQ(s.rig.BoxTexts(), std::vector<std::string>{"Read software switch FAILED"});
  // Reported by the worker, not by the watchdog running out.
  const auto lines = s.rig.trace->Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "(Timer1)WattingTimer = 7"), 0);
  EXPECT_TRUE(s.printer.Received().empty());
  EXPECT_TRUE(s.rig.messages->Boxes().empty());
  // The log says why, so the user knows to close the other program.
  EXPECT_EQ(s.rig.port->Log(),
            std::vector<std::string>{"COM3: " + s.printer.Pty().slavePath() + ": Device or resource busy\r\n"});
}

}  // namespace
}  // namespace flowtest
