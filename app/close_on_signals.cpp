#include "app/close_on_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <stdexcept>

#include "app/form2.h"

namespace app {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The pipe from the handler to the UI thread; -1 while no instance exists.
int signalPipe[2] = {-1, -1};

extern "C" void WriteSignalToPipe(int signal) {
  const int savedErrno = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  // A full pipe already holds a signal that will be handled.
  [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
  errno = savedErrno;
}

}  // namespace

CloseOnSignals::CloseOnSignals(TForm2& form) : form_(form) {
  if (signalPipe[0] >= 0) throw std::logic_error("signals are already handled");
  if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot create the signal pipe");
  notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &CloseOnSignals::Handle);

  struct sigaction action {};
  action.sa_handler = WriteSignalToPipe;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &action, &previous_[i]);
}

CloseOnSignals::~CloseOnSignals() {
  for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &previous_[i], nullptr);
  delete notifier_;
  for (int& fd : signalPipe) {
    ::close(fd);
    fd = -1;
  }
}

void CloseOnSignals::Handle() {
  unsigned char bytes[16];
  while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
  }
  // A second signal while the window waits for an operation changes nothing.
  if (handling_) return;
  handling_ = true;
  // A write on the UI thread closes the window once it has ended, and the
  // application quits with its last window then.
  if (form_.CloseForSignal()) QCoreApplication::quit();
}

}  // namespace app
