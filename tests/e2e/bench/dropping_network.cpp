#include "tests/e2e/bench/dropping_network.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <cstring>
#include <memory>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "sim/printer_core.h"
#include "sim/printer_state.h"
#include "sim/tcp_transport.h"
#include "sim/unique_fd.h"
#include "tests/e2e/bench/measured_run.h"

namespace bench {

namespace {

constexpr const char* kRange = "127.77.0.0/24";
const char* const kPrinterHosts[] = {"127.77.0.2", "127.77.0.3", "127.77.0.4"};
constexpr std::uint16_t kRawPort = 9100;
constexpr auto kScanLimit = std::chrono::seconds(120);

// Drops every packet to the raw port of the range's other addresses as it
// arrives, so their connects time out rather than being refused.
const char kDropRule[] =
    "add table ip swutil_bench; "
    "add chain ip swutil_bench input { type filter hook input priority 0; policy accept; }; "
    "add rule ip swutil_bench input ip daddr 127.77.0.0/24 ip daddr != { 127.77.0.2, 127.77.0.3, 127.77.0.4 } "
    "tcp dport 9100 drop";

// A new namespace's loopback is down.
std::string LoopbackUp() {
  const sim::UniqueFd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  if (fd.get() < 0 || ::ioctl(fd.get(), SIOCGIFFLAGS, &request) != 0) return std::strerror(errno);
  request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
  if (::ioctl(fd.get(), SIOCSIFFLAGS, &request) != 0) return std::strerror(errno);
  return {};
}

// Whether a connect to `host` on the raw port is still pending after
// `wait`, as one to a dropping address is.
bool ConnectStaysPending(const char* host, std::chrono::milliseconds wait) {
  const sim::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(kRawPort);
  ::inet_pton(AF_INET, host, &peer.sin_addr);
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0 || errno != EINPROGRESS) return false;
  pollfd p{fd.get(), POLLOUT, 0};
  return ::poll(&p, 1, static_cast<int>(wait.count())) == 0;
}

// In the namespace: the rule, the printers, the scans. The result line, "ok"
// and the seconds of each scan, or why they were skipped.
std::string MeasureInNamespace(const std::string& cli, const std::vector<std::vector<std::string>>& extraArgs) {
  if (::unshare(CLONE_NEWNET) != 0) {
    return std::string("network namespaces are not allowed here (") + std::strerror(errno) + ")";
  }
  if (const std::string error = LoopbackUp(); !error.empty()) return "loopback could not be brought up: " + error;
  const Measured rule = RunMeasured({"nft", kDropRule}, std::chrono::seconds(10));
  if (!rule.ended || rule.status != 0) return "the nftables rule could not be set (is nftables installed?): " + rule.err;

  std::vector<std::unique_ptr<sim::PrinterCore>> cores;
  std::vector<std::unique_ptr<sim::TcpTransport>> transports;
  for (const char* host : kPrinterHosts) {
    cores.push_back(std::make_unique<sim::PrinterCore>(sim::DefaultPrinterState("KR-5400")));
    transports.push_back(std::make_unique<sim::TcpTransport>(*cores.back(), host, kRawPort));
  }
  if (!ConnectStaysPending("127.77.0.5", std::chrono::milliseconds(300))) return "the rule did not drop the connects";

  std::ostringstream line;
  line << "ok";
  for (const auto& extra : extraArgs) {
    std::vector<std::string> argv{cli, "scan", kRange};
    argv.insert(argv.end(), extra.begin(), extra.end());
    const Measured scan = RunMeasured(argv, kScanLimit);
    std::size_t found = 0;
    for (const char c : scan.out) found += c == '\n' ? 1 : 0;
    if (!scan.ended || scan.status != 0 || found != std::size(kPrinterHosts)) {
      return "the scan did not list the three printers: " + scan.out + scan.err;
    }
    line << ' ' << scan.seconds;
  }
  return line.str();
}

}  // namespace

ScanTimes ScanBehindDrops(const std::string& cli, const std::vector<std::vector<std::string>>& extraArgs) {
  ScanTimes times;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    times.skipped = "no pipe";
    return times;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    // The namespace, its rule and the printers go when this process does,
    // and it goes with the benchmark.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // which ends its scan first (EndRunsOnSignals)
    ::close(ends[0]);
    const std::string line = MeasureInNamespace(cli, extraArgs) + "\n";
    [[maybe_unused]] const ssize_t written = ::write(ends[1], line.data(), line.size());
    ::_exit(0);
  }
  ::close(ends[1]);
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + kScanLimit * (extraArgs.size() + 1);
  char buffer[512];
  while (child > 0 && std::chrono::steady_clock::now() < deadline) {
    pollfd p{ends[0], POLLIN, 0};
    if (::poll(&p, 1, 1000) <= 0) continue;
    const ssize_t got = ::read(ends[0], buffer, sizeof buffer);
    if (got <= 0) break;
    line.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(ends[0]);
  if (child > 0) {
    ::kill(child, SIGKILL);  // gone already unless it overran its deadline
    ::waitpid(child, nullptr, 0);
  }
  std::istringstream in(line);
  std::string word;
  in >> word;
  if (word != "ok") {
    times.skipped = line.empty() ? "the namespace's process failed" : line.substr(0, line.find_last_not_of('\n') + 1);
    return times;
  }
  for (double seconds = 0; in >> seconds;) times.seconds.push_back(seconds);
  return times;
}

}  // namespace bench
