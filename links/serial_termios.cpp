#include "links/serial_termios.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <thread>
#include <utility>

#include "links/input_wait.h"

namespace links {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::array<std::pair<int, speed_t>, 30> kStandardSpeeds{{
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
}};

constexpr tcflag_t kDataBitFlags[] = {CS5, CS6, CS7, CS8};

int RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

enum class Readiness { Ready, TimedOut, HungUp };

// Waits until fd is ready for `events`, the line hangs up, or the deadline passes.
Readiness WaitReady(int fd, short events, Clock::time_point deadline) {
  pollfd p{fd, events, 0};
  for (;;) {
    const int r = ::poll(&p, 1, RemainingMs(deadline));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return Readiness::HungUp;
    if (r == 0) return Readiness::TimedOut;
    if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return Readiness::HungUp;
    return (p.revents & events) != 0 ? Readiness::Ready : Readiness::TimedOut;
  }
}

// Moves `count` bytes on the non-blocking fd with `step(done)` (one read or
// write of the rest), waiting for the line when it is not ready, until all
// moved, the device failed, or no byte moved for `bound`. Returns the count
// moved; `lost` gets the error of a device that went away.
template <typename Step>
std::size_t Transfer(int fd, std::chrono::milliseconds bound, std::size_t count, short events, Step step,
                     std::atomic<int>& lost) {
  std::size_t done = 0;
  auto deadline = Clock::now() + bound;
  while (done < count) {
    const ssize_t n = step(done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      deadline = Clock::now() + bound;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // An unplugged adapter (EIO, ENXIO, ENODEV) is a lost line, not silence.
    if (n < 0 && errno != EAGAIN) {
      lost = errno;
      break;
    }
    // Nothing arrived yet (a raw tty reads 0 then), or flow control holds
    // the output: wait, but not forever. A hung-up line also reads 0.
    const Readiness ready = WaitReady(fd, events, deadline);
    if (ready == Readiness::HungUp) lost = EIO;
    if (ready != Readiness::Ready) break;
  }
  return done;
}

}  // namespace

std::optional<speed_t> StandardSpeed(int baudRate) {
  for (const auto& [rate, speed] : kStandardSpeeds) {
    if (rate == baudRate) return speed;
  }
  return std::nullopt;
}

std::optional<termios> TermiosFor(const termios& current, const SerialLineSettings& settings) {
  const auto speed = StandardSpeed(settings.baudRate);
  if (!speed) return std::nullopt;
  termios t = current;

  // Raw bytes both ways. A break is ignored rather than read as a NUL the
  // printer never sent; it still shows in the break counter. IGNPAR drops a
  // byte that arrived with a parity or framing error instead of passing it on.
  t.c_iflag &= ~static_cast<tcflag_t>(BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IUCLC | IXON | IXOFF | IXANY |
                                      IMAXBEL | INPCK);
  t.c_iflag |= IGNBRK | IGNPAR;
  if (settings.swHandShaking == TSwHandShaking::shXonXoff) t.c_iflag |= IXON | IXOFF;
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);

  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS);
  t.c_cflag |= CLOCAL | CREAD | kDataBitFlags[static_cast<int>(settings.dataBits) & 3];
  // Linux has no 1.5 stop bits setting; the UART sends 1.5 stop bits for
  // CSTOPB with 5 data bits and 2 otherwise, which is what SB1_5 gets.
  if (settings.stopBits != TStopBits::SB1) t.c_cflag |= CSTOPB;
  switch (settings.parity) {
    case TParity::None: break;
    case TParity::Odd: t.c_cflag |= PARENB | PARODD; break;
    case TParity::Even: t.c_cflag |= PARENB; break;
    case TParity::Mark: t.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case TParity::Space: t.c_cflag |= PARENB | CMSPAR; break;
  }
  if (settings.hwHandShaking == THwHandShaking::hhRTSCTS) t.c_cflag |= CRTSCTS;

  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  cfsetspeed(&t, *speed);
  return t;
}

std::optional<bool> RtsLevelFor(THwHandShaking handShaking) {
  switch (handShaking) {
    case THwHandShaking::hhNone: return false;
    case THwHandShaking::hhNoneRTSON: return true;
    case THwHandShaking::hhRTSCTS: return std::nullopt;
  }
  return std::nullopt;
}

std::uint32_t LineErrorsBetween(const serial_icounter_struct& before, const serial_icounter_struct& after) {
  std::uint32_t errors = 0;
  if (after.buf_overrun != before.buf_overrun) errors |= kLineErrorRxOverflow;
  if (after.overrun != before.overrun) errors |= kLineErrorOverrun;
  if (after.parity != before.parity) errors |= kLineErrorParity;
  if (after.frame != before.frame) errors |= kLineErrorFraming;
  if (after.brk != before.brk) errors |= kLineErrorBreak;
  return errors;
}

std::uint32_t ModemBitsFor(int tiocmLines) {
  std::uint32_t bits = 0;
  if (tiocmLines & TIOCM_CAR) bits |= kModemCarrierDetect;
  if (tiocmLines & TIOCM_DSR) bits |= kModemDsr;
  if (tiocmLines & TIOCM_CTS) bits |= kModemCts;
  if (tiocmLines & TIOCM_RNG) bits |= kModemRing;
  return bits;
}

TermiosSerialPlatform::TermiosSerialPlatform(std::chrono::milliseconds ioBound) : ioBound_(ioBound) {}

TermiosSerialPlatform::~TermiosSerialPlatform() { Close(); }

bool TermiosSerialPlatform::Open(const std::filesystem::path& device) {
  std::unique_lock lock(fdMutex_);
  if (fd_ >= 0 || device.empty()) return false;
  // Non-blocking, so that neither the open (no carrier) nor any later read or
  // write can wait without a bound.
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  // TIOCEXCL keeps other programs out but not root; the lock keeps out every
  // other holder that asks for it, root included.
  if (!::isatty(fd) || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
    // A lock held by another opener is a busy port, as TIOCEXCL reports it.
    const int error = errno == EWOULDBLOCK ? EBUSY : errno;
    ::close(fd);
    errno = error;
    return false;
  }
  fd_ = fd;
  lost_ = 0;
  TakeCounterBaseline();
  return true;
}

bool TermiosSerialPlatform::IsOpen() const {
  std::shared_lock lock(fdMutex_);
  return fd_ >= 0;
}

void TermiosSerialPlatform::Close() {
  std::unique_lock lock(fdMutex_);
  if (fd_ < 0) return;
  DrainOutputBounded();
  ::ioctl(fd_, TIOCNXCL);
  ::close(fd_);
  fd_ = -1;
}

bool TermiosSerialPlatform::SetBufferSizes(std::size_t, std::size_t) {
  // The tty layer's queues have a fixed size; there is nothing to set.
  return IsOpen();
}

bool TermiosSerialPlatform::Purge(SerialQueues queues) {
  std::shared_lock lock(fdMutex_);
  return fd_ >= 0 && ::tcflush(fd_, queues == SerialQueues::Input ? TCIFLUSH : TCIOFLUSH) == 0;
}

bool TermiosSerialPlatform::Apply(const SerialLineSettings& settings) {
  std::shared_lock lock(fdMutex_);
  termios current{};
  if (fd_ < 0 || ::tcgetattr(fd_, &current) != 0) return false;
  const auto wanted = TermiosFor(current, settings);
  if (!wanted || ::tcsetattr(fd_, TCSANOW, &*wanted) != 0) return false;
  if (const auto rts = RtsLevelFor(settings.hwHandShaking)) {
    // Best effort: lines that have no RTS (a pseudo-terminal) still work.
    const int bit = TIOCM_RTS;
    ::ioctl(fd_, *rts ? TIOCMBIS : TIOCMBIC, &bit);
  }
  return true;
}

std::optional<SerialLineStatus> TermiosSerialPlatform::LineStatus() {
  std::shared_lock lock(fdMutex_);
  SerialLineStatus status;
  if (fd_ < 0) return std::nullopt;
  if (::ioctl(fd_, FIONREAD, &status.waiting) != 0) {
    if (errno == EIO || errno == ENXIO || errno == ENODEV) lost_ = errno;
    return std::nullopt;
  }
  // A pseudo-terminal whose other side closed still counts its input; only
  // the hang-up tells that it is gone.
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    lost_ = EIO;
    return std::nullopt;
  }
  // Lines without error counters (USB adapters without them, pseudo-terminals)
  // simply report no errors.
  serial_icounter_struct now{};
  if (::ioctl(fd_, TIOCGICOUNT, &now) == 0) {
    std::lock_guard countersLock(countersMutex_);
    if (lastCounters_) status.errors = LineErrorsBetween(*lastCounters_, now);
    lastCounters_ = now;
  }
  return status;
}

std::optional<std::uint32_t> TermiosSerialPlatform::ModemLines() {
  std::shared_lock lock(fdMutex_);
  int lines = 0;
  if (fd_ < 0 || ::ioctl(fd_, TIOCMGET, &lines) != 0) return std::nullopt;
  return ModemBitsFor(lines);
}

bool TermiosSerialPlatform::SetControlLine(SerialControlLine line, bool on) {
  std::shared_lock lock(fdMutex_);
  const int bit = line == SerialControlLine::DTR ? TIOCM_DTR : TIOCM_RTS;
  return fd_ >= 0 && ::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit) == 0;
}

std::size_t TermiosSerialPlatform::Read(std::span<std::uint8_t> into) {
  std::shared_lock lock(fdMutex_);
  if (fd_ < 0) return 0;
  return Transfer(fd_, ioBound_, into.size(), POLLIN,
                  [&](std::size_t done) { return ::read(fd_, into.data() + done, into.size() - done); }, lost_);
}

std::size_t TermiosSerialPlatform::Write(std::span<const std::uint8_t> bytes) {
  std::shared_lock lock(fdMutex_);
  if (fd_ < 0) return 0;
  return Transfer(fd_, ioBound_, bytes.size(), POLLOUT,
                  [&](std::size_t done) { return ::write(fd_, bytes.data() + done, bytes.size() - done); }, lost_);
}

void TermiosSerialPlatform::AwaitInput(std::chrono::milliseconds limit) {
  // Held like a read: a close waits for the wait, which is bounded.
  std::shared_lock lock(fdMutex_);
  links::AwaitInput(fd_, limit);
}

void TermiosSerialPlatform::DrainOutputBounded() const {
  // A tty close waits for unsent output (up to half a minute on a UART whose
  // peer sent XOFF); give it a bounded time to go out while it still moves,
  // then drop the rest so the close returns.
  auto deadline = Clock::now() + ioBound_;
  int last = -1;
  for (;;) {
    int queued = 0;
    if (::ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued <= 0) break;
    if (last < 0 || queued < last) {
      last = queued;
      deadline = Clock::now() + ioBound_;
    }
    if (Clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ::tcflush(fd_, TCOFLUSH);
}

void TermiosSerialPlatform::TakeCounterBaseline() {
  // The driver counts errors since boot; only those after opening are ours.
  serial_icounter_struct now{};
  std::lock_guard lock(countersMutex_);
  if (::ioctl(fd_, TIOCGICOUNT, &now) == 0) {
    lastCounters_ = now;
  } else {
    lastCounters_.reset();
  }
}

}  // namespace links
