/*
 * These tests drive a DeviceHandle through opening, writing, reading, waiting and purging against
 * pseudo-terminals and a few plain device nodes. The fixture supplies a temporary port map and a
 * fake USB tree, and its helpers pass both to the open functions as seams. A test first links a
 * COM name or adds a printer to the tree, then opens the handle, and from there the Pty object
 * plays the printer on the other end. Descriptor counts taken before and after show whether a
 * failed or repeated open leaves anything behind.
 */
#include "links/device_handle.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "links/device_handle_open.h"
#include "sim/fake_usb_tree.h"
#include "tests/links/device_handle_test_pty.h"

namespace {

using namespace std::chrono_literals;
using testpty::AsBytes;
using testpty::OpenDescriptorCount;
using testpty::Pty;
using testpty::ReadWithin;
namespace fs = std::filesystem;

constexpr std::string_view kVendor = "1234";

// The length comes from the span, so a NUL inside a reply is kept and compared like other bytes.
std::string Text(std::span<const std::byte> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A handle on a fast clock, with a port map folder and a USB bus of its own.
class DeviceHandleTest : public ::testing::Test {
 protected:
  // Built afresh on each call from the fixture's own folders, so an open looks up its port or
  // printer there and not in the machine's real configuration.
  links::DeviceSeams Seams() const {
    return {{tree.sysfsRoot(), tree.deviceFolder()}, std::string(kVendor), fs::path(portMap.path().toStdString())};
  }
  void MapPort(const std::string& name, const fs::path& target) const {
    fs::create_symlink(target, fs::path(portMap.path().toStdString()) / name);
  }
  links::DeviceOpenResult OpenCom(links::DeviceHandle& h, long number) {
    return links::OpenComDevice(h, number, Seams());
  }
  links::DeviceOpenResult OpenUsb(links::DeviceHandle& h, std::uint8_t chosen = 0) {
    return links::OpenUsbDevice(h, chosen, Seams());
  }

  QTemporaryDir portMap;
  sim::FakeUsbTree tree;
  // Declared before handle because handle's initializer uses it, and members are initialized in
  // declaration order. The factor 0.01 shortens the waits.
  links::Pacing pacing{0.01};
  links::DeviceHandle handle{pacing};
};

TEST_F(DeviceHandleTest, PortsThatOpenNothing) {
  MapPort("COM7", fs::path(portMap.path().toStdString()) / "no-such-device");
  MapPort("COM8", "/dev/null");  // a device, but not a serial port
  struct Case {
    const char* what;
    std::function<links::DeviceOpenResult()> open;
    int code;
  } cases[] = {{"COM7", [&] { return OpenCom(handle, 7); }, 14},
               {"COM8", [&] { return OpenCom(handle, 8); }, 14},
               {"COM without a number", [&] { return OpenCom(handle, 0); }, 14},
               {"USB without a printer", [&] { return OpenUsb(handle); }, 1}};
  // Taken once for the whole table, so a descriptor leaked by one case also fails the cases after
  // it.
  const int before = OpenDescriptorCount();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto result = c.open();
    EXPECT_EQ(result.code, c.code);
    EXPECT_FALSE(result.modelKind.has_value());
    EXPECT_FALSE(handle.IsOpen());
    EXPECT_EQ(OpenDescriptorCount(), before);
  }
}

TEST_F(DeviceHandleTest, PortHeldByAnotherOpenerGives14) {
  Pty port;
  MapPort("COM9", port.slavePath());
  // A second handle in the same process is enough to show the conflict; no other program is
  // needed.
  links::DeviceHandle other{pacing};
  ASSERT_EQ(OpenCom(other, 9).code, 0);

  EXPECT_EQ(OpenCom(handle, 9).code, links::kComPortOpenFailed);
  EXPECT_FALSE(handle.IsOpen());
  EXPECT_TRUE(other.IsOpen());

  // Reopening through the holder itself works: its own lock is let go first.
  EXPECT_EQ(OpenCom(other, 9).code, 0);
  other.Close();
  EXPECT_EQ(OpenCom(handle, 9).code, 0);
}

TEST_F(DeviceHandleTest, ReadReturnsAtOnceAndTakesTheReplyOnceItCame) {
  Pty printer;
  MapPort("COM12", printer.slavePath());
  ASSERT_EQ(OpenCom(handle, 12).code, 0);

  // Raw both ways: LF, CR and NUL pass unchanged and nothing is echoed.
  const std::string frame("\x1d\x67\x34\x0a\x0d\x00", 6);
  // The string was built with an explicit length of 6, so its final NUL is part of what is
  // written.
  ASSERT_TRUE(handle.Write(AsBytes(frame)));
  EXPECT_TRUE(handle.WaitForCompletion());
  EXPECT_EQ(printer.ReceiveWithin(frame.size()), frame);

  std::array<std::byte, 256> buffer;
  // The filler shows which bytes a read touched: a read that finds nothing returns 0 and must
  // leave the first byte as 'x'.
  buffer.fill(std::byte{'x'});
  EXPECT_EQ(handle.Read(buffer), 0);
  EXPECT_EQ(buffer[0], std::byte{'x'});

  const std::string reply("_5\r\n\0", 5);
  printer.Send(reply);
  // Read does not wait, so ReadWithin repeats it until bytes show up. It stops at the first read
  // that gets any, so the expected 5 relies on the reply arriving in one piece.
  ASSERT_EQ(ReadWithin(handle, buffer), 5);
  EXPECT_EQ(Text(std::span(buffer).first(5)), reply);
  EXPECT_EQ(buffer[5], std::byte{'x'});  // past what was read, the buffer is kept
}

TEST_F(DeviceHandleTest, PurgeDropsALateReply) {
  Pty printer;
  MapPort("COM5", printer.slavePath());
  ASSERT_EQ(OpenCom(handle, 5).code, 0);
  printer.Send("_old");
  // The old reply must already be queued on the slave side before the purge. Otherwise Purge could
  // run first and the bytes would turn up in the read below.
  ASSERT_TRUE(printer.SlaveHasInputWithin());

  EXPECT_TRUE(handle.Purge());
  std::array<std::byte, 64> buffer{};
  EXPECT_EQ(handle.Read(buffer), 0);

  printer.Send("_new");
  ASSERT_EQ(ReadWithin(handle, buffer), 4);
  EXPECT_EQ(Text(std::span(buffer).first(4)), "_new");
}

TEST_F(DeviceHandleTest, WriteToADeviceThatStopsTakingBytesGivesUp) {
  Pty printer;  // never reads, so its queue fills
  MapPort("COM6", printer.slavePath());
  ASSERT_EQ(OpenCom(handle, 6).code, 0);
  // 1 << 20 is 1048576 bytes, far more than a pseudo-terminal queues, so the write cannot finish
  // while nobody reads the master.
  const std::string flood(1 << 20, 'z');

  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(handle.Write(AsBytes(flood)));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  EXPECT_TRUE(handle.IsOpen());  // a slow printer is not a failed one
}

TEST_F(DeviceHandleTest, UnpluggedPrinterEndsTheExchangeAndLeavesNothingOpen) {
  std::array<std::byte, 64> buffer;
  struct Case {
    const char* what;
    bool replyBeforePull;
    // Returns true when the call reports failure in its own way: -1 from Read, false from the
    // others.
    std::function<bool(links::DeviceHandle&)> failingCall;
  } cases[] = {
      {"read", false, [&](links::DeviceHandle& h) { return h.Read(buffer) == -1; }},
      {"read of a reply sent just before", true, [&](links::DeviceHandle& h) { return h.Read(buffer) == -1; }},
      {"write", false, [](links::DeviceHandle& h) { return !h.Write(AsBytes("\x1dI\x43")); }},
      {"completion wait", false, [](links::DeviceHandle& h) { return !h.WaitForCompletion(); }},
      {"purge", false, [](links::DeviceHandle& h) { return !h.Purge(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sim::FakeUsbTree bus;
    // Counted before the pseudo-terminal exists. Pull closes the master and the failing call must
    // close the handle's side, so the count has to come back to this value.
    const int before = OpenDescriptorCount();
    auto printer = std::make_unique<Pty>();
    bus.AddPrinter(kVendor, "0338", printer->slavePath());
    links::DeviceSeams seams{{bus.sysfsRoot(), bus.deviceFolder()}, std::string(kVendor), {}};
    // The comparison also fails when modelKind is empty, so a failed open that reports no kind
    // stops the test here.
    ASSERT_EQ(links::OpenUsbDevice(handle, 3, seams).modelKind, 3);

    // With a reply already queued, the read must still return -1 and not the text sent before the
    // pull.
    if (c.replyBeforePull) printer->Send("_KR-5400");
    printer->Pull();
    buffer.fill(std::byte{'x'});
    EXPECT_TRUE(c.failingCall(handle));
    EXPECT_FALSE(handle.IsOpen());
    EXPECT_EQ(buffer[0], std::byte{'x'});  // nothing of the dead device is handed out
    // A closed handle answers -1 rather than 0, so callers can tell it from a printer that has
    // nothing to say.
    EXPECT_EQ(handle.Read(buffer), -1);
    EXPECT_EQ(OpenDescriptorCount(), before);
  }
}

TEST_F(DeviceHandleTest, OpeningUsbAgainReplacesTheOpenHandle) {
  Pty printer;
  tree.AddPrinter(kVendor, "036b", printer.slavePath());
  ASSERT_EQ(OpenUsb(handle).code, 0);
  const int held = OpenDescriptorCount();

  // The printer node takes one opener: the old descriptor goes before the new open.
  const auto again = OpenUsb(handle);
  EXPECT_EQ(again.code, 0);
  EXPECT_FALSE(again.modelKind.has_value());
  EXPECT_EQ(OpenDescriptorCount(), held);
  ASSERT_TRUE(handle.Write(AsBytes("ok")));
  EXPECT_EQ(printer.ReceiveWithin(2), "ok");
}

TEST_F(DeviceHandleTest, PrinterNodeThatIsNotATerminal) {
  // /dev/null: nothing ever waits; /dev/zero: it never runs dry.
  tree.AddPrinter(kVendor, "036b", "/dev/null");
  ASSERT_EQ(OpenUsb(handle).code, 0);
  EXPECT_TRUE(handle.Write(AsBytes("\x1d(A\x02\x00\x00\x02")));
  EXPECT_TRUE(handle.WaitForCompletion());
  EXPECT_TRUE(handle.Purge());
  std::array<std::byte, 256> buffer{};
  EXPECT_EQ(handle.Read(buffer), 0);

  // The handle is still open on /dev/null here; the next open moves it to a different tree without
  // a Close in between.
  sim::FakeUsbTree chatty;
  chatty.AddPrinter(kVendor, "036b", "/dev/zero");
  ASSERT_EQ(
      links::OpenUsbDevice(handle, 0, {{chatty.sysfsRoot(), chatty.deviceFolder()}, std::string(kVendor), {}}).code,
      0);
  // Waiting for an empty read would never end on this device, so Purge has to stop by a bound of
  // its own.
  EXPECT_TRUE(handle.Purge());
  // One read is capped at kReadLimit however much is waiting. The check holds only while that
  // limit fits in the 256-byte buffer.
  EXPECT_EQ(handle.Read(buffer), static_cast<int>(links::DeviceHandle::kReadLimit));
}

}  // namespace
