#pragma once

#include <QObject>
#include <csignal>

class QSocketNotifier;
class QWidget;

namespace app {

// Ctrl-C (SIGINT), SIGTERM and SIGHUP close the window the way its close
// button does (a running write or test print ends first, then the open link
// is released, a serial port's exclusive mode and lock included) and quit
// the application. Killed outright, the program would leave a serial port
// locked for every user while its other side stays open.
//
// The handlers only write the signal's number into a pipe; the window is
// closed on the UI thread when the pipe is read. One at a time; the previous
// handlers come back when it goes.
class CloseOnSignals : public QObject {
  Q_OBJECT

 public:
  explicit CloseOnSignals(QWidget& window);
  ~CloseOnSignals() override;
  CloseOnSignals(const CloseOnSignals&) = delete;
  CloseOnSignals& operator=(const CloseOnSignals&) = delete;

 private:
  void Handle();

  QWidget& window_;
  QSocketNotifier* notifier_ = nullptr;
  struct sigaction previous_[3] {};
  bool handling_ = false;
};

}  // namespace app
