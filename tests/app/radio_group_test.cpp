#include "app/radio_group.h"

#include <gtest/gtest.h>

#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

namespace {

class RadioGroupTest : public ::testing::Test {
 protected:
  app::RadioGroup group_{"SW1-1", {"ON", "OFF"}, 2};
  QSignalSpy clicks_{&group_, &app::RadioGroup::Click};
};

TEST_F(RadioGroupTest, StartsWithoutSelection) {
  EXPECT_EQ(group_.ItemIndex(), -1);
  EXPECT_EQ(group_.Count(), 2);
  EXPECT_EQ(group_.title(), "SW1-1");
}

TEST_F(RadioGroupTest, EveryChangeFromCodeRaisesOneClick) {
  group_.SetItemIndex(0);
  EXPECT_EQ(group_.ItemIndex(), 0);
  EXPECT_EQ(clicks_.count(), 1);
  group_.SetItemIndex(1);
  EXPECT_EQ(group_.ItemIndex(), 1);
  EXPECT_EQ(clicks_.count(), 2);
  group_.SetItemIndex(1);  // no change, no click
  EXPECT_EQ(clicks_.count(), 2);
  group_.SetItemIndex(-1);
  EXPECT_EQ(group_.ItemIndex(), -1);
  EXPECT_EQ(clicks_.count(), 3);
  group_.SetItemIndex(-1);
  EXPECT_EQ(clicks_.count(), 3);
}

TEST_F(RadioGroupTest, AnIndexOutsideTheItemsClearsTheSelection) {
  group_.SetItemIndex(1);
  group_.SetItemIndex(2);
  EXPECT_EQ(group_.ItemIndex(), -1);
  EXPECT_EQ(clicks_.count(), 2);
}

TEST_F(RadioGroupTest, AUserClickSelectsAndRaisesClick) {
  group_.show();
  QTest::mouseClick(group_.Button(1), Qt::LeftButton);
  EXPECT_EQ(group_.ItemIndex(), 1);
  EXPECT_EQ(clicks_.count(), 1);
  QTest::mouseClick(group_.Button(1), Qt::LeftButton);  // the user cannot deselect
  EXPECT_EQ(group_.ItemIndex(), 1);
  EXPECT_EQ(clicks_.count(), 1);
}

}  // namespace
