#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "operations/connection.h"
#include "operations/operation_state.h"
#include "operations/write_values.h"

namespace operations {

// What a worker is started with: its operation (a read over any link; a
// write or test print only over the device handle, the others run on the UI
// thread), the link, and for a write the values it sends.
struct WorkerTask {
  Operation operation = Operation::Read;
  Connection connection;
  WriteValues values;
};

// How many workers are running, for whoever must know when all have ended.
class WorkerCount {
 public:
  // `ended` runs on the thread of the worker that leaves none running, after
  // it let go of the state it shared. Set before the first worker starts.
  void OnIdle(std::function<void()> ended) { onIdle_ = std::move(ended); }
  void Started();
  void Ended();
  bool Idle();
  // True once no worker runs, false when `timeout` passed first.
  bool WaitIdle(std::chrono::milliseconds timeout);

 private:
  std::mutex mutex_;
  std::condition_variable idle_;
  int running_ = 0;
  std::function<void()> onIdle_;
};

// One operation on a thread of its own. Made suspended with its task, then
// started once; it runs Execute and ends. It is never cancelled and never
// waited for: releasing a worker that still runs lets it finish on its own,
// holding the state it shares with the window.
class ConnectThread {
 public:
  ConnectThread(std::shared_ptr<OperationState> state, WorkerTask task, std::shared_ptr<WorkerCount> count);
  // Joins a finished thread; leaves a running one to end by itself.
  ~ConnectThread();
  ConnectThread(const ConnectThread&) = delete;
  ConnectThread& operator=(const ConnectThread&) = delete;

  void Start();
  bool Finished() const { return finished_->load(); }
  Operation Kind() const { return task_.operation; }

 private:
  std::shared_ptr<OperationState> state_;
  const WorkerTask task_;
  std::shared_ptr<WorkerCount> count_;
  std::shared_ptr<std::atomic<bool>> finished_ = std::make_shared<std::atomic<bool>>(false);
  std::thread thread_;
};

// The worker body: opens the link the task's connection names and runs its
// operation.
void Execute(OperationState& state, const WorkerTask& task);

}  // namespace operations
