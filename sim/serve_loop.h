#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "sim/conversation.h"
#include "sim/unique_fd.h"

namespace sim {

// A thread that runs `body` until Stop(). `body` gets a descriptor that
// becomes readable when it must return; since the serving loop blocks only
// in poll() on that descriptor and non-blocking streams, Stop() returns
// within one turn of the loop.
class ServiceThread {
 public:
  explicit ServiceThread(std::function<void(int stopFd)> body);
  ~ServiceThread();
  ServiceThread(const ServiceThread&) = delete;
  ServiceThread& operator=(const ServiceThread&) = delete;

 private:
  UniqueFd stop_;
  std::thread thread_;
};

struct ServeHooks {
  int listenFd = -1;              // watched when not -1
  std::function<void()> accept;   // the listener is readable
  // The printer hangs up on this conversation; true drops it.
  std::function<bool(Conversation&)> hangUp;
  // A conversation is about to be dropped, and why.
  std::function<void(const Conversation&, const char* why)> dropped;
  // A conversation idle this long is dropped; zero: never.
  std::chrono::milliseconds idleTimeout{0};
};

// Serves `conversations` (and the listener) until `stopFd` is readable:
// reads requests, sends replies when due, drops conversations whose far end
// has gone and those idle beyond the hooks' timeout.
void ServeConversations(int stopFd, std::vector<std::unique_ptr<Conversation>>& conversations,
                        const ServeHooks& hooks);

}  // namespace sim
