#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace sim {

// A pretend sysfs and /dev/usb in a temporary folder, for USB printer discovery
// without hardware. Each attached printer gets what the kernel would show:
// <sysfsRoot>/bus/usb/devices/<name> linking to a device folder with idVendor
// and idProduct, an interface folder "<name>:1.0" whose usbmisc/lpN marks it
// as bound to the printer driver, and <deviceFolder>/lpN, here a symlink to a
// node the caller provides (a pseudo-terminal's slave, for instance). A root
// hub without a printer interface is always present, as on a real machine.
// The tree lives in a new folder of its own, removed when the tree is
// destroyed.
class FakeUsbTree {
 public:
  // Ways an entry can be broken; discovery must pass over each of them.
  enum class Defect {
    MissingVendorId,     // no idVendor file
    NonHexVendorId,      // idVendor "zz12"
    UnreadableVendorId,  // idVendor cannot be read (it is a folder)
    DanglingLink,        // the bus entry links to a device folder that is gone
  };

  // Makes the tree in a new folder inside `parent` (the system's temporary
  // folder by default). Throws std::runtime_error when it cannot be made.
  explicit FakeUsbTree(const std::filesystem::path& parent = std::filesystem::temp_directory_path());
  ~FakeUsbTree();
  FakeUsbTree(const FakeUsbTree&) = delete;
  FakeUsbTree& operator=(const FakeUsbTree&) = delete;

  const std::filesystem::path& sysfsRoot() const { return sysfsRoot_; }
  const std::filesystem::path& deviceFolder() const { return deviceFolder_; }

  // Attaches a printer bound to the printer driver whose lpN node links to
  // node; the ids are written as given (the kernel writes lowercase hex).
  // Returns the device's sysfs name ("1-1", "1-2", ... in attachment order).
  std::string AddPrinter(std::string_view idVendor, std::string_view idProduct, const std::filesystem::path& node);

  // Attaches a device that no printer driver has bound: no usbmisc, no node.
  std::string AddUnboundDevice(std::string_view idVendor, std::string_view idProduct);

  // Attaches an otherwise complete printer (its lpN links to node) that has
  // the given defect.
  std::string AddMalformed(Defect defect, std::string_view idProduct, const std::filesystem::path& node);

  // Unplugs a device: its sysfs entries and its lpN node disappear.
  void Remove(const std::string& name);

 private:
  std::string AddDevice(std::string_view idVendor, std::string_view idProduct, const std::filesystem::path* node);
  std::filesystem::path DeviceFolderOf(const std::string& name) const;

  std::filesystem::path root_;
  std::filesystem::path sysfsRoot_;
  std::filesystem::path deviceFolder_;
  int nextPort_ = 1;
  int nextLp_ = 0;
  std::map<std::string, std::string> lpNodes_;  // device name -> "lpN"
};

}  // namespace sim
