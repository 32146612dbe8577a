// The printable-area arithmetic of paper forms and which display-name fields a call sends.
#include <gtest/gtest.h>

#include <climits>

#include "printers/page_format_rules.h"

namespace {

// Left and Top keep the size and shift the opposite edge: with width 500, moving Left from 100 to
// 200 takes right from 600 to 700. Right and Bottom keep the origin and change the size: Right 400
// less Left 200 gives width 200.
TEST(FormArea, EdgesOfTheOriginMoveTheAreaOtherFieldsResizeIt) {
  FormArea area{};
  SetFormAreaField(area, FormAreaField::Left, 100);
  SetFormAreaField(area, FormAreaField::Width, 500);
  EXPECT_EQ(area.right, 600);
  SetFormAreaField(area, FormAreaField::Left, 200);
  EXPECT_EQ(area.right, 700);
  EXPECT_EQ(area.width, 500);
  SetFormAreaField(area, FormAreaField::Right, 400);
  EXPECT_EQ(area.width, 200);
  EXPECT_EQ(area.left, 200);

  SetFormAreaField(area, FormAreaField::Top, 50);
  SetFormAreaField(area, FormAreaField::Height, 300);
  EXPECT_EQ(area.bottom, 350);
  SetFormAreaField(area, FormAreaField::Top, 70);
  EXPECT_EQ(area.bottom, 370);
  SetFormAreaField(area, FormAreaField::Bottom, 100);
  EXPECT_EQ(area.height, 30);
}

TEST(FormArea, WrapsAroundIn32Bits) {
  FormArea area{};
  SetFormAreaField(area, FormAreaField::Width, INT32_MAX);
  SetFormAreaField(area, FormAreaField::Left, 10);
  // INT32_MAX + 10 passes the top by ten steps, the first of which lands on INT32_MIN.
  EXPECT_EQ(area.right, INT32_MIN + 9);
  SetFormAreaField(area, FormAreaField::Right, INT32_MIN);
  EXPECT_EQ(area.width, INT32_MAX - 9);
  SetFormAreaField(area, FormAreaField::Top, INT32_MIN);
  SetFormAreaField(area, FormAreaField::Bottom, INT32_MAX);
  // The true distance, 2^32 - 1, does not fit and reads as -1.
  EXPECT_EQ(area.height, -1);
}

}  // namespace
