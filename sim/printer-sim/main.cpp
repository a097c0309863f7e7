// The simulated printer on the command line: serves the command set on a
// loopback TCP port and/or a pseudo-terminal until SIGINT or SIGTERM.

#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <string>
#include <vector>

#include "sim/printer_core.h"
#include "sim/pty_transport.h"
#include "sim/sim_options.h"
#include "sim/tcp_transport.h"

namespace {

// Standard output: the addresses come first (scripts read them from the first
// lines), and the log lines that the transports write while they start, or
// that a quick client causes, wait for them instead of being lost.
class Output {
 public:
  void Log(const std::string& line) {
    std::lock_guard lock(mutex_);
    if (holding_) {
      held_.push_back(line);
    } else {
      std::cout << line << '\n' << std::flush;
    }
  }

  // Prints `first`, then the log lines held so far; later ones go out at once.
  void Release(const std::string& first) {
    std::lock_guard lock(mutex_);
    std::cout << first;
    for (const auto& line : held_) std::cout << line << '\n';
    std::cout << std::flush;
    held_.clear();
    holding_ = false;
  }

 private:
  std::mutex mutex_;
  bool holding_ = true;
  std::vector<std::string> held_;
};

}  // namespace

int main(int argc, char** argv) {
  // Blocked before any thread starts, so that only sigwait() below takes them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  sim::SimOptions options;
  try {
    options = sim::ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    std::cerr << "printer-sim: " << e.what() << "\n" << sim::SimUsage();
    return 2;
  }
  if (options.help) {
    std::cout << sim::SimUsage();
    return 0;
  }

  Output output;
  sim::PrinterCore core(sim::DefaultPrinterState(options.model));
  core.SetLogSink([&output](const std::string& line) { output.Log(line); });
  std::unique_ptr<sim::TcpTransport> tcp;
  std::unique_ptr<sim::PtyTransport> pty;
  try {
    if (options.tcp) tcp = std::make_unique<sim::TcpTransport>(core, options.tcp->host, options.tcp->port);
    if (options.pty) pty = std::make_unique<sim::PtyTransport>(core);
  } catch (const std::exception& e) {
    std::cerr << "printer-sim: " << e.what() << "\n";
    return 1;
  }
  output.Release((tcp ? tcp->address() + "\n" : "") + (pty ? pty->slavePath() + "\n" : ""));
  std::cerr << "printer-sim: a " << options.model << " printer; stop it with Ctrl-C\n";

  int signal = 0;
  sigwait(&stopSignals, &signal);
  std::cerr << "printer-sim: stopping\n";
  return 0;
}
