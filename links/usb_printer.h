#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "links/usb_sysfs.h"

#ifndef SWUTIL_USB_VENDOR_ID
#error "SWUTIL_USB_VENDOR_ID is set by the build (links/CMakeLists.txt)"
#endif

namespace links {

// The printer maker's USB vendor id, four lowercase hex digits, chosen when
// the program is built (cmake -DSWUTIL_USB_VENDOR_ID=xxxx).
inline constexpr std::string_view kUsbVendorId = SWUTIL_USB_VENDOR_ID;
static_assert(kUsbVendorId.size() == 4, "SWUTIL_USB_VENDOR_ID must be four hex digits");

// "vid_<vendorId>&pid_<productId>", the text a device must contain to be
// taken for that product. The search is case-sensitive.
std::string UsbMatchText(std::string_view vendorId, std::string_view productId);

// Opens the printer node of the first USB device (in sysfs name order) whose
// device text contains matchText and that has a printer node; with an empty
// matchText, the first device that has one. Opened for reading and writing,
// non-blocking, close-on-exec. Returns the descriptor, which the caller owns,
// or -1 when there is no such device or the node cannot be opened (the kernel
// printer driver lets one program open a printer at a time).
int openDev(std::string_view matchText, const UsbPaths& paths = {});

struct [[nodiscard]] UsbOpenResult {
  int code = 1;  // 0 a printer was accepted, 1 none
  int fd = -1;   // the accepted printer's descriptor, owned by the caller
  // The model kind the accepting row names; empty for rows that take any model.
  std::optional<std::uint8_t> modelKind;
};

// Tries the products of kUsbProducts in order and keeps the first printer a
// row accepts given the model kind chosen in the USB settings (0 when none).
// Every descriptor it does not keep is closed before it returns.
UsbOpenResult OpenUsbPrinter(std::uint8_t chosenModelKind, std::string_view vendorId = kUsbVendorId,
                             const UsbPaths& paths = {});

}  // namespace links
