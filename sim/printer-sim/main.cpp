// The simulated printer on the command line: serves the command set on a
// loopback TCP port and/or a pseudo-terminal until SIGINT or SIGTERM.

#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <pthread.h>
#include <string>
#include <vector>

#include "sim/printer_core.h"
#include "sim/pty_transport.h"
#include "sim/sim_options.h"
#include "sim/tcp_transport.h"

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

  sim::PrinterCore core(sim::DefaultPrinterState(options.model));
  std::unique_ptr<sim::TcpTransport> tcp;
  std::unique_ptr<sim::PtyTransport> pty;
  try {
    if (options.tcp) tcp = std::make_unique<sim::TcpTransport>(core, options.tcp->host, options.tcp->port);
    if (options.pty) pty = std::make_unique<sim::PtyTransport>(core);
  } catch (const std::exception& e) {
    std::cerr << "printer-sim: " << e.what() << "\n";
    return 1;
  }
  if (tcp) std::cout << tcp->address() << "\n";
  if (pty) std::cout << pty->slavePath() << "\n";
  std::cout.flush();
  std::cerr << "printer-sim: a " << options.model << " printer; stop it with Ctrl-C\n";
  core.SetLogSink([](const std::string& line) { std::cout << line << "\n" << std::flush; });

  int signal = 0;
  sigwait(&stopSignals, &signal);
  std::cerr << "printer-sim: stopping\n";
  return 0;
}
