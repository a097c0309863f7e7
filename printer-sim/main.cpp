// The simulated printer on the command line: serves the command set on a
// loopback TCP port, a pseudo-terminal and/or a fake USB bus until SIGINT or
// SIGTERM.

#include <csignal>
#include <exception>
#include <iostream>
#include <memory>
#include <pthread.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "catalog/terminal_text.h"
#include "sim/line_output.h"
#include "printer-sim/usb_bus.h"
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
  // A reader that has gone (`| head -1`) ends the output, not the printer.
  std::signal(SIGPIPE, SIG_IGN);

  sim::SimOptions options;
  try {
    options = sim::ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    std::cerr << "printer-sim: " << catalog::TerminalSafe(e.what()) << "\n" << sim::SimUsage();
    return 2;
  }
  if (options.help) {
    std::cout << sim::SimUsage();
    return 0;
  }

  // The addresses come first (scripts read them from the first lines); log
  // lines that the transports write while they start wait for them. A line
  // may carry what a client sent or the model name given: shown terminal-safe.
  sim::LineOutput output(STDOUT_FILENO);
  sim::PrinterCore core(sim::InitialState(options));
  core.SetLogSink([&output](const std::string& line) { output.Line(catalog::TerminalSafe(line)); });
  sim::Faults faults;
  faults.ignoreBankWrites = options.ignoreBankWrites;
  faults.replyDelay = options.replyDelay;
  faults.repeatRepliesAfter = options.repeatRepliesAfter;
  faults.trailingReply = options.trailingReply;
  core.SetFaults(faults);
  std::unique_ptr<sim::TcpTransport> tcp;
  std::unique_ptr<sim::PtyTransport> pty;
  std::unique_ptr<UsbBus> usb;
  try {
    if (options.tcp) tcp = std::make_unique<sim::TcpTransport>(core, options.tcp->host, options.tcp->port);
    if (options.pty) pty = std::make_unique<sim::PtyTransport>(core);
    if (options.usbFolder) usb = std::make_unique<UsbBus>(core, *options.usbFolder);
  } catch (const std::exception& e) {
    std::cerr << "printer-sim: " << catalog::TerminalSafe(e.what()) << "\n";
    return 1;
  }
  output.Release((tcp ? tcp->address() + "\n" : "") + (pty ? pty->slavePath() + "\n" : "") +
                 (usb ? usb->cliOptions() + "\n" : ""));
  std::cerr << "printer-sim: a " << catalog::TerminalSafe(options.model) << " printer; stop it with Ctrl-C\n";

  int signal = 0;
  sigwait(&stopSignals, &signal);
  std::cerr << "printer-sim: stopping\n";
  return 0;
}
