#pragma once

#include "links/platform_sinks.h"

namespace app {

// Shows each box modally with QMessageBox. Callable from any thread: a call
// from a worker is carried to the UI thread and returns when the user has
// closed the box.
class QtMessageSink : public links::MessageSink {
 public:
  void Show(const links::MessageBox& box) override;
  Answer Ask(const links::MessageBox& box, Answer preset) override;
};

}  // namespace app
