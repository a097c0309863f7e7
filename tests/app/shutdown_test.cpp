// Closing the window: links released, no change made for a worker afterwards.
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

#include "app/guarded_application.h"
#include "app/ip_address_control.h"
#include "form_fixture.h"

namespace {

using ShutDownTest = FormTest;

TEST_F(ShutDownTest, ExitClosesTheWindowAndReleasesTheDeviceHandle) {
  app::TForm2& form = Start();
  const int fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  form.State().DeviceHandle.Adopt(fd);
  QTest::mouseClick(Find<QPushButton>("BTN_Exit"), Qt::LeftButton);
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(form.State().DeviceHandle.IsOpen());
  EXPECT_EQ(::fcntl(fd, F_GETFD), -1);  // closed
  EXPECT_EQ(form.findChild<app::IpAddressControl*>(), nullptr);
  EXPECT_EQ(form.Components().IpAddress, nullptr);
}

TEST_F(ShutDownTest, NoChangeIsMadeForAWorkerOnceTheWindowHasClosed) {
  app::TForm2& form = Start();
  operations::FrontEnd& front = form.State().Front();
  form.close();
  std::atomic<bool> done{false};
  std::atomic<bool> ran{false};
  std::thread worker([&] {
    front.Tell(operations::event::LogLine{"late\r\n"});
    front.RunOnUiThread([&] { ran = true; });
    front.Tell(operations::event::OutcomeShown{{operations::OutcomeKind::ReadFailed, "late"}});
    done = true;
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 5000));
  worker.join();
  EXPECT_FALSE(ran.load());
  EXPECT_TRUE(form.LogLines().empty());
  EXPECT_TRUE(messages_.Boxes().empty());
}

TEST(ExceptionBoxTest, AnUncaughtExceptionIsShownWithItsMessage) {
  testsupport::CapturingMessages messages;
  app::ShowException(messages, std::make_exception_ptr(std::runtime_error("disk full")));
  app::ShowException(messages, std::make_exception_ptr(42));
  const std::vector<links::MessageBox> boxes = messages.Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "disk full");
  EXPECT_EQ(boxes[0].caption, "Norvane Software Switch Utility");
  EXPECT_EQ(boxes[0].icon, links::MessageBox::Icon::Error);
  EXPECT_EQ(boxes[1].text, "Unknown error");
}

}  // namespace
