// The whole read through the terminal port, in process, against a simulated
// printer over TCP: what goes to standard error, and what comes out.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QCoreApplication>
#include <QEvent>

#include <chrono>

#include <sstream>
#include <string>

#include "cli/read.h"
#include "catalog/model_catalog.h"
#include "sim/printer_core.h"
#include "sim/printer_state.h"
#include "sim/tcp_transport.h"

namespace {

class RunReadTcp : public ::testing::Test {
 protected:
  RunReadTcp() {
    sim::PrinterState state = sim::DefaultPrinterState("KR-4500");
    state.banks = {0x5A, 0xA5, 0x3C, 0xC3, 0x0F, 0xF0};
    state.codePage = 17;
    state.characterSet = 13;
    state.new8x16Font = true;
    core_.SetState(state);
    options_.port = "TCP/IP";
    options_.host = 0x7F000001;
    options_.tcpPort = tcp_.port();
    options_.paceScale = 0.05;
  }

  int Run(bool errIsTerminal) {
    cli::Session session(options_, err_, errIsTerminal);
    const int status = cli::RunRead(session, options_, out_);
    EXPECT_FALSE(session.WorkerStillRunning());
    return status;
  }

  sim::PrinterCore core_{sim::DefaultPrinterState("KR-4500")};
  sim::TcpTransport tcp_{core_};
  cli::ReadOptions options_;
  std::ostringstream out_, err_;
};

TEST_F(RunReadTcp, JsonOfWhatThePrinterHolds) {
  options_.json = true;
  EXPECT_EQ(Run(false), 0);
  EXPECT_EQ(err_.str(), "");  // no bar off a terminal, no log without -v

  const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(out_.str())).object();
  EXPECT_EQ(root["model"]["kind"].toInt(), catalog::MODEL_KR4500);
  EXPECT_EQ(root["information"]["modelName"].toString(), "KR-4500");
  EXPECT_EQ(root["information"]["firmwareRevision"].toString(), "KR4500 V1.10");
  EXPECT_EQ(root["language"]["codePage"].toString(), "17 - Cyrillic");
  EXPECT_EQ(root["language"]["internationalCharacterSet"].toString(), "13- Korea");
  EXPECT_EQ(root["language"]["new8x16Font"].toString(), "ON");
  const QJsonArray banks = root["banks"].toArray();
  const int expected[] = {0x5A, 0xA5, 0x3C, 0xC3, 0x0F, 0xF0};
  for (int bank = 0; bank < 6; ++bank) EXPECT_EQ(banks[bank].toInt(), expected[bank]) << bank;
  // SW6-3 and SW6-4 (both ON: v = 0) make the KR-4500's paper feed back setting.
  EXPECT_EQ(root["switches"][42]["label"]["text"].toString(), "Paper Feed Back - 8mm");
}

TEST_F(RunReadTcp, VerboseLogLinesAndABarOnATerminal) {
  options_.verbose = true;
  ASSERT_EQ(Run(true), 0);
  const std::string err = err_.str();
  EXPECT_NE(err.find("\r\x1b[KRead Model Name = KR-4500\n"), std::string::npos) << err;
  EXPECT_NE(err.find("Read Software Switch 6 = 240\n"), std::string::npos);
  EXPECT_NE(err.find("Read New 8x16 Font = ON\n"), std::string::npos);
  EXPECT_EQ(err.find("\r\n"), std::string::npos);  // the log's line ends are the terminal's
  EXPECT_NE(err.find("] 80%"), std::string::npos);
  EXPECT_NE(err.find("] 100%"), std::string::npos);
  EXPECT_TRUE(err.ends_with("] 100%\x1b[K\r\x1b[K")) << err;  // the bar is gone before the result
  EXPECT_NE(out_.str().find("Model Kind                   21 (MODEL_KR4500)\n"), std::string::npos);
}

TEST_F(RunReadTcp, TraceWhenAskedWithThePrintersBytesMadeSafe) {
  sim::PrinterState state = core_.state();
  state.modelName = "KR-4500\x9b" "2J";  // a raw 0x9B is CSI to a terminal taking 8-bit controls
  core_.SetState(state);
  options_.trace = true;
  ASSERT_EQ(Run(false), 0);
  const std::string err = err_.str();
  EXPECT_NE(err.find("(ConnectThread)enter Execute()\n"), std::string::npos);
  EXPECT_NE(err.find("(ReadSW)SW1=90,SW2=165,SW3=60,SW4=195\n"), std::string::npos);
  EXPECT_NE(err.find("(TCP)read model name failed cc=1, tmp=_KR-4500\\u009b2J\n"), std::string::npos) << err;
  EXPECT_EQ(err.find('\x9b'), std::string::npos);
}

// Counts the timer events of the UI thread while it lives.
class TimerEvents : public QObject {
 public:
  TimerEvents() { QCoreApplication::instance()->installEventFilter(this); }
  ~TimerEvents() override { QCoreApplication::instance()->removeEventFilter(this); }
  int count() const { return count_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Timer) ++count_;
    return QObject::eventFilter(watched, event);
  }

 private:
  int count_ = 0;
};

// The session learns of the read's end from the read itself: while it
// waits, the UI thread wakes for the watchdog's ticks (every 25 ms here),
// not for looks of its own.
TEST_F(RunReadTcp, WaitingWakesOnlyForTheWatchdog) {
  const auto start = std::chrono::steady_clock::now();
  const TimerEvents timers;
  ASSERT_EQ(Run(false), 0);
  const auto took = std::chrono::steady_clock::now() - start;
  const auto watchdogTick = std::chrono::milliseconds(25);
  EXPECT_LE(timers.count(), took / watchdogTick + 2) << "in " << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
}

}  // namespace
