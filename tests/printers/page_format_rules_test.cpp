// The printable-area arithmetic of paper forms at the ends of the 32-bit range.
#include <gtest/gtest.h>

#include <climits>

#include "printers/page_format_rules.h"

namespace {

TEST(FormArea, WrapsAroundIn32Bits) {
  FormArea area{};
  SetFormAreaField(area, FormAreaField::Width, INT32_MAX);
  SetFormAreaField(area, FormAreaField::Left, 10);
  EXPECT_EQ(area.right, INT32_MIN + 9);
  SetFormAreaField(area, FormAreaField::Right, INT32_MIN);
  EXPECT_EQ(area.width, INT32_MAX - 9);
  SetFormAreaField(area, FormAreaField::Top, INT32_MIN);
  SetFormAreaField(area, FormAreaField::Bottom, INT32_MAX);
  EXPECT_EQ(area.height, -1);
}

}  // namespace
