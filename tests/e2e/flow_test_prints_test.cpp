// Self Test and Fonts Test over every link against the simulated printer.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "catalog/model_catalog.h"
#include "links/usb_printer.h"
#include "tests/e2e/flow_rig.h"

namespace flowtest {
namespace {

const Bytes kSelfTest{0x1D, 0x28, 0x41, 0x02, 0x00, 0x00, 0x02};

Bytes WithNul(Bytes bytes) {
  bytes.push_back(0);
  return bytes;
}

// After a read over TCP/IP, on its connection.
class TcpTestPrints : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.UseTcp(printer);
    ASSERT_TRUE(rig.Read());
    printer.core.ClearRecords();
  }
  SimPrinter printer{"KR-5400"};
  FlowRig rig;
};

TEST_F(TcpTestPrints, SelfTestSendsTheSevenBytesOnTheReadsConnection) {
  rig.ClickSelfTest();
  EXPECT_TRUE(ReceivedExactly(printer, kSelfTest));
  EXPECT_EQ(printer.Tcp().acceptedConnections(), 1u);
  EXPECT_TRUE(rig.Boxes().empty());
  EXPECT_EQ(rig.port->Log().size(), 19u);  // the read's, untouched
}

TEST_F(TcpTestPrints, FontTestSendsTheFourHundredNinetyBytesOfTheSevenFrames) {
  rig.ClickFontTest();
  const Bytes received = printer.AwaitReceived(490);
  EXPECT_EQ(received.size(), 490u);
  EXPECT_EQ(received, Concat(wire::FontTestFrames()));
  ASSERT_TRUE(printer.AwaitFrames({0x1B, 0x40}));  // the last frame's initialise
  EXPECT_EQ(printer.CountFrames({0x1B, 0x40}), 1);
}

TEST(TestPrints, ComSelfTestRightAfterAReadOverTheSamePortUsesTheDeviceHandle) {
  SimPrinter printer("KR-5400");
  FlowRig rig(kSerialTestScale);
  rig.UseComPort(2, printer);
  ASSERT_TRUE(rig.Read());
  printer.core.ClearRecords();

  rig.ClickSelfTest();
  ASSERT_TRUE(rig.RunUntilIdle());
  EXPECT_TRUE(ReceivedExactly(printer, WithNul(kSelfTest)));
  EXPECT_FALSE(rig.state->DeviceHandle.IsOpen());
  EXPECT_FALSE(rig.state->Comm1.PortOpen());
  EXPECT_TRUE(rig.Boxes().empty());
}

TEST(TestPrints, ComFontTestSendsTheSevenFrames) {
  SimPrinter printer("KR-5400");
  FlowRig rig;
  rig.UseComPort(8, printer);

  rig.ClickFontTest();
  ASSERT_TRUE(rig.RunUntilIdle());
  EXPECT_TRUE(ReceivedExactly(printer, Concat(wire::FontTestFrames())));
  EXPECT_FALSE(rig.state->DeviceHandle.IsOpen());
}

TEST(TestPrints, MissingComPortSaysTheTestPrintsFailed) {
  FlowRig rig;
  rig.SetPortText("COM7");
  rig.ClickSelfTest();
  ASSERT_TRUE(rig.RunUntilIdle());
  rig.ClickFontTest();
  ASSERT_TRUE(rig.RunUntilIdle());
  EXPECT_EQ(rig.BoxTexts(), (std::vector<std::string>{"Self test FAILED", "Fonts test FAILED"}));
  EXPECT_TRUE(rig.port->Log().empty());
}

TEST(TestPrints, TcpPrinterSwitchedOffSaysTheTestPrintsFailed) {
  std::uint16_t closedPort = 0;
  {
    SimPrinter gone("KR-5400");
    closedPort = gone.Tcp().port();
  }
  FlowRig rig;
  rig.state->TcpHostText = "127.0.0.1";  // as the read before left it
  {
    auto lock = rig.port->Lock();
    rig.port->portBoxText = std::to_string(closedPort);
  }
  rig.ClickSelfTest();
  rig.ClickFontTest();
  EXPECT_EQ(rig.BoxTexts(), (std::vector<std::string>{"Self test FAILED", "Fonts test FAILED"}));
}

class UsbTestPrints : public ::testing::Test {
 protected:
  void SetUp() override {
    device = rig.usb.AddPrinter(links::kUsbVendorId, "036b", printer.Pty().slavePath());  // any model
    rig.SetPortText("USB");
  }
  SimPrinter printer{"KR-5400"};
  FlowRig rig;
  std::string device;
};

TEST_F(UsbTestPrints, TwoSelfTestsOpenThePrinterOnce) {
  rig.ClickSelfTest();
  EXPECT_TRUE(ReceivedExactly(printer, kSelfTest));
  EXPECT_TRUE(rig.state->DeviceHandle.IsOpen());

  // Unplugged from discovery's view: a second test that opened again would
  // find nothing; it uses the handle the first left open.
  rig.usb.Remove(device);
  rig.ClickSelfTest();
  EXPECT_TRUE(ReceivedExactly(printer, Concat({kSelfTest, kSelfTest})));
  rig.ClickFontTest();
  EXPECT_EQ(printer.AwaitReceived(2 * kSelfTest.size() + 490).size(), 2 * kSelfTest.size() + 490);
}

// Holds the device on a thread of its own, as a worker does, until released.
class DeviceHolder {
 public:
  explicit DeviceHolder(operations::OperationState& state)
      : thread_([this, &state] {
          std::unique_lock busy(state.DeviceBusy);
          std::unique_lock lock(mutex_);
          holding_ = true;
          changed_.notify_all();
          changed_.wait(lock, [this] { return released_; });
        }) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return holding_; });
  }
  ~DeviceHolder() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool holding_ = false;
  bool released_ = false;
  std::thread thread_;
};

TEST_F(UsbTestPrints, TestPrintWhileAWorkerUsesTheDeviceIsRefused) {
  {
    DeviceHolder worker(*rig.state);
    rig.ClickSelfTest();
    rig.ClickFontTest();
  }
  EXPECT_TRUE(printer.Received().empty());
  const auto boxes = rig.Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "WARNING");
  {
    // Each ends as not sent, and a front end does not report it as sent.
    auto lock = rig.port->Lock();
    ASSERT_EQ(rig.port->ends.size(), 2u);
    EXPECT_EQ(rig.port->ends[0].outcome.kind, operations::OutcomeKind::SelfTestNotSent);
    EXPECT_EQ(rig.port->ends[1].outcome.kind, operations::OutcomeKind::FontTestNotSent);
    EXPECT_FALSE(operations::Succeeded(rig.port->ends[0].outcome.kind));
  }

  // Once the worker is done, the test prints.
  rig.ClickSelfTest();
  EXPECT_TRUE(ReceivedExactly(printer, kSelfTest));
}

TEST(TestPrints, ComTestWaitsForTheWorkerThatUsesTheDevice) {
  SimPrinter printer("KR-5400");
  FlowRig rig;
  rig.UseComPort(6, printer);
  {
    DeviceHolder worker(*rig.state);
    rig.ClickSelfTest();
    EXPECT_TRUE(rig.controller->WorkerRunning());
    EXPECT_FALSE(rig.controller->WaitForWorkers(std::chrono::milliseconds(50)));
  }
  ASSERT_TRUE(rig.RunUntilIdle());
  EXPECT_TRUE(ReceivedExactly(printer, WithNul(kSelfTest)));
  EXPECT_TRUE(rig.Boxes().empty());
}

}  // namespace
}  // namespace flowtest
