#include "sim/pty_transport.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <system_error>
#include <termios.h>

namespace sim {
PtyTransport::PtyTransport(PrinterCore& core) : core_(core) {
  UniqueFd master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!master) throw SystemError("posix_openpt");
  if (::grantpt(master.get()) != 0 || ::unlockpt(master.get()) != 0) throw SystemError("unlockpt");
  char path[PATH_MAX];
  if (::ptsname_r(master.get(), path, sizeof path) != 0) throw SystemError("ptsname_r");
  slavePath_ = path;
  slave_.reset(::open(path, O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!slave_) throw SystemError("open pty slave");
  // Raw bytes both ways: no echo, no line editing, no CR/LF translation.
  termios mode{};
  if (::tcgetattr(slave_.get(), &mode) != 0) throw SystemError("tcgetattr");
  ::cfmakeraw(&mode);
  if (::tcsetattr(slave_.get(), TCSANOW, &mode) != 0) throw SystemError("tcsetattr");
  const int flags = ::fcntl(master.get(), F_GETFL);
  if (flags < 0 || ::fcntl(master.get(), F_SETFL, flags | O_NONBLOCK) != 0) throw SystemError("fcntl");

  conversations_.push_back(
      std::make_unique<Conversation>(core_, std::move(master), Conversation::Stream::Terminal, slavePath_));
  core_.Log("serial line on " + slavePath_);
  Start();
}

PtyTransport::~PtyTransport() { thread_.reset(); }

void PtyTransport::Restart() {
  thread_.reset();
  // Empty once the stream failed and its conversation was dropped.
  for (auto& conversation : conversations_) conversation->Reset();
  ::tcflush(slave_.get(), TCIOFLUSH);
  core_.Restart();
  Start();
}

void PtyTransport::Start() {
  ServeHooks hooks;
  // A serial line cannot be hung up: the printer forgets the conversation
  // and carries on listening.
  hooks.hangUp = [this](Conversation& c) {
    core_.Log(c.name() + ": hang-up has no meaning on a serial line; the printer starts afresh");
    c.Reset();
    return false;
  };
  hooks.dropped = [this](const Conversation& c, const char* why) { core_.Log(c.name() + " lost: " + why); };
  thread_ = std::make_unique<ServiceThread>(
      [this, hooks](int stopFd) { ServeConversations(stopFd, conversations_, hooks); });
}

}  // namespace sim
