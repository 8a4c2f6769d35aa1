#include "platform/Pointer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace platform;

TEST(PointerTest, ShapesByNumberAndName) {
  EXPECT_EQ(PointerShapeName(8), "DragText");
  EXPECT_EQ(PointerShapeName(43), "WhlScl11Stat");
  EXPECT_EQ(PointerShapeName(49), "ShowWhiteSpace");
  EXPECT_EQ(PointerShapeName(7), "");
  EXPECT_EQ(PointerShapeName(50), "");
  EXPECT_EQ(PointerShapeOfName("fist"), 18);
  EXPECT_EQ(PointerShapeOfName("ClkTypeFL"), 30);
  EXPECT_EQ(PointerShapeOfName("Arrow"), 0);
  for (int shape = 8; shape <= kPointerShapeCount; ++shape) EXPECT_EQ(PointerShapeOfName(PointerShapeName(shape)), shape);

  // Italic text cursors are the upright one + 1; other shapes have no slanted form.
  EXPECT_EQ(TextPointerShape(crNormCar, true), 10);
  EXPECT_EQ(TextPointerShape(crFBrNormCar, true), 14);
  EXPECT_EQ(TextPointerShape(crHltNormCar, true), 22);
  EXPECT_EQ(TextPointerShape(crFntClrNormCar, true), 26);
  EXPECT_EQ(TextPointerShape(26, false), 25);
  EXPECT_EQ(TextPointerShape(crFmtPick, true), crFmtPick);
  EXPECT_EQ(TextPointerShape(crArrow, true), crArrow);
}

TEST(PointerTest, WheelScrollShapes) {
  EXPECT_EQ(WheelScrollPointerShape(0, 0, true), 38);      // "WhlScl11"
  EXPECT_EQ(WheelScrollPointerShape(16, -16, true), 38);   // 16 pixels still count as still
  EXPECT_EQ(WheelScrollPointerShape(-17, -17, true), 34);  // "WhlScl00"
  EXPECT_EQ(WheelScrollPointerShape(17, 40, true), 42);    // "WhlScl22"
  EXPECT_EQ(WheelScrollPointerShape(100, 40, false), 41);  // cannot scroll sideways: "WhlScl21"
  EXPECT_EQ(WheelScrollPointerShape(-100, 0, true), 37);   // "WhlScl10"
}

TEST(PointerTest, WheelSteps) {
  const int cases[][2] = {{0, 0}, {40, 1}, {-40, 1}, {120, 1}, {121, 2}, {240, 2}, {-360, 3}, {2147483647, 17895698}};
  for (const auto& c : cases) EXPECT_EQ(WheelSteps(c[0]), c[1]) << c[0];
  EXPECT_EQ(WheelSteps(-2147483647 - 1), 17895698);
}

TEST(PointerTest, CursorImagesAndDamagedOnes) {
  TCursorImage image;
  ASSERT_TRUE(ParseCursorImage("hotspot 1 2\r\nX.o\r\n.X.\r\nooo\r\n", image));
  EXPECT_EQ(image.Width, 3);
  EXPECT_EQ(image.Height, 3);
  EXPECT_EQ(image.HotX, 1);
  EXPECT_EQ(image.HotY, 2);
  EXPECT_EQ(image.At(0, 0), TCursorPixel::Black);
  EXPECT_EQ(image.At(1, 0), TCursorPixel::Clear);
  EXPECT_EQ(image.At(2, 0), TCursorPixel::White);
  EXPECT_TRUE(ParseCursorImage("hotspot 0 0\nX", image));  // no final line end

  const std::string wide(65, '.');
  std::string tall = "hotspot 0 0\n";
  for (int i = 0; i < 65; ++i) tall += "..\n";
  const std::string damaged[] = {
      "",
      "hotspot 0 0\n",                  // no rows
      "hotspot 0 0\n\n",                // an empty row
      "hotspot 3 0\nXX.\n",             // hot spot outside
      "hotspot 0 1\nXX.\n",
      "hotspot 0\nX\n",
      "hotspot -1 0\nX\n",
      "hotspot 0 0 \nX\n",
      "hotspot 99999 0\nX\n",
      "hot 0 0\nX\n",
      "hotspot 0 0\nXX\nX\n",           // rows of different length
      "hotspot 0 0\nX#\n",              // an unknown pixel
      "hotspot 0 0\nX\n\nX\n",
      "hotspot 0 0\n" + wide + "\n",    // wider than 64
      tall,                              // taller than 64
      std::string("hotspot 0 0\nX\0X\n", 16),
  };
  for (const std::string& text : damaged) EXPECT_FALSE(ParseCursorImage(text, image)) << text;
}

TEST(PointerTest, WheelScrollTicks) {
  const int cases[][2] = {{0, 0}, {16, 0}, {-16, 0}, {17, 1}, {30, 2}, {-30, -2}, {100, 5}, {-210, -11}};
  for (const auto& c : cases) EXPECT_EQ(WheelScrollTickStep(c[0]), c[1]) << c[0];
}

TEST(PointerTest, ContextMenusKeepOutOfTheExcludedBand) {
  const TRect screen{0, 0, 1024, 768};
  const TSize menu{200, 300};
  // The keyboard's band: the caret's height from the window's left edge past the screen.
  const TRect band{100, 400, 1024, 420};
  struct TCase {
    TPoint At;
    TRect Exclude;
    TPoint Expected;
  };
  const TCase cases[] = {
      {{300, 410}, band, {300, 420}},              // below the band
      {{300, 410}, {100, 100, 1024, 120}, {300, 410}},  // misses the band: where asked
      {{300, 410}, {100, 500, 1024, 520}, {300, 200}},  // would cover it lower down: above
      {{300, 700}, {100, 690, 1024, 710}, {300, 390}},  // no room below: above
      {{900, 410}, band, {824, 420}},              // kept on the screen sideways
      {{300, 410}, TRect{}, {300, 410}},           // nothing excluded
      {{900, 700}, TRect{}, {824, 468}},
      {{300, 300}, {0, 0, 1024, 768}, {300, 468}}, // nothing fits: the larger side, on screen
  };
  for (const TCase& c : cases) {
    const TPoint p = PopupMenuPosition(c.At, menu, c.Exclude, screen);
    EXPECT_EQ(p, c.Expected) << c.At.x << "," << c.At.y;
  }
  // Right of a tall excluded column when neither below nor above fits.
  EXPECT_EQ(PopupMenuPosition({50, 100}, menu, {0, 0, 100, 768}, screen), (TPoint{100, 100}));
}

}  // namespace
