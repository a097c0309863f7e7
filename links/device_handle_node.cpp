#include "links/device_handle_node.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace links {
namespace {

// Closes fd and returns -1 with the errno of the step that failed.
int Refuse(int fd, int error) {
  ::close(fd);
  errno = error;
  return -1;
}

// Raw bytes both ways, no echo, no line editing, no signals, no CR/LF mapping,
// no software flow control: replies are binary-safe frames. The line settings
// (speed, character size, parity, stop bits, hardware flow control) stay as the
// driver or the serial settings left them; CLOCAL keeps a missing carrier line
// from hanging the port up.
bool MakeRaw(int fd) {
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) return false;
  tio.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  tio.c_oflag &= ~OPOST;
  tio.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  tio.c_cflag |= CREAD | CLOCAL;
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  return ::tcsetattr(fd, TCSANOW, &tio) == 0;
}

// A handle of 0 would read as "open" nowhere and as stdin to some code; keep
// device descriptors above the standard three even when those were closed.
int AboveStandardStreams(int fd) {
  if (fd > STDERR_FILENO) return fd;
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  const int error = errno;
  ::close(fd);
  errno = error;
  return moved;
}

}  // namespace

int OpenDeviceNode(const std::filesystem::path& node, NodeSharing sharing) {
  int fd = -1;
  do {
    fd = ::open(node.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;

  struct stat st {};
  if (::fstat(fd, &st) != 0) return Refuse(fd, errno);
  if (!S_ISCHR(st.st_mode)) return Refuse(fd, ENODEV);

  const bool terminal = ::isatty(fd) == 1;
  if (sharing == NodeSharing::Exclusive) {
    if (!terminal) return Refuse(fd, ENOTTY);
    // A lock held by another opener is a busy port, as TIOCEXCL reports it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return Refuse(fd, errno == EWOULDBLOCK ? EBUSY : errno);
  }
  if (terminal && !MakeRaw(fd)) return Refuse(fd, errno);
  return AboveStandardStreams(fd);
}

}  // namespace links
