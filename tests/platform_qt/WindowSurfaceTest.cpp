// The window surface: what is drawn on its canvas stays in its image, XOR marks drawn twice
// leave it as it was, scrolling moves the contents and invalidates the uncovered strip, and
// the paint event copies only what changed.
#include "platform/qt/WindowSurface.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include "tests/support/QtTestSupport.h"

using namespace platform;

namespace {

class WindowSurfaceTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::EnsureQtApplication(); }
  void SetUp() override {
    surface.resize(120, 80);
    surface.show();
    Paint({0, 0, 120, 80});
  }
  // What the window system's paint message for the rectangle does.
  void Paint(const TRect& r) { (void)surface.grab(QRect(r.left, r.top, r.Width(), r.Height())); }
  TWindowSurface surface;
};

TEST_F(WindowSurfaceTest, XorMarksDrawnTwiceLeaveTheSurfaceUnchanged) {
  TCanvas& c = surface.Canvas();
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x) c.SetPixel(x, y, RGB(x * 2, y * 3, (x ^ y) & 0xFF));
  const QImage before = surface.Image().copy();
  auto mark = [&] {
    TCanvas& k = surface.Canvas();
    k.SetMixMode(TMixMode::XorPen);
    k.SetPen({TPenStyle::Solid, 1, RGB(255, 255, 255)});
    k.MoveTo(10, 5);
    k.LineTo(10, 60);
    k.DrawFocusRect({20, 20, 70, 50});
    k.InvertRect({30, 30, 40, 40});
    k.SetMixMode(TMixMode::CopyPen);
  };
  mark();
  EXPECT_FALSE(surface.Image() == before);
  mark();
  EXPECT_TRUE(surface.Image() == before);
}

TEST_F(WindowSurfaceTest, PaintCopiesOnlyTheChangedRectangleAndAsksTheOwnerForInvalidParts) {
  std::vector<TRect> asked;
  surface.SetPaintHandler([&](TCanvas& canvas, const TRect& invalid) {
    asked.push_back(invalid);
    canvas.FillSolidRect(invalid, RGB(0, 0, 255));
  });
  // A change already in the image is only copied.
  surface.Canvas().FillSolidRect({5, 6, 15, 16}, RGB(255, 0, 0));
  surface.UpdateRect({5, 6, 15, 16});
  Paint({5, 6, 15, 16});
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(surface.LastCopiedRect(), (TRect{5, 6, 15, 16}));
  // An invalid part is painted by the owner first.
  surface.InvalidateRect({50, 40, 60, 45});
  EXPECT_EQ(surface.InvalidRect(), (TRect{50, 40, 60, 45}));
  Paint({50, 40, 60, 45});
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], (TRect{50, 40, 60, 45}));
  EXPECT_TRUE(surface.InvalidRect().IsEmpty());
  EXPECT_EQ(surface.Image().pixel(55, 42) & 0xFFFFFF, 0x0000FFu);
}

TEST_F(WindowSurfaceTest, ScrollingMovesTheContentsAndInvalidatesTheUncoveredStrip) {
  TCanvas& c = surface.Canvas();
  c.FillSolidRect({0, 0, 120, 80}, RGB(255, 255, 255));
  c.FillSolidRect({10, 30, 20, 40}, RGB(0, 0, 0));
  TRect updated;
  surface.ScrollWindowEx(0, -12, nullptr, nullptr, &updated);
  EXPECT_EQ(updated, (TRect{0, 68, 120, 80}));
  EXPECT_EQ(surface.InvalidRect(), updated);
  const QImage& img = surface.Image();
  EXPECT_EQ(img.pixel(15, 20) & 0xFFFFFF, 0u);  // moved up by 12
  EXPECT_EQ(img.pixel(15, 35) & 0xFFFFFF, 0xFFFFFFu);
  // Sideways within a scroll rectangle: only it moves.
  surface.Canvas().FillSolidRect({0, 0, 120, 80}, RGB(255, 255, 255));
  surface.Canvas().FillSolidRect({40, 0, 41, 80}, RGB(0, 0, 0));
  const TRect area{30, 0, 90, 50};
  surface.ScrollWindowEx(5, 0, &area, nullptr, &updated);
  EXPECT_EQ(updated, (TRect{30, 0, 35, 50}));
  const QImage& moved = surface.Image();
  EXPECT_EQ(moved.pixel(45, 10) & 0xFFFFFF, 0u);
  EXPECT_EQ(moved.pixel(40, 60) & 0xFFFFFF, 0u);  // below the scroll rectangle: unmoved
  EXPECT_EQ(moved.pixel(40, 10) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(WindowSurfaceTest, GrowingKeepsTheContentsAndInvalidatesTheNewParts) {
  surface.Canvas().FillSolidRect({0, 0, 10, 10}, RGB(0, 0, 0));
  surface.resize(150, 80);
  EXPECT_EQ(surface.Image().width(), 150);
  EXPECT_EQ(surface.Image().pixel(5, 5) & 0xFFFFFF, 0u);
  EXPECT_EQ(surface.InvalidRect(), (TRect{120, 0, 150, 80}));
}

TEST_F(WindowSurfaceTest, AnXorMarkIsTakenOffAroundEveryChangeTheSurfaceMakesItself) {
  // A mark kept on the image by XOR, as a caret is: off before, on again after.
  bool on = false;
  auto invert = [&] { surface.Canvas().InvertRect({2, 2, 6, 30}); };
  std::vector<bool> calls;
  surface.SetPaintBracket([&](bool begin) {
    calls.push_back(begin);
    if (on) invert();
  });
  surface.SetPaintHandler([&](TCanvas& canvas, const TRect& r) { canvas.FillSolidRect(r, RGB(255, 255, 255)); });
  surface.Canvas().FillSolidRect({0, 0, 120, 80}, RGB(255, 255, 255));
  invert();
  on = true;
  surface.InvalidateRect({0, 0, 120, 80});
  Paint({0, 0, 120, 80});
  surface.ScrollWindowEx(0, 10, nullptr, nullptr, nullptr);
  EXPECT_EQ(calls, (std::vector<bool>{true, false, true, false}));
  // The mark is where it was, once: not repainted over, not moved with the contents.
  const QImage& img = surface.Image();
  EXPECT_EQ(img.pixel(3, 3) & 0xFFFFFF, 0u);
  EXPECT_EQ(img.pixel(3, 35) & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace
