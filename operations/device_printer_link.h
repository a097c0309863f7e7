#pragma once

#include "links/device_handle.h"
#include "operations/printer_link.h"

namespace operations {

// The device handle (USB, COM5 and up) as a flow's link. A device that fails
// under a call closes itself: a closed handle is the link's failure.
class DevicePrinterLink : public PrinterLink {
 public:
  explicit DevicePrinterLink(links::DeviceHandle& device) : device_(device) {}

  bool Send(std::span<const std::uint8_t> frame) override { return device_.Write(std::as_bytes(frame)); }
  // At most DeviceHandle::kReadLimit bytes at a time.
  int Take(std::span<std::uint8_t> into) override { return device_.Read(std::as_writable_bytes(into)); }
  // Both of the device's queues.
  void Drop() override { device_.Purge(); }
  bool Failed() const override { return !device_.IsOpen(); }
  void AwaitBytes(std::chrono::milliseconds limit) override { device_.AwaitInput(limit); }

 private:
  links::DeviceHandle& device_;
};

}  // namespace operations
