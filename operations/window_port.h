#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "links/platform_sinks.h"
#include "operations/flow_events.h"

namespace operations {

// The one way the flows talk to a front end: the window implements it; a
// terminal front end or a test implements it too, and runs the same flows.
//
// Threads: the flows call it from the UI thread (click handlers, watchdog tick)
// and from the operation worker. An implementation carries every call made on
// the worker over to the UI thread and returns once it is done there, so the
// front end sees the events in the worker's order. After the window has
// closed, every call does nothing (inputs give their empty value).
class WindowPort {
 public:
  virtual ~WindowPort() = default;

  // One change for the front end; see flow_events.h.
  virtual void Tell(const Event& event) = 0;

  // The warning before a write; false when the user chose not to write, and
  // then nothing is sent. A front end may list there what will be written.
  virtual bool ConfirmWrite(const links::MessageBox& /*box*/) { return true; }

  // --- Runs `work` on the UI thread and returns when it is done (for link
  // objects whose timers belong to the UI thread). Dropped after close.
  virtual void RunOnUiThread(const std::function<void()>& work) = 0;

  // --- Inputs, read again at each use.
  virtual std::string PortText() = 0;  // CMB_KRPortSelection
  // The IP address control's 32-bit value, first field in the top byte; false
  // when the window has no such control.
  virtual bool IpAddress(std::uint32_t& address) = 0;
  virtual std::string PortBoxText() = 0;  // TXT_Port
  virtual protocol::BankSwitches SwitchStates(int bank) = 0;
  virtual int SelectedCodePageIndex() = 0;  // CMB_SelectCodePage, -1 none
  virtual std::string CodePageNameText() = 0;  // CMB_CodePageName
  virtual int SelectedCharSetIndex() = 0;  // CMB_InternationalCharSet, -1 none
  virtual std::string CharSetText() = 0;   // its edit text (the list takes typed text)
  virtual int SelectedNew8x16FontIndex() = 0;  // CMB_SelectNew18x16Font, -1 none
};

}  // namespace operations
