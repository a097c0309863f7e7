#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "operations/connect_thread.h"
#include "operations/connection.h"
#include "operations/operation_state.h"

namespace operations {

// The operation buttons and the watchdog tick, for the UI thread of whatever
// front end runs the flows (the window, a terminal). It starts the workers
// and keeps them until they have finished.
class OperationController {
 public:
  explicit OperationController(std::shared_ptr<OperationState> state);
  // Releases the finished workers; a worker still running is not waited for
  // and ends on its own.
  ~OperationController();
  OperationController(const OperationController&) = delete;
  OperationController& operator=(const OperationController&) = delete;

  OperationState& State() const { return *state_; }

  // Each click is given the connection the user chose when clicking.
  // "Read Settings": clears the log, arms the watchdog, makes the window
  // busy, prepares the link and starts a read worker.
  void Read(const Connection& connection);
  // "Write Settings" with the values captured at the click: the warning
  // box, then the write over the link; its outcome box (on the worker links
  // once the worker has written).
  void Write(const Connection& connection, const WriteValues& values);
  // "Self Test" and "Fonts Test": a failure box when the page did not go out.
  void SelfTest(const Connection& connection);
  void FontTest(const Connection& connection);
  // The watchdog's 500 ms tick.
  void WatchdogTick();

  // Starts a worker with its task.
  void StartWorker(WorkerTask task);
  // From now on a worker's task runs within the click, on the calling
  // thread, and has ended when the click returns: for a front end with
  // nothing else to do meanwhile (one printer among many, on a thread of its
  // own), which then neither starts a thread nor waits for one per
  // operation. The watchdog still reports a read that failed.
  void RunWorkersOnCallingThread() { onCallingThread_ = true; }
  bool WorkerRunning() const { return !workers_->Idle(); }
  // Whether a worker is writing or printing a test page over the device
  // handle: one that must not be cut off, or the printer may stay unlocked.
  bool DeviceOperationRunning() const;
  // Whether an operation runs: a read from its click until it has ended, a
  // worker, or a write or test print on the UI thread (whose boxes run the
  // event loop).
  bool OperationRunning() const;
  // "Disconnect": closes every link and makes the window idle again (Read
  // and the connection controls enabled; Write and the test prints disabled
  // until the next read). Refused (false, nothing changed) while an
  // operation runs.
  bool Disconnect();
  // For front ends that run the flows to their end (a terminal, tests): waits
  // until no worker runs. Never call it on a UI thread that workers wait for.
  bool WaitForWorkers(std::chrono::milliseconds timeout) { return workers_->WaitIdle(timeout); }
  // `ended` runs on a worker's thread whenever the last running worker has
  // ended; it may outlive this controller. Set before the first click.
  void OnWorkersEnded(std::function<void()> ended) { workers_->OnIdle(std::move(ended)); }

 private:
  void ReleaseFinishedWorkers();
  void TestPrint(Operation operation, const Connection& connection);

  std::shared_ptr<OperationState> state_;
  std::shared_ptr<WorkerCount> workers_ = std::make_shared<WorkerCount>();
  std::vector<std::unique_ptr<ConnectThread>> threads_;
  int uiThreadOperations_ = 0;  // writes and test prints running on the UI thread
  bool onCallingThread_ = false;
};

}  // namespace operations
