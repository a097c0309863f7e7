// Read Settings over TCP/IP against the simulated printer.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "catalog/model_catalog.h"
#include "operations/read_requests.h"
#include "tests/app/loopback_listener.h"
#include "tests/e2e/flow_rig.h"

namespace flowtest {
namespace {

using operations::event::Control;
using operations::PrinterValue;
using protocol::LinkKind;

constexpr const char* kReadFailed = "Read software switch FAILED";

bool IdleWindow(RecordingPort& port) {
  auto lock = port.Lock();
  return port.controls[Control::Read] && !port.controls[Control::Write] && !port.controls[Control::SelfTest] &&
         !port.controls[Control::FontTest] && port.controls[Control::PortList] && port.progressPosition == 0 &&
         !port.watchdogArmed;
}

int TickLines(CapturingTrace& trace, int count) {
  const std::string wanted = "(Timer1)WattingTimer = " + std::to_string(count);
  const auto lines = trace.Lines();
  return static_cast<int>(std::count(lines.begin(), lines.end(), wanted));
}

class TcpRead : public ::testing::Test {
 protected:
  SimPrinter printer{"KR-5400"};
  FlowRig rig;
  void SetUp() override { rig.UseTcp(printer); }
};

TEST_F(TcpRead, AnsweredReadSendsTheTwentyOneRequestsAndFillsTheWindow) {
  ASSERT_TRUE(rig.Read());

  EXPECT_TRUE(ReceivedExactly(printer, ReadRequests(LinkKind::Tcp, 3, 6)));
  EXPECT_TRUE(rig.Boxes().empty());
  auto& port = *rig.port;
  auto lock = port.Lock();
  ASSERT_EQ(port.log.size(), 19u);
  EXPECT_EQ(port.log[0], "Read Model Name = KR-5400\r\n");
  EXPECT_EQ(port.log[2], "Read Software Switch 2 = 2\r\n");
  EXPECT_EQ(port.log[7], "Read Firmware Revision = KR5400 V2.11\r\n");
  EXPECT_EQ(port.log[12], "Read Line Printed = 1290455\r\n");
  EXPECT_EQ(port.log[18], "Read New 8x16 Font = \r\n");
  // 16 steps of 5, then the last step sets 100.
  ASSERT_GE(port.progressHistory.size(), 2u);
  EXPECT_EQ(port.progressHistory[port.progressHistory.size() - 2], 80);
  EXPECT_EQ(port.progressPosition, 100);

  EXPECT_EQ(port.values[PrinterValue::ModelName], "KR-5400");
  EXPECT_EQ(port.values[PrinterValue::HoursPowered], "1532");
  EXPECT_EQ(port.values[PrinterValue::InstallationDate], "2021/03/15");
  EXPECT_EQ(port.values[PrinterValue::FailedPaperCut], "3");
  EXPECT_EQ(port.values[PrinterValue::LinesPrinted], "1290455");
  EXPECT_EQ(port.values[PrinterValue::SerialNumber], "KR5400A0012345");
  EXPECT_EQ(port.values[PrinterValue::FontRom], "FR-B2");
  EXPECT_EQ(port.codePagesShown, std::vector<long>{0});
  EXPECT_EQ(port.charSetsShown, std::vector<long>{0});
  EXPECT_EQ(port.fontRepliesShown, std::vector<std::string>{std::string(2, '\0')});

  // Bank 1 = 8: SW1-4 OFF; bank 2 = 2: SW2-2 OFF; bank 4 = 16: SW4-5 OFF; the rest ON.
  EXPECT_EQ(port.switches[1], (protocol::BankSwitches{0, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(port.switches[3], (protocol::BankSwitches{0, 0, 0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(port.switches[0], (protocol::BankSwitches{0, 0, 0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(port.captionLoads, std::vector<int>{catalog::MODEL_KR5400});

  EXPECT_TRUE(port.controls[Control::Read]);
  EXPECT_TRUE(port.controls[Control::Write]);
  EXPECT_TRUE(port.controls[Control::SelfTest]);
  EXPECT_TRUE(port.controls[Control::FontTest]);
  EXPECT_FALSE(port.controls[Control::PortList]);
  EXPECT_FALSE(port.controls[Control::Address]);
  EXPECT_FALSE(port.watchdogArmed);

  // The read ends handing over what it got: what the events showed.
  ASSERT_EQ(port.ends.size(), 1u);
  EXPECT_EQ(port.ends[0].outcome.kind, operations::OutcomeKind::ReadDone);
  ASSERT_TRUE(port.ends[0].reading.has_value());
  const operations::PrinterReading& reading = *port.ends[0].reading;
  EXPECT_EQ(reading.modelKind, catalog::MODEL_KR5400);
  EXPECT_EQ(reading.values, port.values);
  for (int bank = 1; bank <= 5; ++bank) {
    const int value = std::array{8, 2, 240, 16, 0}[static_cast<std::size_t>(bank - 1)];
    EXPECT_EQ(reading.banks[static_cast<std::size_t>(bank - 1)], value) << "SW" << bank;
    EXPECT_EQ(reading.banksShown[static_cast<std::size_t>(bank - 1)], value) << "SW" << bank;
  }
  EXPECT_EQ(reading.language.codePage, 0);
  EXPECT_EQ(reading.language.characterSet, 0);
  EXPECT_EQ(reading.language.new8x16Font, std::string(2, '\0'));
}

TEST_F(TcpRead, SecondReadReusesTheConnectionAndARestartedPrinterIsReachedAgain) {
  ASSERT_TRUE(rig.Read());
  ASSERT_TRUE(rig.Read());
  EXPECT_EQ(printer.Tcp().acceptedConnections(), 1u);

  // Power-cycling the printer closes the connection the client still holds.
  printer.Tcp().Restart();
  printer.core.ClearRecords();
  ASSERT_TRUE(rig.Read());
  EXPECT_TRUE(rig.Boxes().empty());
  EXPECT_EQ(printer.Tcp().acceptedConnections(), 2u);
  EXPECT_TRUE(ReceivedExactly(printer, ReadRequests(LinkKind::Tcp, 3, 6)));
  EXPECT_EQ(rig.port->ValueText(PrinterValue::ModelName), "KR-5400");
}

TEST_F(TcpRead, SilentBankIsAskedFourTimesAndShowsAllOff) {
  sim::Faults faults;
  faults.perQuery[sim::BankQuery(3)] = {sim::Misbehaviour::Silent};
  printer.core.SetFaults(faults);

  ASSERT_TRUE(rig.Read());
  EXPECT_EQ(printer.CountFrames(protocol::MakeBankQuery(3)), 4);
  EXPECT_EQ(printer.CountFrames(protocol::MakeBankQuery(2)), 1);
  EXPECT_TRUE(rig.Boxes().empty());
  auto lock = rig.port->Lock();
  ASSERT_EQ(rig.port->log.size(), 19u);
  EXPECT_EQ(rig.port->log[3], "Read Software Switch 3 = \r\n");
  EXPECT_EQ(rig.port->switches[2], (protocol::BankSwitches{1, 1, 1, 1, 1, 1, 1, 1}));
  EXPECT_FALSE(rig.state->BankGot[2]);
  EXPECT_TRUE(rig.state->BankGot[1]);
}

TEST_F(TcpRead, RestOfAnOverlongReplyIsNotTakenForTheNextRequest) {
  sim::Faults faults;
  faults.perQuery[sim::InfoQuery(protocol::info::kInstallationDate)] = {sim::Misbehaviour::TooLong};
  printer.core.SetFaults(faults);

  ASSERT_TRUE(rig.Read());
  EXPECT_EQ(rig.port->ValueText(PrinterValue::FailedPaperCut), "3");
  EXPECT_EQ(rig.port->ValueText(PrinterValue::SerialNumber), "KR5400A0012345");
}

TEST_F(TcpRead, PrinterThatStopsAnsweringAfterTheModelNameEndsWithEmptyBoxes) {
  sim::Faults faults;
  for (int bank = 1; bank <= 6; ++bank) faults.perQuery[sim::BankQuery(bank)] = {sim::Misbehaviour::Silent};
  for (const auto& request : operations::InfoRequests()) {
    const auto query = sim::QueryOf(operations::RequestFrame(request, protocol::LinkKind::Tcp));
    faults.perQuery[query] = {sim::Misbehaviour::Silent};
  }
  printer.core.SetFaults(faults);

  ASSERT_TRUE(rig.Read());
  EXPECT_TRUE(rig.Boxes().empty());
  auto lock = rig.port->Lock();
  EXPECT_EQ(rig.port->values[PrinterValue::ModelName], "KR-5400");
  EXPECT_EQ(rig.port->values[PrinterValue::FirmwareRevision], "");
  EXPECT_EQ(rig.port->values[PrinterValue::LanguageModel], "");
  // An unanswered language value selects nothing.
  EXPECT_TRUE(rig.port->codePagesShown.empty());
  EXPECT_TRUE(rig.port->fontRepliesShown.empty());
  EXPECT_EQ(rig.port->log.size(), 19u);
  EXPECT_TRUE(rig.port->controls[Control::Write]);
}

// A reply that does not begin with '_' is no answer, over either link that
// takes whatever came: its box stays empty, as for a silent printer.
TEST(ReadWithoutReplyHeader, NoiseIsNotShownAsAValue) {
  for (const PrinterLink& link : {kTcpLink, kCom3Link}) {
    SCOPED_TRACE(link.name);
    SimPrinter printer("KR-5400");
    FlowRig rig(link.Scale());
    link.Use(rig, printer);
    sim::Faults faults;
    const sim::QueryFault garbage{sim::Misbehaviour::Garbage};
    faults.perQuery[sim::IdQuery(protocol::kIdModelName)] = {sim::Misbehaviour::Garbage, 2};  // the 3rd answers
    faults.perQuery[sim::IdQuery(protocol::kIdFirmwareRevision)] = garbage;
    faults.perQuery[sim::InfoQuery(protocol::info::kHoursPowered)] = garbage;
    faults.perQuery[sim::InfoQuery(protocol::info::kCodePage)] = garbage;
    faults.perQuery[sim::InfoQuery(protocol::info::kNew8x16Font)] = garbage;
    printer.core.SetFaults(faults);

    ASSERT_TRUE(rig.Read());
    EXPECT_TRUE(rig.Boxes().empty());
    auto lock = rig.port->Lock();
    EXPECT_EQ(rig.port->values[PrinterValue::ModelName], "KR-5400");
    EXPECT_EQ(rig.port->values[PrinterValue::FirmwareRevision], "");
    EXPECT_EQ(rig.port->values[PrinterValue::HoursPowered], "");
    EXPECT_EQ(rig.port->values[PrinterValue::CutPaperCount], "48210");
    EXPECT_TRUE(rig.port->codePagesShown.empty());
    EXPECT_TRUE(rig.port->fontRepliesShown.empty());
    const auto& log = rig.port->log;
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "Read Model Name = KR-5400\r\n");
    EXPECT_NE(std::find(log.begin(), log.end(), "Read Firmware Revision = \r\n"), log.end());
  }
}

struct FailingRead {
  const char* what;
  void (*arrange)(SimPrinter&, FlowRig&);
};

class TcpReadFailure : public ::testing::TestWithParam<FailingRead> {};

TEST_P(TcpReadFailure, EndsInOneFailureBoxAndTheIdleWindow) {
  SimPrinter printer{"KR-5400"};
  FlowRig rig;
  rig.UseTcp(printer);
  GetParam().arrange(printer, rig);

  ASSERT_TRUE(rig.Read());
  const auto boxes = rig.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, kReadFailed);
  EXPECT_EQ(boxes[0].caption, "WARNING");
  EXPECT_EQ(boxes[0].icon, links::MessageBox::Icon::Warning);
  EXPECT_TRUE(IdleWindow(*rig.port));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TcpReadFailure,
    ::testing::Values(
        FailingRead{"unknown model name",
                    [](SimPrinter& p, FlowRig&) {
                      auto state = p.core.state();
                      state.modelName = "ZX-9999";
                      p.core.SetState(state);
                    }},
        FailingRead{"connection refused",
                    [](SimPrinter& p, FlowRig&) { p.tcp.reset(); }},
        FailingRead{"printer hangs up mid-read",
                    [](SimPrinter& p, FlowRig&) {
                      sim::Faults faults;
                      faults.hangUpAfter = 6;
                      p.core.SetFaults(faults);
                    }}),
    [](const auto& info) {
      std::string name = info.param.what;
      std::replace(name.begin(), name.end(), ' ', '_');
      std::erase(name, '-');
      return name;
    });

TEST_F(TcpRead, UnknownModelFailsOnlyWhenTheWatchdogRunsOut) {
  auto state = printer.core.state();
  state.modelName = "ZX-9999";
  printer.core.SetState(state);

  ASSERT_TRUE(rig.Read());
  // Ticks 1 to 7 count, the 8th reports with the count it found.
  EXPECT_EQ(TickLines(*rig.trace, 7), 2);
  EXPECT_EQ(TickLines(*rig.trace, 8), 0);
  EXPECT_EQ(rig.BoxTexts(), std::vector<std::string>{kReadFailed});
}

// Something on the printer's port that, once connected, sends without end
// (another kind of device answering on port 9100).
class FloodingPeer {
 public:
  explicit FloodingPeer(std::string noise = std::string(4096, 'x')) : noise_(std::move(noise)), thread_([this] { Run(); }) {}
  ~FloodingPeer() {
    stop_ = true;
    thread_.join();
  }
  int Port() const { return listener_.Port(); }

 private:
  void Run() {
    int peer = -1;
    while (!stop_ && peer < 0) {
      pollfd waiting{listener_.Fd(), POLLIN, 0};
      if (::poll(&waiting, 1, 20) > 0) peer = ::accept4(listener_.Fd(), nullptr, nullptr, SOCK_CLOEXEC);
    }
    while (!stop_ && peer >= 0) {
      pollfd room{peer, POLLOUT, 0};
      if (::poll(&room, 1, 20) <= 0) continue;
      if (::send(peer, noise_.data(), noise_.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN) break;
    }
    if (peer >= 0) ::close(peer);
  }

  const std::string noise_;
  LoopbackListener listener_;
  std::atomic<bool> stop_{false};
  std::thread thread_;  // last: it starts once the rest is there
};

TEST(TcpReadFlood, PeerThatNeverStopsSendingEndsInTheFailureBox) {
  // The second: noise that, after its first byte, reads as a model name. It
  // is no reply all the same, and must not fill every box.
  for (const std::string& noise : {std::string(4096, 'x'), std::string("AKR-5400\0", 9)}) {
    SCOPED_TRACE(noise.substr(0, 8));
    FloodingPeer peer(noise);
    ASSERT_NE(peer.Port(), 0);
    FlowRig rig;
    {
      auto lock = rig.port->Lock();
      rig.port->portText = "TCP/IP";
      rig.port->ipAddress = 0x7F000001;
      rig.port->portBoxText = std::to_string(peer.Port());
    }
    ASSERT_TRUE(rig.Read());
    EXPECT_EQ(rig.BoxTexts(), std::vector<std::string>{kReadFailed});
    EXPECT_TRUE(IdleWindow(*rig.port));
    EXPECT_EQ(rig.port->ValueText(PrinterValue::ModelName), "");
  }
}

// A printer that never answers the connect fails the read as every other
// failed read does: through the watchdog's 8th tick, with its trace.
TEST(TcpReadConnect, UnansweredConnectFailsThroughTheWatchdog) {
  FullListener silent;
  ASSERT_NE(silent.port, 0);
  // Paced slower than the suite's default, so that a loaded machine cannot
  // stretch eight ticks past the connect's own bound.
  FlowRig rig(0.5);
  {
    auto lock = rig.port->Lock();
    rig.port->portText = "TCP/IP";
    rig.port->ipAddress = 0x7F000001;
    rig.port->portBoxText = std::to_string(silent.port);
  }
  ASSERT_TRUE(rig.Read());
  EXPECT_EQ(rig.BoxTexts(), std::vector<std::string>{kReadFailed});
  EXPECT_EQ(TickLines(*rig.trace, 7), 2);
  EXPECT_TRUE(IdleWindow(*rig.port));
}

TEST(UnknownPort, LptFailsOnTheWatchdogAndSendsNothing) {
  SimPrinter printer{"KR-5400"};
  printer.Tcp();
  printer.Pty();
  FlowRig rig;
  rig.SetPortText("LPT1");

  ASSERT_TRUE(rig.Read());
  EXPECT_EQ(rig.BoxTexts(), std::vector<std::string>{kReadFailed});
  EXPECT_EQ(TickLines(*rig.trace, 7), 2);
  EXPECT_TRUE(printer.Received().empty());
  EXPECT_TRUE(IdleWindow(*rig.port));
}

}  // namespace
}  // namespace flowtest
