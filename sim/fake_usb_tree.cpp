#include "sim/fake_usb_tree.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace sim {
namespace {

namespace fs = std::filesystem;

// Where the root hub hangs in the device tree, relative to the sysfs root.
const fs::path kHubFolder = fs::path("devices") / "pci0000:00" / "0000:00:14.0" / "usb1";

void WriteAttribute(const fs::path& file, std::string_view text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text << '\n';
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// sysfs lists devices and interfaces on the bus as relative links into the
// device tree.
void LinkOnBus(const fs::path& sysfsRoot, const std::string& name, const fs::path& target) {
  fs::create_symlink(fs::path("..") / ".." / ".." / target, sysfsRoot / "bus" / "usb" / "devices" / name);
}

}  // namespace

FakeUsbTree::FakeUsbTree(const fs::path& parent) {
  std::string pattern = (parent / "fake-usb-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a folder in " + parent.string() + ": " + std::strerror(errno));
  }
  root_ = pattern;
  sysfsRoot_ = root_ / "sys";
  deviceFolder_ = root_ / "dev" / "usb";
  try {
    fs::create_directories(sysfsRoot_ / "bus" / "usb" / "devices");
    fs::create_directories(deviceFolder_);
    // The root hub: a USB device with an interface but no printer driver.
    fs::create_directories(sysfsRoot_ / kHubFolder / "1-0:1.0");
    WriteAttribute(sysfsRoot_ / kHubFolder / "idVendor", "1d6b");
    WriteAttribute(sysfsRoot_ / kHubFolder / "idProduct", "0002");
    LinkOnBus(sysfsRoot_, "usb1", kHubFolder);
    LinkOnBus(sysfsRoot_, "1-0:1.0", kHubFolder / "1-0:1.0");
  } catch (...) {
    std::error_code ec;
    fs::remove_all(root_, ec);
    throw;
  }
}

FakeUsbTree::~FakeUsbTree() {
  std::error_code ec;
  fs::remove_all(root_, ec);
}

fs::path FakeUsbTree::DeviceFolderOf(const std::string& name) const { return sysfsRoot_ / kHubFolder / name; }

std::string FakeUsbTree::AddDevice(std::string_view idVendor, std::string_view idProduct, const fs::path* node) {
  const std::string name = "1-" + std::to_string(nextPort_++);
  const std::string interface = name + ":1.0";
  const fs::path device = DeviceFolderOf(name);
  fs::create_directories(device / interface);
  WriteAttribute(device / "idVendor", idVendor);
  WriteAttribute(device / "idProduct", idProduct);
  WriteAttribute(device / interface / "bInterfaceClass", "07");
  if (node != nullptr) {
    const std::string lp = "lp" + std::to_string(nextLp_++);
    fs::create_directories(device / interface / "usbmisc" / lp);
    WriteAttribute(device / interface / "usbmisc" / lp / "dev", "180:" + lp.substr(2));
    fs::create_symlink(*node, deviceFolder_ / lp);
    lpNodes_[name] = lp;
  }
  LinkOnBus(sysfsRoot_, name, kHubFolder / name);
  LinkOnBus(sysfsRoot_, interface, kHubFolder / name / interface);
  return name;
}

std::string FakeUsbTree::AddPrinter(std::string_view idVendor, std::string_view idProduct, const fs::path& node) {
  return AddDevice(idVendor, idProduct, &node);
}

std::string FakeUsbTree::AddUnboundDevice(std::string_view idVendor, std::string_view idProduct) {
  return AddDevice(idVendor, idProduct, nullptr);
}

std::string FakeUsbTree::AddMalformed(Defect defect, std::string_view idProduct, const fs::path& node) {
  const std::string name = AddDevice("0000", idProduct, &node);
  const fs::path vendorFile = DeviceFolderOf(name) / "idVendor";
  switch (defect) {
    case Defect::MissingVendorId:
      fs::remove(vendorFile);
      break;
    case Defect::NonHexVendorId:
      WriteAttribute(vendorFile, "zz12");
      break;
    case Defect::UnreadableVendorId:
      fs::remove(vendorFile);
      fs::create_directory(vendorFile);
      break;
    case Defect::DanglingLink:
      fs::remove_all(DeviceFolderOf(name));
      break;
  }
  return name;
}

void FakeUsbTree::Remove(const std::string& name) {
  const fs::path bus = sysfsRoot_ / "bus" / "usb" / "devices";
  fs::remove(bus / name);
  fs::remove(bus / (name + ":1.0"));
  fs::remove_all(DeviceFolderOf(name));
  if (const auto lp = lpNodes_.find(name); lp != lpNodes_.end()) {
    fs::remove(deviceFolder_ / lp->second);
    lpNodes_.erase(lp);
  }
}

}  // namespace sim
