// Settings files on disk: a bounded read, and a write that never leaves a
// file half-written.
#include "settings/settings_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "settings/settings_file.h"

namespace settings {

namespace {

[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& fault) {
  throw FileError(path.string() + ": " + fault);
}

[[noreturn]] void FailErrno(const std::filesystem::path& path) { Fail(path, std::strerror(errno)); }

// Closes the descriptor when the scope ends.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Close(); }
  int get() const { return fd_; }
  // The close's own outcome, for a write that must know it reached the disk.
  int Close() {
    const int result = fd_ < 0 ? 0 : ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// What `path` names once its symbolic links are followed, as far as they
// lead (the last one may point at a file yet to be made): a save replaces
// the file a link points at, and the link stays.
std::filesystem::path FollowLinks(std::filesystem::path path) {
  // As many as the system follows before it gives up with ELOOP.
  constexpr int kMostLinks = 40;
  for (int hops = 0; hops < kMostLinks; ++hops) {
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) return path;
    const std::filesystem::path target = std::filesystem::read_symlink(path, error);
    if (error) Fail(path, error.message());
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  errno = ELOOP;
  FailErrno(path);
}

}  // namespace

std::string ReadSettingsText(const std::filesystem::path& path) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.get() < 0) FailErrno(path);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) FailErrno(path);
  if (!S_ISREG(info.st_mode)) Fail(path, "not a regular file");
  if (static_cast<std::uintmax_t>(info.st_size) > kMaxSettingsFileSize) Fail(path, "the file is larger than 1 MiB");

  // Reads one byte past the limit, so a file that grew since fstat is caught.
  std::string text(kMaxSettingsFileSize + 1, '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(file.get(), text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) FailErrno(path);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > kMaxSettingsFileSize) Fail(path, "the file is larger than 1 MiB");
  text.resize(got);
  return text;
}

namespace {

// Writes all of `text` to `fd`: 0, or the error that stopped it.
int WriteAll(int fd, std::string_view text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    written += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

void WriteOutputFile(const std::filesystem::path& path, std::string_view text) {
  struct stat existing {};
  if (::stat(path.c_str(), &existing) != 0 || S_ISREG(existing.st_mode) || S_ISDIR(existing.st_mode)) {
    WriteFileAtomically(path, text);
    return;
  }
  Descriptor file(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) FailErrno(path);
  if (const int error = WriteAll(file.get(), text)) {
    errno = error;
    FailErrno(path);
  }
  if (file.Close() != 0) FailErrno(path);
}

void WriteFileAtomically(const std::filesystem::path& named, std::string_view text) {
  const std::filesystem::path path = FollowLinks(named);
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  std::string temporary = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  Descriptor file(::mkstemp(temporary.data()));
  if (file.get() < 0) FailErrno(path);
  ::fcntl(file.get(), F_SETFD, FD_CLOEXEC);

  auto fail = [&](int error) {
    file.Close();
    ::unlink(temporary.c_str());
    errno = error;
    FailErrno(path);
  };
  // mkstemp makes the file private; a settings file keeps the mode of the
  // file it replaces, or is readable by all like any saved document.
  struct stat existing {};
  const mode_t mode = ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
  if (::fchmod(file.get(), mode) != 0) fail(errno);
  if (const int error = WriteAll(file.get(), text)) fail(error);
  if (::fsync(file.get()) != 0) fail(errno);
  if (file.Close() != 0) fail(errno);
  if (::rename(temporary.c_str(), path.c_str()) != 0) fail(errno);
  // The rename itself reaches the disk with the folder's entry.
  Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
}

}  // namespace settings
