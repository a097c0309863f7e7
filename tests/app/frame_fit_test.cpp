// Where the frame opens: inside the free area of the screen with its title
// bar and borders (on a 1366x768 laptop at scale 1.5 or 2 the status bar was
// below the screen by the height of the title bar).
#include <gtest/gtest.h>


#include "app/main_window.h"

namespace {

struct FitCase {
  const char* name;
  QRect available;
  QSize natural;
  QSize decoration;
  QRect expected;
};

TEST(FrameFit, TheWholeFrameTitleBarIncludedFitsTheFreeArea) {
  const QSize smallest(320, 200);
  const FitCase cases[] = {
      // 1366x768 at scale 2 (683x384 logical, a 24-pixel panel): as much as fits.
      {"scale 2", QRect(0, 24, 683, 360), QSize(790, 680), QSize(2, 30), QRect(0, 24, 683, 360)},
      // At scale 1.5 (911x512).
      {"scale 1.5", QRect(0, 0, 911, 512), QSize(790, 680), QSize(2, 30), QRect(60, 0, 792, 512)},
      // Room to spare: the natural size, centred.
      {"fits", QRect(0, 0, 1280, 1024), QSize(790, 680), QSize(2, 30), QRect(244, 157, 792, 710)},
      // Never below the smallest size, and then from the top left of the area.
      {"tiny", QRect(10, 10, 200, 100), QSize(790, 680), QSize(0, 30), QRect(10, 10, 320, 230)},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QRect placed = app::FittedFrame(c.available, c.natural, c.decoration, smallest);
    EXPECT_EQ(placed, c.expected);
  }
}

}  // namespace
