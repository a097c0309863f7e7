#include "operations/connect_thread.h"

#include <utility>

namespace operations {

void WorkerCount::Started() {
  std::lock_guard lock(mutex_);
  ++running_;
}

void WorkerCount::Ended() {
  bool idle = false;
  {
    std::lock_guard lock(mutex_);
    idle = --running_ == 0;
  }
  idle_.notify_all();
  if (idle && onIdle_) onIdle_();
}

bool WorkerCount::Idle() {
  std::lock_guard lock(mutex_);
  return running_ == 0;
}

bool WorkerCount::WaitIdle(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return idle_.wait_for(lock, timeout, [this] { return running_ == 0; });
}

ConnectThread::ConnectThread(std::shared_ptr<OperationState> state, WorkerTask task,
                             std::shared_ptr<WorkerCount> count)
    : state_(std::move(state)), task_(std::move(task)), count_(std::move(count)) {}

ConnectThread::~ConnectThread() {
  if (!thread_.joinable()) return;
  if (Finished()) {
    thread_.join();
  } else {
    thread_.detach();
  }
}

void ConnectThread::Start() {
  if (thread_.joinable()) return;
  count_->Started();
  // The thread holds its own references: the worker object may be released
  // (the window closed) while it runs.
  thread_ = std::thread([state = state_, task = task_, count = count_, finished = finished_]() mutable {
    Execute(*state, task);
    // Let go of the state before saying so: whoever waits for the workers
    // may then release the rest.
    state.reset();
    finished->store(true);
    count->Ended();
  });
}

}  // namespace operations
