#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "links/platform_sinks.h"
#include "operations/operation_state.h"
#include "operations/front_end.h"

namespace app {

class TForm2;

// The operations' view of the main window: it maps the flows' events to the
// window's widgets. A call made on the UI thread is carried out at once; a
// call made on a worker is carried over to the UI thread, and the worker
// waits until it is done, so the window sees the worker's events in order. After Close() (the window is closing) every
// call does nothing; the port never
// touches the window again, so a worker that outlives it is harmless.
//
// It is also the operations' message and trace sink: boxes go to the
// window's sink on the UI thread, traces to the window's trace sink, both
// only while the window is open.
class WindowFrontEnd : public operations::FrontEnd,
                     public links::MessageSink,
                     public links::TraceSink,
                     public std::enable_shared_from_this<WindowFrontEnd> {
 public:
  explicit WindowFrontEnd(TForm2& form);

  // What the window's operation state is made from.
  operations::OperationSetup Setup();
  // UI thread, as the window closes.
  void Close();

  void Tell(const operations::Event& event) override;
  bool ConfirmWrite(const links::MessageBox& box) override;
  void RunOnUiThread(const std::function<void()>& work) override;

  // links::MessageSink, for the serial component's own boxes.
  void Show(const links::MessageBox& box) override;
  // links::TraceSink, from any thread.
  void Write(std::string_view line) override;

 private:
  // Runs `work` with the window on the UI thread unless the window has closed.
  void OnUi(const std::function<void(TForm2&)>& work);
  // The change `event` makes to the window; UI thread.
  static void Apply(TForm2& form, const operations::Event& event);

  TForm2* form_;                 // used on the UI thread only, and only while open
  links::TraceSink& trace_;      // the window's; outlives it
  std::atomic<bool> closed_{false};
  std::mutex traceMutex_;        // a trace is never written across the close
};

}  // namespace app
