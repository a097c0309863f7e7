// swutil-cli: the window's read of a printer's settings, on a terminal, for
// one printer or many; and a scan of a network for printers.
#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "cli/options.h"
#include "cli/read.h"
#include "cli/scan.h"

namespace {

constexpr int kStatusUsage = 2;

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  cli::Command command;
  try {
    command = cli::ParseCommandLine(args);
  } catch (const cli::UsageError& e) {
    std::cerr << "swutil-cli: " << e.what() << '\n' << cli::UsageLine() << '\n';
    return kStatusUsage;
  }
  if (command.kind == cli::Command::Kind::Help) {
    std::cout << cli::HelpText();
    return 0;
  }

  if (command.kind == cli::Command::Kind::Scan) return cli::RunScan(command.scan, std::cout);

  QCoreApplication application(argc, argv);
  const bool errIsTerminal = isatty(STDERR_FILENO) == 1;
  if (command.read.targets.size() > 1) {
    return cli::RunReadFleet(command.read, QCoreApplication::applicationFilePath().toStdString(), std::cout, std::cerr,
                             errIsTerminal);
  }
  const cli::ReadExit result = cli::RunRead(command.read, std::cout, std::cerr, errIsTerminal);
  if (result.workerStillRunning) {
    // Like closing the window: the worker is not waited for.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    _exit(result.status);
  }
  return result.status;
}
