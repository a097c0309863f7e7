#include "tests/e2e/bench/measured_run.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// Every process's parent, from /proc.
std::map<pid_t, pid_t> Parents() {
  std::map<pid_t, pid_t> parents;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return parents;
  while (const dirent* entry = ::readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
    std::string line;
    std::getline(stat, line);
    // "pid (name) state ppid ...": the name may hold spaces and parentheses.
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 1));
    std::string state;
    pid_t parent = 0;
    if (rest >> state >> parent) parents[pid] = parent;
  }
  ::closedir(proc);
  return parents;
}

long ResidentKb(pid_t pid) {
  std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
  long size = 0, resident = 0;
  if (!(statm >> size >> resident)) return 0;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// The resident memory of `root` and every process below it.
long TreeKb(pid_t root) {
  const auto parents = Parents();
  std::vector<pid_t> tree{root};
  // Parents come before their children only by chance: repeat until no new
  // descendant turns up (bounded by the number of processes).
  for (std::size_t round = 0, before = 0; round <= parents.size() && tree.size() != before; ++round) {
    before = tree.size();
    for (const auto& [pid, parent] : parents) {
      if (std::find(tree.begin(), tree.end(), parent) != tree.end() &&
          std::find(tree.begin(), tree.end(), pid) == tree.end()) {
        tree.push_back(pid);
      }
    }
  }
  long total = 0;
  for (const pid_t pid : tree) total += ResidentKb(pid);
  return total;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file in /tmp for one of the child's outputs, removed with this.
struct Capture {
  Capture() {
    char name[] = "/tmp/swutil-bench-XXXXXX";
    fd = ::mkstemp(name);
    path = name;
  }
  ~Capture() {
    if (fd >= 0) ::close(fd);
    ::unlink(path.c_str());
  }
  int fd;
  std::string path;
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

  int status = 0;
  rusage usage{};
  bool killed = false;
  for (;;) {
    const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
    if (done == pid || (done < 0 && errno != EINTR)) break;
    if (sampleTree) measured.peakKb = std::max(measured.peakKb, TreeKb(pid));
    if (!killed && Clock::now() - start > limit) {
      ::kill(-pid, SIGKILL);
      killed = true;
    }
    ::poll(nullptr, 0, 5);  // the next look at the child and its memory
  }
  measured.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const auto cpu = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  measured.cpuSeconds = cpu(usage.ru_utime) + cpu(usage.ru_stime);
  measured.peakKb = std::max(measured.peakKb, usage.ru_maxrss);
  measured.ended = !killed && WIFEXITED(status);
  measured.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  measured.out = Slurp(out.path);
  measured.err = Slurp(err.path);
  return measured;
}

}  // namespace bench
