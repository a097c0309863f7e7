/*
 * Finds a USB printer by trying the product table in order, opening the first device node that
 * matches each row and closing it again when the row names a model other than the chosen one.
 */
#include "links/usb_printer.h"

#include <unistd.h>

#include "links/device_handle_node.h"
#include "links/usb_products.h"

namespace links {

std::string UsbMatchText(std::string_view vendorId, std::string_view productId) {
  std::string text = "vid_";
  text += vendorId;
  text += "&pid_";
  text += productId;
  return text;
}

int openDev(std::string_view matchText, const UsbPaths& paths) {
  for (const auto& device : ListUsbDevices(paths)) {
    if (!device.node) continue;
    if (!matchText.empty() && device.text.find(matchText) == std::string::npos) continue;
    // The first match with a node decides, even when opening it fails.
    return OpenDeviceNode(*device.node, NodeSharing::Shared);
  }
  return -1;
}

UsbOpenResult OpenUsbPrinter(std::uint8_t chosenModelKind, std::string_view vendorId, const UsbPaths& paths) {
  for (const auto& row : kUsbProducts) {
    // Each row walks the devices afresh, so a printer plugged in meanwhile counts.
    const int fd = openDev(UsbMatchText(vendorId, row.productId), paths);
    if (fd < 0) continue;
    if (row.modelKind == 0) return {0, fd, std::nullopt};
    // With kind 9 chosen, a kind 6 printer is closed below and the search goes on.
    if (row.modelKind == chosenModelKind) return {0, fd, row.modelKind};
    ::close(fd);
  }
  return {1, -1, std::nullopt};
}

}  // namespace links
