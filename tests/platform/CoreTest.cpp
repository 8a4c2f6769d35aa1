/*
 * Checks MulDiv against a table of rounding, sign and zero-divisor cases, then TRect with points
 * on either side of its right and bottom edges.
 */
#include <gtest/gtest.h>

#include "platform/Core.h"

TEST(MulDiv, RoundsHalfAwayFromZeroAndGuardsDivisionByZero) {
  struct Case { int a, b, c, want; };
  const Case cases[] = {
      {10, 3, 4, 8},     // 7.5 -> 8
      {-10, 3, 4, -8},   // -7.5 -> -8
      {10, -3, 4, -8},
      {-10, -3, 4, 8},
      {7, 1, 3, 2},      // 2.33 -> 2
      {5, 1, 3, 2},      // 1.67 -> 2
      {1440, 96, 1440, 96},
      {2000000000, 2, 4, 1000000000},  // needs 64 bits in between
      {1, 2, 0, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::MulDiv(c.a, c.b, c.c), c.want) << c.a << "*" << c.b << "/" << c.c;
}

TEST(Rect, ExcludesRightAndBottomEdges) {
  TRect r{0, 0, 10, 5};
  EXPECT_TRUE(r.Contains({9, 4}));
  EXPECT_FALSE(r.Contains({10, 4}));
  EXPECT_FALSE(r.Contains({9, 5}));
  EXPECT_EQ(r.Width(), 10);
  // Left equals right, so the width is 0 though the height is 6: one zero side is enough.
  EXPECT_TRUE((TRect{3, 3, 3, 9}).IsEmpty());
}
