#pragma once

#include <QObject>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace cli {

// Carries work from any thread over to the thread that made this object (the
// UI thread, whose event loop runs it) and waits until it is done there, so
// the work of one caller happens in the caller's order. Once closed, nothing
// more is run and callers still waiting return at once: a worker never hangs
// on a UI thread that has stopped serving it.
class UiThread {
 public:
  UiThread();
  ~UiThread();
  UiThread(const UiThread&) = delete;
  UiThread& operator=(const UiThread&) = delete;

  // Runs `work` on the UI thread (directly when called there). False when
  // it did not run because the object was closed.
  bool Run(const std::function<void()>& work);

  // Queues `work` for the UI thread and returns at once; it is dropped when
  // the object is closed before it runs. The poster may outlive this object.
  std::function<void(std::function<void()>)> Poster();

  // UI thread: refuse further work, release every waiting caller.
  void Close();

 private:
  struct Shared {
    std::mutex mutex;
    std::condition_variable done;
    bool closed = false;
  };
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  QObject context_;  // the UI thread's; its queued calls die with it
};

}  // namespace cli
