#pragma once

// A printer line the test serves itself, for what the simulator's transports
// do not do: drop a serial line (an adapter pulled) or a TCP connection after
// a number of frames, send without end, or hand the line to another printer. The answers still come from a
// simulated printer's core, which records every frame it takes.

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "sim/printer_core.h"
#include "sim/unique_fd.h"
#include "tests/app/loopback_listener.h"

namespace flowtest {

class ScriptedPeer {
 public:
  enum class Line { Tcp, Serial };
  struct Script {
    std::size_t hangUpAfterFrames = 0;  // 0: never
    bool flood = false;                 // sends 'x' without end, besides its answers
    // Another printer takes the line (a swapped cable, a new DHCP lease) once
    // `switchWhen` holds for the frames the first one took: every later
    // frame goes to `switchTo`.
    sim::PrinterCore* switchTo = nullptr;
    std::function<bool(const std::vector<sim::ReceivedFrame>&)> switchWhen{};
  };

  ScriptedPeer(sim::PrinterCore& core, Line line, Script script) : core_(core), line_(line), script_(script) {
    if (line == Line::Serial) {
      master_.reset(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
      char name[128];
      if (!master_ || ::grantpt(master_.get()) != 0 || ::unlockpt(master_.get()) != 0 ||
          ::ptsname_r(master_.get(), name, sizeof name) != 0) {
        throw std::runtime_error("no pseudo-terminal");
      }
      slavePath_ = name;
      // Held open, so the line stays up while the program opens and closes
      // it; raw, so nothing is echoed back before the program sets it up.
      slave_.reset(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
      termios mode{};
      if (!slave_ || ::tcgetattr(slave_.get(), &mode) != 0) throw std::runtime_error("pty slave");
      ::cfmakeraw(&mode);
      ::tcsetattr(slave_.get(), TCSANOW, &mode);
    } else {
      listener_.emplace();
      tcpPort_ = listener_->Port();
    }
    thread_ = std::thread([this] { Run(); });
  }
  ~ScriptedPeer() {
    stop_ = true;
    thread_.join();
  }
  ScriptedPeer(const ScriptedPeer&) = delete;
  ScriptedPeer& operator=(const ScriptedPeer&) = delete;

  int TcpPort() const { return tcpPort_; }
  const std::string& SlavePath() const { return slavePath_; }
  bool HungUp() const { return hungUp_; }

 private:
  void Run() {
    sim::UniqueFd stream = line_ == Line::Serial ? std::move(master_) : Accept();
    auto session = std::make_unique<sim::Session>(core_);
    bool switched = false;
    const std::vector<std::uint8_t> noise(1024, 'x');
    std::vector<std::uint8_t> outbox;
    while (!stop_ && stream) {
      const short events = static_cast<short>(POLLIN | (script_.flood || !outbox.empty() ? POLLOUT : 0));
      pollfd p{stream.get(), events, 0};
      if (::poll(&p, 1, 5) <= 0) continue;
      if (p.revents & POLLIN) {
        std::uint8_t buffer[512];
        const ssize_t n = ::read(stream.get(), buffer, sizeof buffer);
        if (n > 0) session->Feed(std::span(buffer, static_cast<std::size_t>(n)));
        const auto replies = session->TakeDueReplies();
        outbox.insert(outbox.end(), replies.begin(), replies.end());
      }
      if (script_.switchTo && !switched && script_.switchWhen(core_.frames())) {
        session = std::make_unique<sim::Session>(*script_.switchTo);
        switched = true;
      }
      if (script_.hangUpAfterFrames > 0 && core_.frames().size() >= script_.hangUpAfterFrames) {
        // Gone for good: nothing listens any more either.
        stream.reset();
        slave_.reset();
        if (listener_) listener_->Stop();
        hungUp_ = true;
        break;
      }
      if (!outbox.empty()) {
        const ssize_t n = Put(stream.get(), outbox);
        if (n > 0) outbox.erase(outbox.begin(), outbox.begin() + n);
      } else if (script_.flood && (p.revents & POLLOUT)) {
        Put(stream.get(), noise);
      }
    }
  }

  // A socket whose far end has gone must not raise SIGPIPE.
  ssize_t Put(int fd, const std::vector<std::uint8_t>& bytes) const {
    return line_ == Line::Tcp ? ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL)
                              : ::write(fd, bytes.data(), bytes.size());
  }

  sim::UniqueFd Accept() {
    while (!stop_) {
      pollfd p{listener_->Fd(), POLLIN, 0};
      if (::poll(&p, 1, 5) <= 0) continue;
      const int fd = ::accept4(listener_->Fd(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd >= 0) return sim::UniqueFd(fd);
    }
    return sim::UniqueFd();
  }

  sim::PrinterCore& core_;
  const Line line_;
  const Script script_;
  sim::UniqueFd master_, slave_;
  std::string slavePath_;
  std::optional<LoopbackListener> listener_;  // TCP only; stopped once hung up
  int tcpPort_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> hungUp_{false};
  std::thread thread_;  // last: it starts once the rest is there
};

}  // namespace flowtest
