#include "sim/serve_loop.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <system_error>

namespace sim {
namespace {

// Milliseconds until the loop has something to do: the first reply falls
// due or an idle conversation times out; -1 when nothing waits.
int PollTimeout(const std::vector<std::unique_ptr<Conversation>>& conversations, const ServeHooks& hooks,
                Clock::time_point now) {
  std::optional<Clock::time_point> first;
  const auto consider = [&](Clock::time_point at) {
    if (!first || at < *first) first = at;
  };
  for (const auto& c : conversations) {
    if (const auto due = c->nextReplyAt()) consider(*due);
    if (hooks.idleTimeout.count() > 0 && c->idle()) consider(c->lastActive() + hooks.idleTimeout);
  }
  if (!first) return -1;
  if (*first <= now) return 0;
  // Round up, so that the loop does not wake just before the time has come.
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*first - now).count());
}

bool IdleTooLong(const Conversation& c, const ServeHooks& hooks, Clock::time_point now) {
  return hooks.idleTimeout.count() > 0 && c.idle() && now - c.lastActive() >= hooks.idleTimeout;
}

}  // namespace

ServiceThread::ServiceThread(std::function<void(int stopFd)> body)
    : stop_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (!stop_) throw std::system_error(errno, std::generic_category(), "eventfd");
  thread_ = std::thread([this, body = std::move(body)] { body(stop_.get()); });
}

ServiceThread::~ServiceThread() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(stop_.get(), &one, sizeof one);
  thread_.join();
}

void ServeConversations(int stopFd, std::vector<std::unique_ptr<Conversation>>& conversations,
                        const ServeHooks& hooks) {
  const auto drop = [&](const Conversation& c, const char* why) {
    if (hooks.dropped) hooks.dropped(c, why);
    return true;
  };
  std::vector<pollfd> fds;
  for (;;) {
    const auto now = Clock::now();
    std::erase_if(conversations, [&](const std::unique_ptr<Conversation>& c) {
      if (!c->Flush(now)) return drop(*c, "the stream failed");
      if (IdleTooLong(*c, hooks, now)) return drop(*c, "idle too long");
      return c->hangUpDue() && hooks.hangUp && hooks.hangUp(*c) && drop(*c, "the printer hung up");
    });

    // A negative descriptor is skipped by poll(): no listener.
    fds.assign({pollfd{stopFd, POLLIN, 0}, pollfd{hooks.listenFd, POLLIN, 0}});
    for (const auto& c : conversations) {
      fds.push_back(pollfd{c->fd(), static_cast<short>(POLLIN | (c->wantsWrite() ? POLLOUT : 0)), 0});
    }
    const int r = ::poll(fds.data(), fds.size(), PollTimeout(conversations, hooks, now));
    if (r < 0 && errno != EINTR) return;  // cannot happen with valid arguments; stop serving
    if (r <= 0) continue;
    if (fds[0].revents) return;

    // Backwards, so that dropping one keeps the others at their poll entries.
    for (std::size_t i = conversations.size(); i-- > 0;) {
      if ((fds[2 + i].revents & (POLLIN | POLLHUP | POLLERR)) && !conversations[i]->ReadAvailable()) {
        drop(*conversations[i], "closed by the far end");
        conversations.erase(conversations.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
    if ((fds[1].revents & POLLIN) && hooks.accept) hooks.accept();
  }
}

}  // namespace sim
