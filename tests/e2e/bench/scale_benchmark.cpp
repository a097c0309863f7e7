// scale-benchmark: swutil-cli against many simulated printers at real pace,
// each figure beside its reference, measured in the same run against the same
// simulators on loopback:
//   - one quick read (whole process) against `swutil-cli --help`;
//   - 1,000 printers quick against the asyncio script beside this file doing
//     the same 21 exchanges per printer, and the CPU per printer of each
//     (each the middle of three runs, the two taking turns);
//   - 1,000 printers paced against one paced read plus the time to open
//     1,000 connections;
//   - the peak memory of the tool's process tree for those two;
//   - a scan of a /24 where 253 addresses drop every packet, against one
//     connect bound (200 ms), in a network namespace of its own.
//
// Usage: scale-benchmark [--cli PATH] [--python PATH] [--printers N] [--jobs N]
// --jobs goes to the fleet reads and to one more scan; without it the tool's
// default applies. The script runs on the system's Python (/usr/bin/python3)
// unless told otherwise. The scan needs the right to make a network namespace
// (root) and nftables; without them that figure is skipped with the reason.
#include <sys/resource.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <system_error>
#include <vector>

#include "sim/printer_core.h"
#include "sim/printer_state.h"
#include "sim/tcp_transport.h"
#include "sim/unique_fd.h"
#include "tests/e2e/bench/dropping_network.h"
#include "tests/e2e/bench/measured_run.h"

namespace {

using namespace std::chrono_literals;

constexpr int kRepeats = 7;          // a whole process's short run is the middle of this many
constexpr int kFleetRepeats = 3;     // and a quick fleet read's, beside the script's
constexpr double kConnectBound = 0.2;  // a scan's connect bound, seconds
constexpr double kMemoryTargetMb = 64;
constexpr auto kRunLimit = std::chrono::seconds(15 * 60);

// Simulated KR-5400s, one per address 127.1.0.1, 127.1.0.2, ... (250 per
// third byte), all on one port, served by this process.
class ManyPrinters {
 public:
  explicit ManyPrinters(int count) {
    for (int i = 0; i < count; ++i) cores_.push_back(std::make_unique<sim::PrinterCore>(sim::DefaultPrinterState("KR-5400")));
    for (int attempt = 0; attempt < 10 && transports_.empty(); ++attempt) {
      try {
        for (std::size_t i = 0; i < cores_.size(); ++i) {
          transports_.push_back(std::make_unique<sim::TcpTransport>(*cores_[i], Host(i), i == 0 ? 0 : port()));
        }
      } catch (const std::system_error&) {
        transports_.clear();  // the port was taken on one of the addresses: another one
      }
    }
    if (transports_.empty()) throw std::runtime_error("no port free on every address");
  }

  std::size_t size() const { return cores_.size(); }
  std::uint16_t port() const { return transports_.front()->port(); }
  static std::string Host(std::size_t i) {
    return "127.1." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1);
  }
  std::string Address(std::size_t i) const { return Host(i) + ":" + std::to_string(port()); }

 private:
  std::vector<std::unique_ptr<sim::PrinterCore>> cores_;
  std::vector<std::unique_ptr<sim::TcpTransport>> transports_;
};

// The time to open a connection to every printer from one process, all at once.
double OpenEvery(const ManyPrinters& printers) {
  std::vector<sim::UniqueFd> sockets;
  std::vector<pollfd> pending;
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < printers.size(); ++i) {
    sockets.emplace_back(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(printers.port());
    ::inet_pton(AF_INET, ManyPrinters::Host(i).c_str(), &peer.sin_addr);
    if (::connect(sockets.back().get(), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) {
      pending.push_back(pollfd{sockets.back().get(), POLLOUT, 0});
    }
  }
  const auto deadline = start + 30s;
  while (!pending.empty() && std::chrono::steady_clock::now() < deadline) {
    if (::poll(pending.data(), pending.size(), 100) <= 0) continue;
    std::erase_if(pending, [](const pollfd& p) { return p.revents != 0; });
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Runs and says so on standard error when the run failed.
bench::Measured Checked(const std::vector<std::string>& argv, bool sampleTree, std::size_t okLines = 0) {
  bench::Measured run = bench::RunMeasured(argv, kRunLimit, sampleTree);
  if (!run.ended || run.status != 0 || Count(run.out, "\tOK\t") < okLines) {
    std::string line;
    for (const std::string& arg : argv) line += arg + " ";
    std::fprintf(stderr, "failed (status %d): %s\n%s\n", run.status, line.c_str(), run.err.substr(0, 2000).c_str());
  }
  return run;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double MedianSeconds(const std::vector<std::string>& argv) {
  std::vector<double> runs;
  for (int i = 0; i < kRepeats; ++i) runs.push_back(Checked(argv, false).seconds);
  return Median(runs);
}

void Row(const char* what, double value, const char* unit, double reference, const char* against) {
  std::printf("%-36s %10.3f %-3s  reference %10.3f %-3s %-44s ratio %6.2f\n", what, value, unit, reference, unit, against,
              value / reference);
}

}  // namespace

int main(int argc, char** argv) {
  std::string cli = SWUTIL_CLI_PATH;
  std::string script = SWUTIL_BENCH_SCRIPT;
  std::string python = "/usr/bin/python3";
  int count = 1000;
  std::vector<std::string> jobs;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--cli") cli = argv[i + 1];
    else if (option == "--python") python = argv[i + 1];
    else if (option == "--printers") count = std::max(1, std::atoi(argv[i + 1]));
    else if (option == "--jobs") jobs = {"--jobs", argv[i + 1]};
    else {
      std::fprintf(stderr, "usage: scale-benchmark [--cli PATH] [--python PATH] [--printers N] [--jobs N]\n");
      return 2;
    }
  }
  // A socket per printer for the simulators, twice over.
  rlimit files{};
  ::getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &files);

  std::printf("swutil-cli: %s\nfleet reads: %s\n\n", cli.c_str(), jobs.empty() ? "the default --jobs" : (jobs[0] + " " + jobs[1]).c_str());
  std::fflush(stdout);

  const std::string hostsFile =
      (std::filesystem::temp_directory_path() / ("swutil-bench-hosts-" + std::to_string(::getpid()))).string();
  bench::EndRunsOnSignals(hostsFile.c_str());

  // First, while this process has no thread: the child that makes the namespace is a copy of it.
  // At the default, every address of the /24 at once, and at the --jobs given.
  std::vector<std::vector<std::string>> scans{{}, {"--jobs", "256"}};
  if (!jobs.empty() && jobs != scans.back()) scans.push_back(jobs);
  const bench::ScanTimes scanned = bench::ScanBehindDrops(cli, scans);

  ManyPrinters printers(count);
  {
    std::ofstream hosts(hostsFile);
    for (std::size_t i = 0; i < printers.size(); ++i) hosts << printers.Address(i) << '\n';
  }
  const std::vector<std::string> fleet{cli, "read", "TCP/IP", "--hosts-file", hostsFile};
  const auto with = [](std::vector<std::string> argv, const std::vector<std::string>& more) {
    argv.insert(argv.end(), more.begin(), more.end());
    return argv;
  };
  const std::string printersText = std::to_string(printers.size()) + " printers";

  std::printf("one printer, whole process\n");
  const double help = MedianSeconds({cli, "--help"});
  const double quickOne = MedianSeconds({cli, "read", "TCP/IP", "--host", printers.Address(0), "--quick"});
  Row("quick read (median)", quickOne, "s", help, "swutil-cli --help (median)");
  std::fflush(stdout);

  // The tool and the script take turns, so that a change in the machine's
  // load between runs weighs on both; each figure is the middle of its runs.
  std::printf("\n%s, quick (median of %d runs each)\n", printersText.c_str(), kFleetRepeats);
  std::vector<double> toolWall, toolCpu, scriptWall, scriptCpu;
  const double n = static_cast<double>(printers.size());
  for (int i = 0; i < kFleetRepeats; ++i) {
    const auto quickFleet = Checked(with(with(fleet, {"--quick"}), jobs), false, printers.size());
    const auto reference = Checked({python, script, hostsFile}, false);
    toolWall.push_back(quickFleet.seconds);
    toolCpu.push_back(quickFleet.cpuSeconds / n * 1e3);
    scriptWall.push_back(reference.seconds);
    scriptCpu.push_back(reference.cpuSeconds / n * 1e3);
  }
  Row("wall time", Median(toolWall), "s", Median(scriptWall), "the asyncio script");
  Row("CPU per printer", Median(toolCpu), "ms", Median(scriptCpu), "the asyncio script");
  Row("CPU per printer", Median(toolCpu), "ms", 1.0, "the target");
  std::fflush(stdout);

  std::printf("\n%s, paced\n", printersText.c_str());
  const double pacedOne = Checked({cli, "read", "TCP/IP", "--host", printers.Address(0)}, false).seconds;
  const double open = OpenEvery(printers);
  const auto pacedFleet = Checked(with(fleet, jobs), true, printers.size());
  std::printf("%-36s %10.3f s\n%-36s %10.3f s\n", "one paced read", pacedOne, ("opening " + printersText).c_str(), open);
  Row("wall time", pacedFleet.seconds, "s", pacedOne + open, "one paced read + opening them");

  // Looking at the process tree costs CPU beside the tool: the quick read's
  // memory is taken in a run of its own, not the one timed above.
  std::printf("\n%s, peak memory of the tool's process tree\n", printersText.c_str());
  const auto quickMemory = Checked(with(with(fleet, {"--quick"}), jobs), true, printers.size());
  Row("quick", static_cast<double>(quickMemory.peakKb) / 1024, "MB", kMemoryTargetMb, "the target");
  Row("paced", static_cast<double>(pacedFleet.peakKb) / 1024, "MB", kMemoryTargetMb, "the target");

  std::printf("\nscan of a /24 where 253 addresses drop every packet\n");
  if (!scanned.skipped.empty()) {
    std::printf("skipped: %s\n", scanned.skipped.c_str());
  } else {
    for (std::size_t i = 0; i < scans.size() && i < scanned.seconds.size(); ++i) {
      const std::string what = scans[i].empty() ? "the default --jobs" : scans[i][0] + " " + scans[i][1];
      Row(what.c_str(), scanned.seconds[i], "s", kConnectBound, "one connect bound");
    }
  }
  std::filesystem::remove(hostsFile);
  return 0;
}
