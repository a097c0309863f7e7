// The operation log, the progress bar, and changes carried to the UI thread.
#include <QListWidget>
#include <QTest>
#include <QThread>
#include <atomic>
#include <thread>

#include "form_fixture.h"

namespace {

using OperationLogTest = FormTest;

TEST_F(OperationLogTest, LinesKeepTheirLineEndAndShowOnePerRow) {
  app::TForm2& form = Start();
  form.AddLogLine("Read Model Name = KR-5400\r\n");
  form.AddLogLine("Write Software Switch 1 = 137\r\n");
  auto* list = Find<QListWidget>("LIST_Log");
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text(), "Read Model Name = KR-5400");
  EXPECT_EQ(list->item(1)->text(), "Write Software Switch 1 = 137");
  EXPECT_EQ(form.LogLines(),
            (std::vector<std::string>{"Read Model Name = KR-5400\r\n", "Write Software Switch 1 = 137\r\n"}));
  form.ClearLog();
  EXPECT_EQ(list->count(), 0);
}

TEST_F(OperationLogTest, ReplyBytesAreKeptAsReceived) {
  app::TForm2& form = Start();
  const std::string line = "Read Serial Number = \xE9\x01Z\r\n";
  form.AddLogLine(line);
  EXPECT_EQ(form.LogLines(), std::vector<std::string>{line});
}

TEST_F(OperationLogTest, ProgressStepsStayWithinTheRange) {
  app::TForm2& form = Start();
  form.SetProgressStep(5);
  form.SetProgressPosition(0);
  form.StepProgress();
  form.StepProgress();
  EXPECT_EQ(form.ProgressPosition(), 10);
  form.SetProgressPosition(98);
  form.StepProgress();
  EXPECT_EQ(form.ProgressPosition(), 100);
  form.SetProgressPosition(-3);
  EXPECT_EQ(form.ProgressPosition(), 0);
}

// A worker's changes go through the window's front end: they happen on the UI
// thread, in the worker's order, and the worker waits for each.
TEST_F(OperationLogTest, WorkerChangesRunOnTheUiThreadInOrder) {
  app::TForm2& form = Start();
  operations::FrontEnd& front = form.State().Front();
  std::atomic<bool> done{false};
  std::atomic<int> offUiThread{0};
  std::atomic<int> logged{0};
  std::thread worker([&] {
    for (int i = 0; i < 20; ++i) {
      front.Tell(operations::event::LogLine{"Line " + std::to_string(i) + "\r\n"});
      front.RunOnUiThread([&] {
        if (QThread::currentThread() != form.thread()) ++offUiThread;
        // The line was added before the call that added it returned.
        if (form.LogLines().size() == static_cast<size_t>(i + 1)) ++logged;
      });
    }
    done = true;
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 5000));
  worker.join();
  EXPECT_EQ(logged.load(), 20);
  EXPECT_EQ(offUiThread.load(), 0);
  const std::vector<std::string> lines = form.LogLines();
  ASSERT_EQ(lines.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(lines[static_cast<size_t>(i)], "Line " + std::to_string(i) + "\r\n");
}

}  // namespace
