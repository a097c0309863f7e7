// swutil-cli: the window's operations on one printer, and its settings
// files, on a terminal.
#include <QCoreApplication>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "catalog/terminal_text.h"
#include "cli/commands.h"
#include "cli/fleet.h"
#include "cli/options.h"
#include "cli/session.h"
#include "cli/stop_signals.h"

namespace {

// A standard descriptor that was closed stays taken, so no file or pipe the
// program opens becomes its standard output by chance: standard input and
// output get /dev/null read-only (writing the result there fails, and is
// reported), standard error /dev/null.
void HoldStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int held = ::open("/dev/null", fd == STDERR_FILENO ? O_WRONLY : O_RDONLY);
    if (held >= 0 && held != fd) {
      ::dup2(held, fd);
      ::close(held);
    }
  }
}

// Standard output must have taken all of the result: a failed write or flush
// (a full disk, a closed descriptor) is a failure, said on standard error.
int CheckOutput(int status) {
  errno = 0;
  std::cout.flush();
  const bool streamFailed = !std::cout;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout) && !streamFailed) return status;
  const int error = errno;
  std::cerr << "swutil-cli: the output could not be written"
            << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << '\n';
  return cli::kStatusFailed;
}

}  // namespace

int main(int argc, char** argv) {
  HoldStandardDescriptors();
  // A reader that went away (`| head -1`) fails the writes to standard
  // output instead of ending the process: the files the command writes are
  // still written, and the failed output is reported (CheckOutput).
  std::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  cli::Command command;
  try {
    command = cli::ParseCommandLine(args);
  } catch (const cli::UsageError& e) {
    // The typed text may carry control bytes; they reach no terminal raw.
    std::cerr << "swutil-cli: " << catalog::TerminalSafe(e.what()) << '\n' << e.usage() << '\n';
    return cli::kStatusUsage;
  }

  // Qt's own event loop, not the GLib one, on every thread of the tool: with
  // a thread for each of a thousand printers, the GLib loop's state per
  // thread costs tens of megabytes. A value the user set is kept.
  if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
  QCoreApplication application(argc, argv);
  cli::Terminal terminal{std::cout, std::cerr, isatty(STDERR_FILENO) == 1, isatty(STDOUT_FILENO) == 1};
  terminal.stopAsked.process = &cli::StopSignals::Caught();
  const cli::StopSignals stopSignals([&terminal](int signal) {
    if (terminal.fleet) {
      terminal.fleet->Stop(signal);
      return;
    }
    if (terminal.reportsStop && terminal.active) {
      terminal.stopped = signal;
      terminal.active->Stop();
      return;
    }
    // Like closing the window: the links are released, a worker is not
    // waited for.
    if (terminal.active) terminal.active->Stop();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    _exit(cli::StopSignals::ExitStatus(signal));
  });
  const int status = CheckOutput(cli::RunCommand(command, terminal));
  if (terminal.workerStillRunning) {
    std::cerr.flush();
    std::fflush(nullptr);
    _exit(status);
  }
  return status;
}
