#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "links/com_port_names.h"
#include "links/device_handle.h"
#include "links/usb_printer.h"

namespace links {

// Where OpenDevice finds its devices; tests point these at temporary folders.
struct DeviceSeams {
  UsbPaths usb;
  std::string vendorId{kUsbVendorId};
  std::filesystem::path portMapFolder = DefaultPortMapFolder();
};

// The open result when a COM port cannot be opened (missing, not a
// terminal, or held by another program).
inline constexpr int kComPortOpenFailed = 14;

struct DeviceOpenResult {
  int code = 0;  // 0 opened, kComPortOpenFailed, or 1 no USB printer accepted
  // For USB: the model kind the accepting product row names, if any.
  std::optional<std::uint8_t> modelKind;
  // For a COM port that did not open: the device tried and the system's error.
  std::filesystem::path device;
  int error = 0;
};

// Opens the serial port COMn into handle: the device ComDevicePath gives
// for `number`, not shared with any other opener, raw, its line settings
// kept. A number below 1 names no device (kComPortOpenFailed, ENOENT).
// A device the handle still holds is closed first: a node takes one opener
// at a time, and a port locked by our own earlier open would refuse us.
DeviceOpenResult OpenComDevice(DeviceHandle& handle, long number, const DeviceSeams& seams = {});

// Opens the USB printer OpenUsbPrinter accepts for chosenModelKind into
// handle, closing first a device the handle still holds.
DeviceOpenResult OpenUsbDevice(DeviceHandle& handle, std::uint8_t chosenModelKind, const DeviceSeams& seams = {});

}  // namespace links
