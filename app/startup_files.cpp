#include "app/startup_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace app {

namespace {

// An open file descriptor, closed when it goes.
class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenFile(OpenFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  int fd() const { return fd_; }
  // Closes now, reporting whether the close succeeded.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Opening a named pipe for reading would wait for a writer: open without
// waiting, then keep the file only when it is a regular one.
OpenFile OpenRegularFile(const std::filesystem::path& path) {
  OpenFile file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat status {};
  if (file.fd() < 0 || ::fstat(file.fd(), &status) != 0 || !S_ISREG(status.st_mode)) return OpenFile(-1);
  return file;
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// A new file beside `path`, made with O_EXCL so that nothing already there
// (a link least of all) is opened.
OpenFile CreateFileBeside(const std::filesystem::path& path, std::filesystem::path& created) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path candidate = path;
    candidate += ".new-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    OpenFile file(::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (file.fd() >= 0) {
      created = candidate;
      return file;
    }
    if (errno != EEXIST) break;
  }
  return OpenFile(-1);
}

}  // namespace

bool OpensForReading(const std::filesystem::path& path) { return OpenRegularFile(path).fd() >= 0; }

std::optional<std::string> ReadFirstBytes(const std::filesystem::path& path, std::size_t limit) {
  OpenFile file = OpenRegularFile(path);
  if (file.fd() < 0) return std::nullopt;
  std::string content(limit, '\0');
  std::size_t got = 0;
  while (got < limit) {
    const ssize_t n = ::read(file.fd(), content.data() + got, limit - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  content.resize(got);
  return content;
}

bool SaveWholeFile(const std::filesystem::path& path, const std::string& text) {
  // One byte more than the text tells a longer file from an equal one.
  if (ReadFirstBytes(path, text.size() + 1) == text) return true;
  std::filesystem::path temporary;
  OpenFile file = CreateFileBeside(path, temporary);
  if (file.fd() < 0) return false;
  const bool saved = WriteAll(file.fd(), text) && ::fsync(file.fd()) == 0 && file.Close() &&
                     ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!saved) ::unlink(temporary.c_str());
  return saved;
}

}  // namespace app
