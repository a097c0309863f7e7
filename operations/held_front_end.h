#pragma once

// The front end of a read whose values may yet be thrown away: the events
// that show what the read got (log lines, progress, values, switches,
// language values) are held back and reach the front end only when the read
// is kept. Everything else (the watchdog, enables, boxes) goes to the front
// end at once. Used by the worker alone.

#include <functional>
#include <string>
#include <vector>

#include "operations/front_end.h"

namespace operations {

class HeldFrontEnd final : public FrontEnd {
 public:
  explicit HeldFrontEnd(FrontEnd& window) : window_(window) {}

  // Tells what was held, in the order it came, on the UI thread in one go,
  // and holds nothing more.
  void Release();

  void Tell(const Event& event) override;
  bool ConfirmWrite(const links::MessageBox& box) override { return window_.ConfirmWrite(box); }
  void RunOnUiThread(const std::function<void()>& work) override { window_.RunOnUiThread(work); }

 private:
  FrontEnd& window_;
  std::vector<Event> held_;
  bool released_ = false;
};

}  // namespace operations
