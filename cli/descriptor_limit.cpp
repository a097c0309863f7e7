#include "cli/descriptor_limit.h"

#include <dirent.h>
#include <sys/resource.h>

#include <algorithm>
#include <string>

namespace cli {

namespace {

// Without /proc the count is unknown: as many as a small program holds.
constexpr int kDescriptorsWhenUncounted = 64;

int JobsWithin(rlim_t limit) {
  if (limit == RLIM_INFINITY || limit > static_cast<rlim_t>(1) << 24) limit = static_cast<rlim_t>(1) << 24;
  return std::max(1, (static_cast<int>(limit) - DescriptorsKept()) / kDescriptorsPerPrinter);
}

}  // namespace

int DescriptorsKept() {
  DIR* folder = ::opendir("/proc/self/fd");
  if (folder == nullptr) return kDescriptorsWhenUncounted;
  int open = -1;  // the listing's own descriptor is not kept
  while (const dirent* entry = ::readdir(folder)) {
    if (entry->d_name[0] != '.') ++open;
  }
  ::closedir(folder);
  return std::max(open, 0) + kDescriptorsLater;
}

int JobsTheLimitAllows() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1;
  return JobsWithin(limit.rlim_max);
}

int RaiseDescriptorLimit(int jobs, std::ostream& err) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return jobs;
  const auto needed = static_cast<rlim_t>(jobs) * kDescriptorsPerPrinter + DescriptorsKept();
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < needed) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max == RLIM_INFINITY ? needed : std::min(needed, limit.rlim_max);
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  const int fit = std::min(jobs, JobsWithin(limit.rlim_cur));
  if (fit < jobs) {
    err << "swutil-cli: handling " << fit << (fit == 1 ? " printer" : " printers") << " at a time, not " << jobs
        << ": the hard limit of " << limit.rlim_cur << " open files allows no more\n";
    err.flush();
  }
  return fit;
}

}  // namespace cli
