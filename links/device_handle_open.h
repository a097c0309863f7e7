#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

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

// OpenDevice's result when a COM port cannot be opened (missing, not a
// terminal, or held by another program).
inline constexpr int kComPortOpenFailed = 14;

struct DeviceOpenResult {
  int code = 0;  // 0 opened (or nothing to open), kComPortOpenFailed, or 1 no USB printer accepted
  // For USB: the model kind the accepting product row names, if any.
  std::optional<std::uint8_t> modelKind;
  // For a COM port that did not open: the device tried and the system's error.
  std::filesystem::path device;
  int error = 0;
};

// Opens the device that the port list's text names into handle:
// - a text containing "COM": the serial port ComDevicePath gives for its
//   number, not shared with any other opener, raw, its line settings kept;
// - otherwise a text containing "USB": the USB printer OpenUsbPrinter accepts
//   for chosenModelKind;
// - any other text: nothing is opened and handle is left as it was; code 0.
// For COM and USB a device the handle still holds is closed first: a printer
// node takes one opener at a time, and a port locked by our own earlier open
// would refuse us.
DeviceOpenResult OpenDevice(DeviceHandle& handle, std::string_view portText, std::uint8_t chosenModelKind,
                            const DeviceSeams& seams = {});

}  // namespace links
