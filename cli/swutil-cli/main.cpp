// swutil-cli: the window's read of a printer's settings, on a terminal.
#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "cli/options.h"
#include "cli/read.h"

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

  QCoreApplication application(argc, argv);
  const cli::ReadExit result = cli::RunRead(command.read, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
  if (result.workerStillRunning) {
    // Like closing the window: the worker is not waited for.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    _exit(result.status);
  }
  return result.status;
}
