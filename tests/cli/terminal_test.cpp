// Standard error of the tool, and the carrying of worker calls to the UI thread.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

#include "cli/terminal_output.h"
#include "cli/ui_thread.h"

namespace {

using namespace std::chrono_literals;

TEST(TerminalOutput, ABarOnlyOnATerminal) {
  std::ostringstream piped;
  cli::TerminalOutput notTerminal(piped, false);
  notTerminal.Progress(40);
  notTerminal.Line("Read Model Name = KR-5400");
  notTerminal.Progress(100);
  notTerminal.EndProgress();
  EXPECT_EQ(piped.str(), "Read Model Name = KR-5400\n");

  std::ostringstream shown;
  cli::TerminalOutput terminal(shown, true);
  terminal.Progress(50);
  const std::string half = "\r[" + std::string(20, '#') + std::string(20, ' ') + "] 50%\x1b[K";
  EXPECT_EQ(shown.str(), half);
  // A line wipes the bar and draws it again below itself.
  terminal.Line("Read Firmware Revision = 1.0");
  EXPECT_EQ(shown.str(), half + "\r\x1b[K" + "Read Firmware Revision = 1.0\n" + half);
  terminal.Progress(50);  // nothing new to draw
  terminal.EndProgress();
  EXPECT_TRUE(shown.str().ends_with(half + "\r\x1b[K"));
  terminal.Line("Read software switch FAILED");
  EXPECT_TRUE(shown.str().ends_with("\r\x1b[KRead software switch FAILED\n"));  // no bar after the end
}

TEST(TerminalOutput, ControlBytesFromThePrinterNeverReachTheTerminal) {
  std::ostringstream err;
  cli::TerminalOutput output(err, false);
  output.Line("Read Serial Number = \x1b]0;owned\x07");
  EXPECT_EQ(err.str(), "Read Serial Number = \\x1b]0;owned\\x07\n");
}

// Plays the UI thread until `done`, bounded.
template <class Pred>
bool ServeUntil(Pred done) {
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

TEST(UiThread, AWorkersCallsRunOnTheUiThreadInTheirOrder) {
  cli::UiThread ui;
  std::vector<int> order;
  std::vector<QThread*> threads;
  std::atomic<bool> finished{false};
  std::thread worker([&] {
    for (int i = 0; i < 20; ++i) {
      EXPECT_TRUE(ui.Run([&, i] {
        order.push_back(i);
        threads.push_back(QThread::currentThread());
      }));
    }
    finished = true;
  });
  EXPECT_TRUE(ServeUntil([&] { return finished.load(); }));
  worker.join();
  ASSERT_EQ(order.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
  for (QThread* thread : threads) EXPECT_EQ(thread, QThread::currentThread());

  bool direct = false;
  EXPECT_TRUE(ui.Run([&] { direct = true; }));  // on the UI thread: at once
  EXPECT_TRUE(direct);
}

TEST(UiThread, ClosingReleasesAWaitingWorkerAndRunsNothingMore) {
  cli::UiThread ui;
  std::atomic<bool> started{false};
  std::atomic<int> ran{0};
  std::atomic<bool> result{true};
  std::thread worker([&] {
    started = true;
    result = ui.Run([&] { ++ran; });  // the UI thread is not serving: it waits
  });
  while (!started) std::this_thread::yield();
  // Whether the call is queued yet or not, closing releases it.
  ui.Close();
  worker.join();
  EXPECT_FALSE(result);
  QCoreApplication::processEvents();  // the queued call is dropped
  EXPECT_EQ(ran, 0);
  EXPECT_FALSE(ui.Run([&] { ++ran; }));
  EXPECT_EQ(ran, 0);
}

}  // namespace
