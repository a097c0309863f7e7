#pragma once

#include <QObject>
#include <csignal>

class QSocketNotifier;

namespace app {

class TForm2;

// Ctrl-C (SIGINT), SIGTERM and SIGHUP close the window the way its close
// button does, but without asking about unwritten changes (a running write or
// test print ends first, then the open link is released, a serial port's
// exclusive mode and lock included) and quit the application. Killed outright, the program would leave a serial port
// locked for every user while its other side stays open.
//
// The handlers only write the signal's number into a pipe; the window is
// closed on the UI thread when the pipe is read. One at a time; the previous
// handlers come back when it goes.
class CloseOnSignals : public QObject {
  Q_OBJECT

 public:
  explicit CloseOnSignals(TForm2& form);
  ~CloseOnSignals() override;
  CloseOnSignals(const CloseOnSignals&) = delete;
  CloseOnSignals& operator=(const CloseOnSignals&) = delete;

 private:
  void Handle();

  TForm2& form_;
  QSocketNotifier* notifier_ = nullptr;
  struct sigaction previous_[3] {};
  bool handling_ = false;
};

}  // namespace app
