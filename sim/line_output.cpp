#include "sim/line_output.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

#include "sim/unique_fd.h"

namespace sim {

namespace {

// One write at a time is at most this long: a pipe that polls writable takes
// it without blocking.
constexpr std::size_t kChunk = 4096;

}  // namespace

struct LineOutput::Shared {
  explicit Shared(int out) : fd(out), stop(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (!stop) throw std::system_error(errno, std::generic_category(), "eventfd");
  }

  // Writes the whole chunk, waiting for room only while Close() has not
  // given up. False when the stream failed or the wait was cut short.
  bool Write(std::string_view chunk) {
    while (!chunk.empty()) {
      pollfd fds[] = {{fd, POLLOUT, 0}, {stop.get(), POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      if (fds[1].revents != 0) return false;
      const ssize_t n = ::write(fd, chunk.data(), chunk.size());
      if (n > 0) {
        chunk.remove_prefix(static_cast<std::size_t>(n));
      } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
        return false;
      }
    }
    return true;
  }

  void Run() {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return closing || (!holding && !pending.empty()); });
      if (holding || pending.empty()) break;  // closing, and nothing more may go out
      const std::string chunk = pending.substr(0, kChunk);
      pending.erase(0, chunk.size());
      lock.unlock();
      const bool written = Write(chunk);
      lock.lock();
      if (!written) {
        gone = true;
        pending.clear();
        break;
      }
    }
    finished = true;
    changed.notify_all();
  }

  const int fd;
  UniqueFd stop;  // readable: Close() has given up waiting
  std::mutex mutex;
  std::condition_variable changed;
  std::string pending;
  bool holding = true;
  bool closing = false;
  bool gone = false;  // the stream failed or was closed: nothing more is written
  bool finished = false;
  std::size_t dropped = 0;
  std::size_t droppedUnnoted = 0;
};

LineOutput::LineOutput(int fd) : shared_(std::make_shared<Shared>(fd)) {
  writer_ = std::thread([shared = shared_] { shared->Run(); });
}

LineOutput::~LineOutput() { Close(kCloseGrace); }

void LineOutput::Line(std::string_view line) {
  std::lock_guard lock(shared_->mutex);
  Shared& s = *shared_;
  if (s.gone || s.closing) {
    ++s.dropped;
    return;
  }
  const std::string note =
      s.droppedUnnoted == 0
          ? std::string()
          : "(" + std::to_string(s.droppedUnnoted) + " lines dropped here: the output was not read fast enough)\n";
  if (s.pending.size() + note.size() + line.size() + 1 > kBacklogLimit) {
    ++s.dropped;
    ++s.droppedUnnoted;
    return;
  }
  s.pending += note;
  s.droppedUnnoted = 0;
  s.pending += line;
  s.pending += '\n';
  s.changed.notify_all();
}

void LineOutput::Release(std::string_view first) {
  std::lock_guard lock(shared_->mutex);
  shared_->pending.insert(0, first);
  shared_->holding = false;
  shared_->changed.notify_all();
}

void LineOutput::Close(std::chrono::milliseconds grace) {
  if (!writer_.joinable()) return;
  std::unique_lock lock(shared_->mutex);
  shared_->closing = true;
  shared_->holding = false;
  shared_->changed.notify_all();
  if (!shared_->changed.wait_for(lock, grace, [&] { return shared_->finished; })) {
    // The reader is not taking what waits: cut the writer's wait short.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(shared_->stop.get(), &one, sizeof one);
    shared_->changed.wait_for(lock, grace, [&] { return shared_->finished; });
  }
  const bool finished = shared_->finished;
  lock.unlock();
  // A writer still held up inside write() is let go; it owns what it uses,
  // and the process ends around it.
  if (finished) {
    writer_.join();
  } else {
    writer_.detach();
  }
}

std::size_t LineOutput::dropped() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->dropped;
}

}  // namespace sim
