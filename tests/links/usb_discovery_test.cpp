#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "links/device_handle.h"
#include "links/usb_printer.h"
#include "links/usb_sysfs.h"
#include "sim/fake_usb_tree.h"
#include "tests/links/device_handle_test_pty.h"

namespace {

using testpty::AsBytes;
using testpty::OpenDescriptorCount;
using testpty::Pty;
namespace fs = std::filesystem;

constexpr std::string_view kVendor = "1234";

// A fake bus whose printers are pseudo-terminals, so a test can tell which
// printer a descriptor reaches.
struct Bus {
  sim::FakeUsbTree tree;
  std::map<std::string, std::unique_ptr<Pty>> printers;  // by product id

  links::UsbPaths Paths() const { return {tree.sysfsRoot(), tree.deviceFolder()}; }

  Pty& Attach(const std::string& product, std::string_view vendor = kVendor) {
    auto& pty = printers[product] = std::make_unique<Pty>();
    tree.AddPrinter(vendor, product, pty->slavePath());
    return *pty;
  }

  // True when a byte written to fd arrives at the printer of that product.
  bool Reaches(int fd, const std::string& product) {
    links::DeviceHandle handle;
    handle.Adopt(fd);
    return handle.Write(AsBytes("?")) && printers.at(product)->ReceiveWithin(1) == "?";
  }
};

struct TableCase {
  const char* what;
  std::vector<std::string> attached;  // product ids, in plug-in order
  std::uint8_t chosen;
  int code;
  std::optional<std::uint8_t> modelKind;
  std::string opened;  // product id of the printer kept; empty when none
  std::string_view vendor = kVendor;
};

TEST(UsbDiscovery, ProductTableAcceptsByChosenModelInRowOrder) {
  const TableCase cases[] = {
      {"KR-5400 with its model chosen", {"0338"}, 3, 0, 3, "0338"},
      {"KR-5400 with the KR-6000 chosen", {"0338"}, 4, 1, std::nullopt, ""},
      {"KR-5400 with no model chosen", {"0338"}, 0, 1, std::nullopt, ""},
      {"ZN7 with no model chosen", {"036b"}, 0, 0, std::nullopt, "036b"},
      {"ZN7 with the KR-5400 chosen", {"036b"}, 3, 0, std::nullopt, "036b"},
      {"KR-6500K refused, then KR-5406 taken", {"03d0", "0309"}, 22, 0, 22, "0309"},
      {"row order, not plug-in order, decides", {"0309", "03d0"}, 14, 0, 14, "03d0"},
      {"an any-model row before the chosen model's row wins", {"0309", "036b"}, 22, 0, std::nullopt, "036b"},
      {"upper-case product id does not match", {"036B"}, 0, 1, std::nullopt, ""},
      {"another maker's device", {"036b"}, 0, 1, std::nullopt, "", "abcd"},
      {"nothing attached", {}, 3, 1, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bus bus;
    for (const auto& product : c.attached) bus.Attach(product, c.vendor);
    const int before = OpenDescriptorCount();

    const auto result = links::OpenUsbPrinter(c.chosen, kVendor, bus.Paths());

    EXPECT_EQ(result.code, c.code);
    EXPECT_EQ(result.modelKind, c.modelKind);
    if (c.opened.empty()) {
      EXPECT_EQ(result.fd, -1);
    } else {
      ASSERT_GE(result.fd, 3);
      EXPECT_TRUE(bus.Reaches(result.fd, c.opened));  // closes it
    }
    EXPECT_EQ(OpenDescriptorCount(), before) << "a refused printer was left open";
  }
}

TEST(UsbDiscovery, WalkSkipsMalformedEntriesAndDevicesWithoutPrinterDriver) {
  Bus bus;
  std::vector<std::unique_ptr<Pty>> decoys;
  using Defect = sim::FakeUsbTree::Defect;
  for (Defect defect :
       {Defect::MissingVendorId, Defect::NonHexVendorId, Defect::UnreadableVendorId, Defect::DanglingLink}) {
    decoys.push_back(std::make_unique<Pty>());
    bus.tree.AddMalformed(defect, "0338", decoys.back()->slavePath());
  }
  const std::string unbound = bus.tree.AddUnboundDevice(kVendor, "0338");
  bus.Attach("0338");

  const auto devices = links::ListUsbDevices(bus.Paths());
  ASSERT_EQ(devices.size(), 3u);  // the unbound device, the printer, the root hub
  EXPECT_EQ(devices[0].text, "usb#vid_1234&pid_0338#" + unbound);
  EXPECT_FALSE(devices[0].node.has_value());
  ASSERT_TRUE(devices[1].node.has_value());
  EXPECT_EQ(fs::read_symlink(*devices[1].node), bus.printers.at("0338")->slavePath());
  EXPECT_EQ(devices[2].text, "usb#vid_1d6b&pid_0002#usb1");

  // Both the match and the "first openable device" walk end at the printer.
  EXPECT_TRUE(bus.Reaches(links::openDev(links::UsbMatchText(kVendor, "0338"), bus.Paths()), "0338"));
  EXPECT_TRUE(bus.Reaches(links::openDev("", bus.Paths()), "0338"));
  EXPECT_EQ(links::openDev("VID_1234", bus.Paths()), -1);  // the search is case-sensitive
}

TEST(UsbDiscovery, NodeThatCannotBeOpenedFailsItsRowOnly) {
  const fs::path plainFile = fs::temp_directory_path() / ("not-a-device-" + std::to_string(::getpid()));
  std::ofstream(plainFile) << "x";
  for (const fs::path& node : {fs::path("/nonexistent/pts/99"), plainFile}) {
    SCOPED_TRACE(node.string());
    Bus bus;
    bus.tree.AddPrinter(kVendor, "0338", node);
    bus.Attach("036b");
    const int before = OpenDescriptorCount();

    EXPECT_EQ(links::openDev(links::UsbMatchText(kVendor, "0338"), bus.Paths()), -1);
    const auto result = links::OpenUsbPrinter(3, kVendor, bus.Paths());
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.modelKind, std::nullopt);
    EXPECT_TRUE(bus.Reaches(result.fd, "036b"));
    EXPECT_EQ(OpenDescriptorCount(), before);
  }
  fs::remove(plainFile);
}

TEST(UsbDiscovery, UnpluggedPrinterIsNoLongerFound) {
  Bus bus;
  const std::string name = bus.tree.AddPrinter(kVendor, "036b", "/dev/null");
  auto found = links::OpenUsbPrinter(0, kVendor, bus.Paths());
  ASSERT_EQ(found.code, 0);
  ::close(found.fd);

  bus.tree.Remove(name);
  found = links::OpenUsbPrinter(0, kVendor, bus.Paths());
  EXPECT_EQ(found.code, 1);
  EXPECT_EQ(found.fd, -1);
}

}  // namespace
