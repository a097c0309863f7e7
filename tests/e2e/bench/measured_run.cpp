#include "tests/e2e/bench/measured_run.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// What a stop signal must clean up; set and read only as whole words.
volatile sig_atomic_t running = 0;  // the run under way, its process group's id
const char* volatile leftoverFile = nullptr;

void EndRuns(int signal) {
  if (running > 0) ::kill(-static_cast<pid_t>(running), SIGKILL);
  if (leftoverFile != nullptr && leftoverFile[0] != '\0') ::unlink(leftoverFile);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// The children of every thread of `pid`, from /proc.
std::vector<pid_t> Children(pid_t pid) {
  std::vector<pid_t> children;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = ::opendir(tasks.c_str());
  if (dir == nullptr) return children;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream list(tasks + "/" + entry->d_name + "/children");
    for (pid_t child = 0; list >> child;) children.push_back(child);
  }
  ::closedir(dir);
  return children;
}

// The most `pid` has held resident since it started its program (VmHWM: a
// new program starts a new count), so a peak between two looks is not missed.
long PeakResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string field; status >> field;) {
    long kb = 0;
    if (field == "VmHWM:" && status >> kb) return kb;
  }
  return 0;
}

// The peak resident memory of `root` and every process below it, each
// process's own peak added up: exact for one process, never less than the
// tree's for several. A process tree has no cycles; the walk stops anyway
// after a bound on its size.
long TreeKb(pid_t root) {
  constexpr std::size_t kMostProcesses = 100000;
  long total = 0;
  std::vector<pid_t> left{root};
  for (std::size_t seen = 0; !left.empty() && seen < kMostProcesses; ++seen) {
    const pid_t pid = left.back();
    left.pop_back();
    total += PeakResidentKb(pid);
    for (const pid_t child : Children(pid)) left.push_back(child);
  }
  return total;
}

// A file for one of the child's outputs, unlinked at once so that nothing is
// left behind however this process ends; read back through its descriptor.
struct Capture {
  Capture() {
    char name[] = "/tmp/swutil-bench-XXXXXX";
    fd = ::mkstemp(name);
    ::unlink(name);
  }
  ~Capture() {
    if (fd >= 0) ::close(fd);
  }
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  std::string Text() const {
    std::string text;
    char buffer[65536];
    for (off_t at = 0;;) {
      const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
      if (got <= 0) return text;
      text.append(buffer, static_cast<std::size_t>(got));
      at += got;
    }
  }

  int fd;
};

}  // namespace

Measured RunMeasured(const std::vector<std::string>& argv, std::chrono::seconds limit, bool sampleTree) {
  Measured measured;
  Capture out, err;
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_adddup2(&actions, out.fd, STDOUT_FILENO);
  ::posix_spawn_file_actions_adddup2(&actions, err.fd, STDERR_FILENO);
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  ::posix_spawnattr_setpgroup(&attributes, 0);

  const auto start = Clock::now();
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::posix_spawnattr_destroy(&attributes);
  if (spawned != 0) {
    measured.err = argv[0] + ": cannot start";
    return measured;
  }

  running = pid;
  int status = 0;
  rusage usage{};
  bool killed = false;
  for (;;) {
    const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
    if (done == pid || (done < 0 && errno != EINTR)) break;
    // Not the child's own count from wait4 (ru_maxrss): a spawned child
    // shares this process's memory until it starts its program, and that
    // count keeps this process's size, simulators and all.
    if (sampleTree) measured.peakKb = std::max(measured.peakKb, TreeKb(pid));
    if (!killed && Clock::now() - start > limit) {
      ::kill(-pid, SIGKILL);
      killed = true;
    }
    ::poll(nullptr, 0, 10);  // the next look at the child and its memory
  }
  running = 0;
  measured.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const auto cpu = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  measured.cpuSeconds = cpu(usage.ru_utime) + cpu(usage.ru_stime);
  measured.ended = !killed && WIFEXITED(status);
  measured.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  measured.out = out.Text();
  measured.err = err.Text();
  return measured;
}

void EndRunsOnSignals(const char* leftover) {
  leftoverFile = leftover;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::signal(signal, EndRuns);
}

}  // namespace bench
