#include "links/device_handle_open.h"

#include "links/device_handle_node.h"

#include <cerrno>

namespace links {

DeviceOpenResult OpenComDevice(DeviceHandle& handle, long number, const DeviceSeams& seams) {
  handle.Close();
  const auto path = ComDevicePath(number, seams.portMapFolder);
  const int fd = path.empty() ? -1 : OpenDeviceNode(path, NodeSharing::Exclusive);
  if (fd < 0) return {kComPortOpenFailed, std::nullopt, path, path.empty() ? ENOENT : errno};
  // Linux serial drivers size their own queues; there is nothing to set.
  handle.Adopt(fd);
  return {0, std::nullopt, {}, 0};
}

DeviceOpenResult OpenUsbDevice(DeviceHandle& handle, std::uint8_t chosenModelKind, const DeviceSeams& seams) {
  handle.Close();
  const UsbOpenResult usb = OpenUsbPrinter(chosenModelKind, seams.vendorId, seams.usb);
  handle.Adopt(usb.fd);
  return {usb.code, usb.modelKind, {}, 0};
}

}  // namespace links
