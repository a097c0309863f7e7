// TComm's 10 ms poll: line errors, modem lines and received data, against a
// scripted port.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <thread>
#include <vector>

#include "links/tcomm.h"
#include "tests/links/serial_test_support.h"

namespace {

using Masks = std::vector<std::uint32_t>;

class TCommPoll : public serial_test::TCommWithFakePort {
 protected:
  // Lets the real timer poll the port `ticks` more times.
  bool WaitForPolls(int ticks) {
    const int target = port->StatusQueries() + ticks;
    return QTest::qWaitFor([&] { return port->StatusQueries() >= target; }, 2000);
  }
};

TEST_F(TCommPoll, FramingErrorIsReportedOnce) {
  Masks errors;
  comm->OnReceiveError = [&](std::uint32_t mask) { errors.push_back(mask); };
  OpenPort();
  port->RaiseErrors(links::kLineErrorFraming);

  ASSERT_TRUE(WaitForPolls(5));
  EXPECT_EQ(errors, Masks{0x0008});
  EXPECT_EQ(comm->CommError(), 0u);  // later polls found no new error
}

TEST_F(TCommPoll, ModemLinesAreReportedOnEveryPollWhileOn) {
  Masks events;
  comm->OnModemStateChange = [&](std::uint32_t mask) { events.push_back(mask); };
  OpenPort();
  ASSERT_TRUE(WaitForPolls(2));
  EXPECT_TRUE(events.empty());

  port->modemLines = links::kModemCarrierDetect | links::kModemDsr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return events.size() >= 3; }, 2000));
  EXPECT_EQ(events, Masks(events.size(), 0x30));
  EXPECT_TRUE(comm->CDHolding());
  EXPECT_TRUE(comm->DSRHolding());
  EXPECT_FALSE(comm->CTSHolding());
  EXPECT_FALSE(comm->RIHolding());

  // A failed modem poll keeps the lines as they were.
  comm->SetPortOpen(true);  // a second opening stops the timer: ticks by hand from here on
  events.clear();
  port->modemLines.reset();
  comm->ProcTimer();
  EXPECT_EQ(events, Masks{0x30});

  port->modemLines = links::kModemCts | links::kModemRing;
  comm->ProcTimer();
  EXPECT_EQ(comm->CommEvent(), 0x108u);
  port->modemLines = 0u;
  comm->ProcTimer();
  EXPECT_EQ(comm->CommEvent(), 0u);
  EXPECT_EQ(events, (Masks{0x30, 0x108}));
}

TEST_F(TCommPoll, ReceiveDataNeedsAThresholdAndThatManyBytes) {
  int raised = 0;
  comm->OnReceiveData = [&] { ++raised; };
  OpenPort();
  comm->SetPortOpen(true);  // stops the timer: ticks by hand
  port->Arrive("ab");

  comm->ProcTimer();  // threshold 0: switched off
  comm->SetRThreshold(3);
  comm->ProcTimer();  // 2 of 3
  EXPECT_EQ(raised, 0);
  port->Arrive("c");
  comm->ProcTimer();
  comm->ProcTimer();
  EXPECT_EQ(raised, 2);  // on every poll while enough bytes wait
}

TEST_F(TCommPoll, PollRunsOnlyWhileThePortIsOpen) {
  EXPECT_FALSE(comm->Polling());
  comm->ProcTimer();
  EXPECT_EQ(port->StatusQueries(), 0);

  OpenPort();
  EXPECT_TRUE(comm->Polling());
  ASSERT_TRUE(WaitForPolls(3));

  comm->SetPortOpen(false);
  EXPECT_FALSE(comm->Polling());
  const int queries = port->StatusQueries();
  comm->ProcTimer();  // a late tick finds no port
  EXPECT_EQ(port->StatusQueries(), queries);
}

TEST_F(TCommPoll, PollDoesNotStartWhileAHandlerRunsAnEventLoop) {
  int depth = 0, deepest = 0, queriesInside = -1;
  comm->OnModemStateChange = [&](std::uint32_t) {
    deepest = std::max(deepest, ++depth);
    if (queriesInside < 0) {
      // Spin the event loop for several poll intervals, as a modal box would,
      // and poll by hand too: neither starts a second poll.
      const int before = port->StatusQueries();
      comm->ProcTimer();
      QEventLoop loop;
      QTimer::singleShot(links::Pacing(0.01).Scaled(std::chrono::milliseconds(5000)), &loop, &QEventLoop::quit);
      loop.exec();
      queriesInside = port->StatusQueries() - before;
    }
    --depth;
  };
  port->modemLines = links::kModemCts;
  OpenPort();

  ASSERT_TRUE(QTest::qWaitFor([&] { return queriesInside >= 0; }, 2000));
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(queriesInside, 0);
}

TEST_F(TCommPoll, OpeningAndClosingOnAWorkerDrivesThePollOnTheUiThread) {
  std::thread([&] { comm->SetPortOpen(true); }).join();
  EXPECT_TRUE(comm->PortOpen());
  ASSERT_TRUE(QTest::qWaitFor([&] { return comm->Polling(); }, 2000));
  ASSERT_TRUE(WaitForPolls(2));

  std::thread([&] { comm->SetPortOpen(false); }).join();
  EXPECT_FALSE(comm->PortOpen());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !comm->Polling(); }, 2000));
}

}  // namespace
