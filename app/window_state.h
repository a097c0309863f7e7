#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <string>

#include "catalog/caption_tables.h"
#include "catalog/model_catalog.h"
#include "links/device_handle.h"
#include "links/pacing.h"

namespace operations {
class ConnectThread;
}

namespace app {

// The state the main window holds for the operations. It has no widgets in
// it, so the flows can be given it without seeing the window. The bytes that
// a worker and the UI thread both touch are atomics.
struct WindowState {
  explicit WindowState(links::Pacing pacing) : DeviceHandle(pacing) {}

  // Tracing was switched on by debugmode.dat at start-up; never cleared.
  std::atomic<bool> DebugTrace{false};
  // The connected model (0: none) and whether it has switch bank 6.
  std::atomic<catalog::ModelKind> ModelKind{catalog::MODEL_NONE};
  std::atomic<bool> HasBank6{false};
  // The kind chosen in the USB model list, 0 while none is; USB discovery reads it.
  std::atomic<catalog::ModelKind> ChosenModelKind{catalog::MODEL_NONE};
  // Set by the link error events (possibly on the worker thread), cleared when a read starts.
  std::atomic<bool> LinkErrorFlag{false};
  // Watchdog ticks counted.
  int WaitCounter = 0;
  // Six 8-byte slots, slot b-1 holding the reply to the bank-b query.
  std::array<char, 48> SwitchReplyBuffer{};
  // What every switch means on the connected model; all empty until the
  // first load. UI thread only.
  catalog::SwitchCaptionTable SwitchCaptionTable;
  // The most recently started worker; replaced at each start.
  std::shared_ptr<operations::ConnectThread> Worker;
  // The open USB printer or COM5-COM20 port.
  links::DeviceHandle DeviceHandle;
  // The printer's IPv4 address as "a.b.c.d", built when a read or write starts.
  std::string TcpHostText;
};

}  // namespace app
