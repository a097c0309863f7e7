#include "cli/ui_thread.h"

#include <QMetaObject>
#include <QThread>

namespace cli {

UiThread::UiThread() = default;

UiThread::~UiThread() { Close(); }

bool UiThread::Run(const std::function<void()>& work) {
  if (QThread::currentThread() == context_.thread()) {
    {
      std::lock_guard lock(shared_->mutex);
      if (shared_->closed) return false;
    }
    work();
    return true;
  }

  auto finished = std::make_shared<bool>(false);
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->closed) return false;
  }
  QMetaObject::invokeMethod(
      &context_,
      [shared = shared_, finished, work] {
        {
          // Closing happens on this thread too: a call still queued when it
          // closed never runs, and its caller has already gone on.
          std::lock_guard lock(shared->mutex);
          if (shared->closed) return;
        }
        work();
        {
          std::lock_guard lock(shared->mutex);
          *finished = true;
        }
        shared->done.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock lock(shared_->mutex);
  shared_->done.wait(lock, [&] { return *finished || shared_->closed; });
  return *finished;
}

std::function<void(std::function<void()>)> UiThread::Poster() {
  return [shared = shared_, context = &context_](std::function<void()> work) {
    // Closing comes before the context goes: while open, it is there.
    std::lock_guard lock(shared->mutex);
    if (shared->closed) return;
    QMetaObject::invokeMethod(
        context,
        [shared, work = std::move(work)] {
          {
            std::lock_guard running(shared->mutex);
            if (shared->closed) return;
          }
          work();
        },
        Qt::QueuedConnection);
  };
}

void UiThread::Close() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->closed = true;
  }
  shared_->done.notify_all();
}

}  // namespace cli
