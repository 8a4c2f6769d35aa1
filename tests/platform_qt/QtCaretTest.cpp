/*
 * Drives a TQtCaret over an image-backed surface and compares pixels before, during and after the
 * caret is lit. The caret inverts the pixels under it, so drawing it twice must give back the
 * exact image, and the caret has to know whether it is lit before it inverts again. TTestSurface
 * supplies the canvas, records the invalidated rectangles and can pretend to have no image. Blink
 * is called directly except in the last test, which runs the event loop for the real timer.
 */
#include "platform/qt/QtCaret.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QStyleHints>

#include <vector>

#include "platform/qt/QtCanvas.h"
#include "tests/support/QtTestSupport.h"

namespace {

using namespace platform;

// A surface on an image with a pattern, so that inversion is seen on every pixel.
struct TTestSurface : ICaretSurface {
  QImage Image{40, 30, QImage::Format_RGB32};
  // Draws straight into Image, so it must be declared after it: members are built in this order
  // and destroyed in reverse.
  TQtCanvas Canvas{&Image};
  std::vector<TRect> Invalidated;
  bool HasImage = true;
  TTestSurface() {
    // The factors keep every channel within a byte on a 40x30 image: 39 * 6 = 234 and 29 * 8 =
    // 232.
    for (int y = 0; y < Image.height(); ++y)
      for (int x = 0; x < Image.width(); ++x) Image.setPixel(x, y, qRgb(x * 6, y * 8, (x + y) % 2 ? 200 : 30));
  }
  // Null stands for a surface that has nothing to draw on yet; tests switch it through HasImage.
  TCanvas* CaretCanvas() override { return HasImage ? &Canvas : nullptr; }
  void InvalidateCaretRect(const TRect& r) override { Invalidated.push_back(r); }
  QImage Pixels() { return Canvas.Image().copy(); }
};

int ChangedPixels(const QImage& a, const QImage& b) {
  int n = 0;
  // Each comparison adds 1 or 0. Both images must have the same size, as the loops take their
  // bounds from a.
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

TEST(QtCaretTest, ABlinkingCaretRestoresThePixels) {
  testsupport::EnsureQtApplication();
  TTestSurface surface;
  const QImage before = surface.Pixels();
  TQtCaret caret(surface);
  caret.Create(2, 16, 0);
  caret.SetPos(5, 6);
  EXPECT_FALSE(caret.IsDrawn());  // a new caret is hidden once
  caret.Show();
  ASSERT_TRUE(caret.IsDrawn());
  QImage lit = surface.Pixels();
  EXPECT_EQ(ChangedPixels(before, lit), 2 * 16);
  // The XOR flips the colour bits and leaves alpha alone. Column 7, tested next, is the first one
  // past a two-pixel caret at x = 5.
  EXPECT_EQ(lit.pixel(5, 6), before.pixel(5, 6) ^ 0x00FFFFFF);
  EXPECT_EQ(lit.pixel(7, 6), before.pixel(7, 6));
  ASSERT_FALSE(surface.Invalidated.empty());
  EXPECT_EQ(surface.Invalidated.back(), (TRect{5, 6, 7, 22}));

  // No events are processed in this test, so the timer can't blink in between and the state
  // depends on these calls alone.
  caret.Blink();
  EXPECT_FALSE(caret.IsDrawn());
  EXPECT_EQ(surface.Pixels(), before);
  caret.Blink();
  EXPECT_EQ(surface.Pixels(), lit);

  // Moving erases at the old place and lights the new one.
  caret.SetPos(20, 10);
  EXPECT_EQ(ChangedPixels(before, surface.Pixels()), 2 * 16);
  EXPECT_NE(surface.Pixels().pixel(20, 10), before.pixel(20, 10));
  caret.Destroy();
  EXPECT_EQ(surface.Pixels(), before);
  EXPECT_FALSE(caret.Exists());
}

TEST(QtCaretTest, HideCountsAndCallCounts) {
  testsupport::EnsureQtApplication();
  TTestSurface surface;
  const QImage before = surface.Pixels();
  TQtCaret caret(surface);
  // Show and Hide without a caret change nothing and aren't counted, so the totals at the end
  // leave out this pair.
  caret.Show();  // no caret yet: nothing
  caret.Hide();
  caret.Create(1, 10, 0);
  caret.SetPos(3, 3);
  caret.Show();
  EXPECT_TRUE(caret.IsVisible());
  caret.Show();  // the count does not go below 0
  // The hide count goes 0, 1, 2 and back to 1 with the Show below, so the caret stays hidden until
  // one more Show brings it to 0.
  caret.Hide();
  caret.Hide();
  caret.Show();
  EXPECT_FALSE(caret.IsVisible());
  EXPECT_EQ(surface.Pixels(), before);
  caret.Show();
  EXPECT_TRUE(caret.IsVisible());
  EXPECT_TRUE(caret.IsDrawn());
  caret.Create(2, 12, 0);  // replaces the old caret: erased, hidden once
  EXPECT_EQ(surface.Pixels(), before);
  EXPECT_FALSE(caret.IsVisible());
  const TCaretCounts& counts = caret.Counts();
  EXPECT_EQ(counts.Creates, 2);
  // The single destroy is the old caret, which the second Create removed.
  EXPECT_EQ(counts.Destroys, 1);
  EXPECT_EQ(counts.Moves, 1);
  EXPECT_EQ(counts.Shows, 4);
  EXPECT_EQ(counts.Hides, 2);
}

TEST(QtCaretTest, TheItalicCaretIsASlantedOneBitImage) {
  const TCaretImage italic = TCaretImage::Italic(16);
  ASSERT_EQ(italic.Width(), 5);
  ASSERT_EQ(italic.Height(), 16);
  // Two pixels wide from 16 pixels of height, one step right every 4 pixels up.
  const char* rows[] = {"...XX", "..XX.", ".XX..", "XX..."};
  // Four rows share one pattern: y = 0 to 3 use the topmost, which is furthest right. Sixteen rows
  // make four steps, and the two-pixel stroke brings the width to 5.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(italic.Get(x, y), rows[y / 4][x] == 'X') << x << "," << y;
  const TCaretImage small = TCaretImage::Italic(10);  // 3 steps, one pixel wide, cut at the top
  EXPECT_EQ(small.Width(), 4);
  // Steps are counted from the bottom, so the last one is cut short: column 2 holds only rows 0
  // and 1.
  EXPECT_TRUE(small.Get(0, 9) && small.Get(1, 5) && small.Get(2, 1) && small.Get(2, 0));
  EXPECT_FALSE(small.Get(1, 9) || small.Get(3, 0));

  testsupport::EnsureQtApplication();
  TTestSurface surface;
  const QImage before = surface.Pixels();
  TQtCaret caret(surface);
  caret.Create(5, 16, 3);
  caret.SetPos(30, 10);
  caret.Show();
  const QImage lit = surface.Pixels();
  // Only the set bits of the 5x16 image are inverted, two in each row. In the top row that is x =
  // 30 + 3 and 30 + 4, while x = 30 is clear.
  EXPECT_EQ(ChangedPixels(before, lit), 2 * 16);
  EXPECT_NE(lit.pixel(33, 10), before.pixel(33, 10));
  EXPECT_EQ(lit.pixel(30, 10), before.pixel(30, 10));
  // The image would span columns 37 to 41 of a surface 40 wide. Erasing has to cut it the same way
  // as drawing, or the final comparison fails.
  caret.SetPos(37, 10);  // partly beyond the right edge: clipped, never out of the image
  caret.Blink();
  caret.Blink();
  caret.Hide();
  EXPECT_EQ(surface.Pixels(), before);
}

TEST(QtCaretTest, RepaintsOfTheSurfaceKeepTheCaretRight) {
  testsupport::EnsureQtApplication();
  TTestSurface surface;
  TQtCaret caret(surface);
  caret.Create(2, 8, 0);
  caret.SetPos(4, 4);
  caret.Show();
  // The caret is taken off before the repaint. Left lit, it would be painted over, and the next
  // erase would invert fresh pixels and leave a mark.
  caret.BeginSurfacePaint();
  EXPECT_FALSE(caret.IsDrawn());
  surface.Canvas.FillSolidRect(TRect{0, 0, 40, 30}, RGB(10, 20, 30));  // the window repaints
  const QImage painted = surface.Pixels();
  caret.Blink();  // no blinking inside the paint
  caret.EndSurfacePaint();
  EXPECT_TRUE(caret.IsDrawn());
  EXPECT_EQ(ChangedPixels(painted, surface.Pixels()), 16);
  caret.Hide();
  EXPECT_EQ(surface.Pixels(), painted);

  // Without an image nothing is drawn, and nothing is erased later.
  surface.HasImage = false;
  caret.Show();
  EXPECT_FALSE(caret.IsDrawn());
  surface.HasImage = true;
  // The caret was never lit while the image was absent, so Hide must not invert now that the image
  // is back.
  caret.Hide();
  EXPECT_EQ(surface.Pixels(), painted);
}

TEST(QtCaretTest, TheTimerBlinksAtTheFlashTime) {
  testsupport::EnsureQtApplication();
  TTestSurface surface;
  TQtCaret caret(surface);
  // The flash time covers a whole cycle, lit and dark, so one blink takes half of it. A negative
  // value is cut to 0.
  EXPECT_EQ(caret.BlinkInterval(), std::max(0, QGuiApplication::styleHints()->cursorFlashTime() / 2));
  caret.SetBlinkInterval(5);
  caret.Create(1, 4, 0);
  caret.Show();
  ASSERT_TRUE(caret.IsBlinking());
  const int before = caret.Counts().Inversions;
  // The timer fires only while events are processed. The clock ends the loop after five seconds,
  // so a dead timer fails the test rather than hanging it.
  QElapsedTimer clock;
  clock.start();
  while (caret.Counts().Inversions < before + 2 && clock.elapsed() < 5000) QCoreApplication::processEvents();
  EXPECT_GE(caret.Counts().Inversions, before + 2);
  caret.Hide();
  EXPECT_FALSE(caret.IsBlinking());
  EXPECT_FALSE(caret.IsDrawn());
  caret.Show();
  caret.SetBlinkInterval(0);  // no blinking: the caret stays lit
  EXPECT_FALSE(caret.IsBlinking());
  EXPECT_TRUE(caret.IsDrawn());
}

}  // namespace
