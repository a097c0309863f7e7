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
// closed, every call does nothing. What the user chose reaches the flows with
// the click: the connection, and for a write the values to write.
class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // One change for the front end; see flow_events.h.
  virtual void Tell(const Event& event) = 0;

  // The warning before a write; false when the user chose not to write, and
  // then nothing is sent. A front end may list there what will be written.
  virtual bool ConfirmWrite(const links::MessageBox& /*box*/) { return true; }

  // --- Runs `work` on the UI thread and returns when it is done (for link
  // objects whose timers belong to the UI thread). Dropped after close.
  virtual void RunOnUiThread(const std::function<void()>& work) = 0;
};

}  // namespace operations
