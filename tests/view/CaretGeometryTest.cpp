// Scrolling a rectangle into view in the caret's modes, and the caret area, on a document
// without pages (only its scroll position and extent count).
#include <gtest/gtest.h>

#include "document/Document.h"
#include "tests/support/ProcessTestSupport.h"
#include "view/CaretGeometry.h"

namespace {

class CaretGeometryTest : public testing::Test {
 protected:
  CaretGeometryTest() {
    doc.DocExtent = TRect{0, 0, 2000, 10000};
    doc.ScrollOrigin.X = 0;
    doc.ScrollOrigin.Y = 1000;
  }
  testsupport::ScopedProcessRoot root;
  TDoc doc{true};
  view::TViewport view{500, 400};  // shows y 1000 .. 1400
};

TEST_F(CaretGeometryTest, ScrollToShowModes) {
  struct Case {
    const char* name;
    TRect target;
    int mode;
    TPoint expected;
  };
  const Case cases[] = {
      {"visible: no move", {100, 1100, 110, 1120}, view::scJustVisible, {0, 1000}},
      {"below: by the overhang", {100, 1450, 110, 1470}, view::scJustVisible, {0, 1070}},
      {"above: its top", {100, 900, 110, 920}, view::scJustVisible, {0, 900}},
      {"taller than the view: its top", {100, 1500, 110, 2000}, view::scJustVisible, {0, 1500}},
      {"half view", {100, 1300, 110, 1320}, view::scHalfView, {0, 1120}},
      {"half view never scrolls up", {100, 1100, 110, 1120}, view::scHalfView, {0, 1000}},
      {"near the top: 5 %", {100, 1300, 110, 1310}, view::scNearTop, {0, 1290}},
      // A caret taller than 5 % of the view ends its own height below the view top.
      {"near the top, tall caret", {100, 1300, 110, 1340}, view::scNearTop, {0, 1300}},
      {"right with a margin of 20 %", {600, 1100, 610, 1120}, view::scWithMargin, {210, 1000}},
      {"right without margin", {600, 1100, 610, 1120}, view::scJustVisible, {110, 1000}},
      {"clamped to the extent", {100, 9990, 110, 10050}, view::scJustVisible, {0, 9600}},
  };
  for (const Case& c : cases) {
    const TPoint p = view::ScrollToShow(doc, c.target, c.mode, view);
    EXPECT_EQ(p.x, c.expected.x) << c.name;
    EXPECT_EQ(p.y, c.expected.y) << c.name;
  }
  doc.ScrollOrigin.X = 300;
  EXPECT_EQ(view::ScrollToShow(doc, TRect{200, 1100, 210, 1120}, view::scWithMargin, view).x, 100);
  doc.ZoomMode = zmTextWidth;  // no margin when the text width is fitted
  EXPECT_EQ(view::ScrollToShow(doc, TRect{200, 1100, 210, 1120}, view::scWithMargin, view).x, 200);
}

TEST_F(CaretGeometryTest, KeyboardScrollKeepsAThirdOfTheFreeHeight) {
  doc.SetFlag(dsKeyboardScroll, true);
  // Target 20 high: free height 380, a third 126.
  EXPECT_EQ(view::ScrollToShow(doc, TRect{100, 1450, 110, 1470}, view::scJustVisible, view).y, 1070 + 126);
  EXPECT_EQ(view::ScrollToShow(doc, TRect{100, 900, 110, 920}, view::scJustVisible, view).y, 900 - 126);
}

TEST_F(CaretGeometryTest, CaretAreaAndScrollTarget) {
  view::TCaretShape shape;
  shape.Width = 1;
  shape.Height = 20;
  doc.CaretX = 100;
  doc.CaretY = 1200;
  EXPECT_EQ(view::CaretArea(doc, shape), (TRect{86, 1198, 115, 1222}));
  EXPECT_TRUE(view::IsCaretInView(doc, shape, view));
  EXPECT_FALSE(view::CaretScrollTarget(doc, shape, view::scJustVisible, view).has_value());
  // Modes 1 and 2 always scroll.
  ASSERT_TRUE(view::CaretScrollTarget(doc, shape, view::scNearTop, view).has_value());
  // Room for two caret heights above and below.
  doc.CaretY = 1360;
  const auto around = view::CaretScrollTarget(doc, shape, view::scRoomAround, view);
  ASSERT_TRUE(around.has_value());
  EXPECT_EQ(around->y, 1358 + 24 + 48 - 400);
  // Flag 32: nothing scrolls.
  doc.SetFlag(dsNoCaretScroll, true);
  EXPECT_FALSE(view::CaretScrollTarget(doc, shape, view::scNearTop, view).has_value());
  doc.SetFlag(dsNoCaretScroll, false);
  // A list number before the caret at the left edge comes into view too.
  doc.CaretX = 20;
  doc.CaretY = 1200;
  const auto label = view::CaretScrollTarget(doc, shape, view::scJustVisible, view, 30);
  ASSERT_TRUE(label.has_value());
  EXPECT_EQ(label->x, 0);
}

TEST_F(CaretGeometryTest, ItalicCaretImageSlantsRight) {
  view::TCaretShape shape;
  shape.Italic = true;
  shape.Height = 16;
  shape.Width = 5;
  const platform::TCaretImage image = view::CaretImageOf(shape);
  EXPECT_EQ(image.Height(), 16);
  EXPECT_TRUE(image.Get(0, 15));
  EXPECT_TRUE(image.Get(3, 0));
  EXPECT_FALSE(image.Get(0, 0));
}

}  // namespace
