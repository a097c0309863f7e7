// Read Settings over a device handle: COM5 and up on a pseudo-terminal, and a
// USB printer on the fake sysfs tree whose node is a pseudo-terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "catalog/model_catalog.h"
#include "links/usb_printer.h"
#include "operations/read_requests.h"
#include "tests/e2e/flow_rig.h"
#include "tests/links/device_handle_test_pty.h"

namespace flowtest {
namespace {

using operations::event::Control;
using operations::PrinterValue;
using protocol::LinkKind;

struct DeviceSetup {
  explicit DeviceSetup(const std::string& model, double scale = kTestScale) : printer(model), rig(scale) {
    rig.UseComPort(7, printer);
  }
  SimPrinter printer;
  FlowRig rig;
};

struct DeviceModelCase {
  const char* model;
  int banks;  // bank 6 is asked for only on the models that have it
  const char* firmware;
  protocol::BankSwitches bank6;
};

class DeviceReadModels : public ::testing::TestWithParam<DeviceModelCase> {};

TEST_P(DeviceReadModels, ComSevenReadsEveryValueWithOneQueryEach) {
  const DeviceModelCase c = GetParam();
  DeviceSetup s(c.model);
  ASSERT_TRUE(s.rig.Read());

  EXPECT_TRUE(ReceivedExactly(s.printer, ReadRequests(LinkKind::DeviceHandle, 1, c.banks)));
  EXPECT_TRUE(s.rig.Boxes().empty());
  auto& port = *s.rig.port;
  auto lock = port.Lock();
  // The model name, one line per bank asked for, the twelve values.
  ASSERT_EQ(port.log.size(), 13u + c.banks);
  EXPECT_EQ(port.log[0], "Read Model Name = " + std::string(c.model) + "\r\n");
  EXPECT_EQ(port.log[c.banks + 6], "Read Line Printed = 1290455\r\n");
  // Boxes show the text with a blank after it.
  EXPECT_EQ(port.values[PrinterValue::ModelName], std::string(c.model) + " ");
  EXPECT_EQ(port.values[PrinterValue::LinesPrinted], "1290455 ");
  EXPECT_EQ(port.values[PrinterValue::FailedPaperCut], "3 ");
  EXPECT_EQ(port.values[PrinterValue::LanguageModel], "STANDARD ");
  EXPECT_EQ(port.codePagesShown, std::vector<long>{0});
  EXPECT_EQ(port.values[PrinterValue::FirmwareRevision], std::string(c.firmware) + " ");
  EXPECT_EQ(port.switches[3], (protocol::BankSwitches{0, 0, 0, 0, 1, 0, 0, 0}));  // bank 4 = 16
  EXPECT_EQ(port.switches[5], c.bank6);
  EXPECT_EQ(port.progressPosition, 100);
  EXPECT_TRUE(port.controls[Control::SelfTest]);
  EXPECT_FALSE(s.rig.state->DeviceHandle.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Cases, DeviceReadModels,
                         // KR-5400: bank 6 not asked for, shown as missing; KR-6000: bank 6 = 4.
                         ::testing::Values(DeviceModelCase{"KR-5400", 5, "KR5400 V2.11", {1, 1, 1, 1, 1, 1, 1, 1}},
                                           DeviceModelCase{"KR-6000", 6, "KR6000 V1.30", {0, 0, 1, 0, 0, 0, 0, 0}}),
                         [](const auto& info) {
                           std::string name = info.param.model;
                           std::erase(name, '-');
                           return name;
                         });

TEST(DeviceRead, ModelNameAnsweredOnTheThirdReadIsTakenWithoutASecondQuery) {
  // Reads come 250 ms apart (scaled): the reply lands between the second and third.
  const double scale = 0.2;
  DeviceSetup s("KR-5400", scale);
  sim::Faults faults;
  faults.perQuery[sim::IdQuery(protocol::kIdModelName)] = {sim::Misbehaviour::Late, -1,
                                                             std::chrono::milliseconds(125)};
  s.printer.core.SetFaults(faults);

  ASSERT_TRUE(s.rig.Read());
  // The one query, and the read's closing check.
  EXPECT_EQ(s.printer.CountFrames(protocol::MakeIdQuery(protocol::kIdModelName, LinkKind::DeviceHandle)), 2);
  EXPECT_EQ(s.rig.port->ValueText(PrinterValue::ModelName), "KR-5400 ");
  EXPECT_EQ(s.rig.state->ModelKind, catalog::MODEL_KR5400);
}

// Milliseconds between the arrival of the request `first` and of the next frame.
long GapAfter(const std::vector<sim::ReceivedFrame>& frames, const protocol::Frame& first) {
  for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
    if (SimPrinter::StartsWith(first, frames[i].bytes)) {
      return std::chrono::duration_cast<std::chrono::milliseconds>(frames[i + 1].at - frames[i].at).count();
    }
  }
  return -1;
}

TEST(DeviceRead, SlowModelsGetTheLongPauseBetweenRequests) {
  struct Case {
    const char* model;
    bool slow;
  };
  for (const Case c : {Case{"KR-4200", true}, Case{"LD420", true}, Case{"KR-5400", false}}) {
    SCOPED_TRACE(c.model);
    DeviceSetup s(c.model, 0.05);
    ASSERT_TRUE(s.rig.Read());
    const auto frames = s.printer.Frames();
    const long pause = s.rig.Pacing().Scaled(std::chrono::milliseconds(1000)).count();
    // The printer stamps a frame when its loop gets round to reading it, which
    // on a loaded machine can shorten a measured gap by a few milliseconds.
    const long slack = pause / 4;
    const long bankGap = GapAfter(frames, protocol::MakeBankQuery(1));
    // Before hours powered the pause comes twice (after the firmware query).
    const long doubleGap = GapAfter(frames, protocol::MakeIdQuery(protocol::kIdFirmwareRevision,
                                                                    LinkKind::DeviceHandle));
    if (c.slow) {
      EXPECT_GE(bankGap, pause - slack);
      EXPECT_GE(doubleGap, 2 * pause - slack);
    } else {
      EXPECT_LT(doubleGap, 2 * pause);
    }
    EXPECT_TRUE(s.rig.Boxes().empty());
  }
}

class UsbRead : public ::testing::Test {
 protected:
  void Attach(const char* productId) {
    rig.usb.AddPrinter(links::kUsbVendorId, productId, printer.Pty().slavePath());
  }
  SimPrinter printer{"KR-5400"};
  FlowRig rig;
  void SetUp() override { rig.SetPortText("USB"); }
};

TEST_F(UsbRead, PrinterOfTheChosenModelIsRead) {
  Attach("0338");
  rig.usbModel = catalog::MODEL_KR5400;
  ASSERT_TRUE(rig.Read());
  EXPECT_TRUE(rig.Boxes().empty());
  EXPECT_EQ(rig.port->ValueText(PrinterValue::ModelName), "KR-5400 ");
  EXPECT_EQ(rig.port->Log().front(), "Read Model Name = KR-5400\r\n");
  EXPECT_FALSE(rig.state->DeviceHandle.IsOpen());
}

// A USB printer that never tells its model name: discovery gave its kind,
// but without an answer the read knows in advance nothing shows that each
// answer was its own request's, so the read fails saying so and shows
// nothing.
TEST_F(UsbRead, PrinterWithoutModelAnswerFailsSayingItsAnswersCannotBeMatched) {
  Attach("0338");
  rig.usbModel = catalog::MODEL_KR5400;
  sim::Faults faults;
  faults.perQuery[sim::IdQuery(protocol::kIdModelName)] = {sim::Misbehaviour::Silent};
  printer.core.SetFaults(faults);

  ASSERT_TRUE(rig.Read());
  EXPECT_EQ(rig.BoxTexts(), std::vector<std::string>{"Read software switch FAILED"});
  EXPECT_EQ(rig.state->FailureReason(),
            "the printer's answers cannot be matched to their requests: the printer told no model name, so no answer "
            "can be matched to its request");
  auto lock = rig.port->Lock();
  EXPECT_TRUE(rig.port->values.empty());
  EXPECT_FALSE(rig.port->controls[Control::Write]);
}

TEST_F(UsbRead, NoPrinterGivesOpenUsbFailed) {
  rig.usbModel = catalog::MODEL_KR5400;
  ASSERT_TRUE(rig.Read());
  EXPECT_EQ(rig.BoxTexts(), std::vector<std::string>{"Open usb FAILED"});
  EXPECT_TRUE(rig.port->Enabled(Control::Read));
}

TEST_F(UsbRead, PrinterOfAnotherModelIsNotTaken) {
  Attach("0338");
  rig.usbModel = catalog::MODEL_KR6000;
  ASSERT_TRUE(rig.Read());
  EXPECT_EQ(rig.BoxTexts(), std::vector<std::string>{"Open usb FAILED"});
  EXPECT_TRUE(printer.Received().empty());
}

// Not one request answered is no printer: the read fails rather than show
// every box empty and every bank "no usable reply".
TEST(DeviceRead, NodeThatNeverAnswersFailsTheRead) {
  testpty::Pty silentLine;  // its printer side is never read or written
  struct Case {
    const char* what;
    const char* portText;
    std::filesystem::path node;
  };
  const Case cases[] = {
      {"COM7 on a line that never answers", "COM7", silentLine.slavePath()},
      {"USB node on a line that never answers", "USB", silentLine.slavePath()},
      {"USB node that swallows everything", "USB", "/dev/null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FlowRig rig;
    rig.MapComPort(7, c.node);
    rig.usb.AddPrinter(links::kUsbVendorId, "036b", c.node);  // any model
    rig.SetPortText(c.portText);

    ASSERT_TRUE(rig.Read());
    EXPECT_EQ(rig.BoxTexts(), std::vector<std::string>{"Read software switch FAILED"});
    EXPECT_TRUE(rig.port->Log().empty());
    EXPECT_FALSE(rig.port->Enabled(Control::Write));
    EXPECT_TRUE(rig.port->Enabled(Control::Read));
    EXPECT_FALSE(rig.state->DeviceHandle.IsOpen());
  }
}

}  // namespace
}  // namespace flowtest
