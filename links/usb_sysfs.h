#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace links {

// Where USB printers are looked for: the sysfs mount, and the folder that
// holds the kernel printer-class nodes (lp0, lp1, ...).
struct UsbPaths {
  std::filesystem::path sysfsRoot = "/sys";
  std::filesystem::path deviceFolder = "/dev/usb";
};

// One USB device that sysfs lists.
struct UsbDeviceEntry {
  // "usb#vid_xxxx&pid_yyyy#<sysfs name>", the ids as the kernel writes them
  // (lowercase hex), e.g. "usb#vid_1234&pid_0338#1-4". Match texts are
  // searched in it.
  std::string text;
  // The printer-class node of its first printer interface (deviceFolder/lpN);
  // empty when the kernel printer driver has not bound any of its interfaces.
  std::optional<std::filesystem::path> node;
};

// Every device under <sysfsRoot>/bus/usb/devices with a four-digit hex idVendor
// and idProduct, sorted by sysfs name so that discovery is repeatable.
// Interfaces, dangling links and entries with missing, unreadable or malformed
// ids are left out.
std::vector<UsbDeviceEntry> ListUsbDevices(const UsbPaths& paths);

}  // namespace links
