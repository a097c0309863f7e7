#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "sim/fake_usb_tree.h"
#include "sim/printer_core.h"
#include "sim/pty_transport.h"

// The simulated printer on a made-up USB bus: a serial line to the printer,
// and a fake sysfs tree in a new folder inside the folder given, whose lpN
// node links to that line. swutil-cli finds it with the options
// cliOptions() names; the folder is removed when the bus goes.
class UsbBus {
 public:
  // Throws std::runtime_error (std::system_error) when the folder or the line
  // cannot be made.
  UsbBus(sim::PrinterCore& core, const std::filesystem::path& folder);

  // "--model KR5400 --sysfs-root DIR/... --device-folder DIR/...": the model
  // list item whose USB product the printer reports, and where it is.
  const std::string& cliOptions() const { return cliOptions_; }

 private:
  sim::PtyTransport line_;
  sim::FakeUsbTree tree_;
  std::string cliOptions_;
};
