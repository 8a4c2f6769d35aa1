/*
 * Exercises regions, line pixels, canvas state, memory canvases and system colours with no screen
 * behind them. Drawing goes to a recording canvas, which appends each call to a list together with
 * the clip in force, so the tests compare the last entry with values worked out by hand.
 * Rectangles are half-open throughout: right and bottom lie just outside. Callers pass logical
 * coordinates, while recorded rectangles and the clip region are in device coordinates, shifted by
 * the origin.
 */
#include "platform/Canvas.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/CanvasRecorder.h"
#include "platform/FakeFonts.h"

using namespace platform;

namespace {

// Every pixel of a region, for comparisons that do not depend on how it is split.
std::set<std::pair<int, int>> PixelsOf(const TRegion& r) {
  // A set drops repeats, so overlapping rectangles would go unnoticed here; only the covered
  // pixels count.
  std::set<std::pair<int, int>> s;
  for (const TRect& rc : r.Rects())
    for (int y = rc.top; y < rc.bottom; ++y)
      for (int x = rc.left; x < rc.right; ++x) s.insert({x, y});
  return s;
}

TEST(Region, CombineKeepsTheRightPixelsAndACanonicalForm) {
  // Each square has 16 pixels and they share the 2 by 2 block from 2,2 to 4,4. Hence And gives 4,
  // Or 16 + 16 - 4 = 28, Xor 28 - 4 = 24, Diff 16 - 4 = 12, and Copy the 16 of the first operand.
  TRegion a(TRect{0, 0, 4, 4}), b(TRect{2, 2, 6, 6});
  struct Case {
    TRegionOp op;
    int pixels;
    bool at11, at33, at55;
  } cases[] = {
      {TRegionOp::And, 4, false, true, false},  {TRegionOp::Or, 28, true, true, true},
      {TRegionOp::Xor, 24, true, false, true},  {TRegionOp::Diff, 12, true, false, false},
      {TRegionOp::Copy, 16, true, true, false},
  };
  for (const Case& c : cases) {
    TRegion r = TRegion::Combine(a, b, c.op);
    SCOPED_TRACE(static_cast<int>(c.op));
    EXPECT_EQ(PixelsOf(r).size(), std::size_t(c.pixels));
    EXPECT_EQ(r.Contains({1, 1}), c.at11);
    EXPECT_EQ(r.Contains({3, 3}), c.at33);
    EXPECT_EQ(r.Contains({5, 5}), c.at55);
    for (const TRect& rc : r.Rects()) EXPECT_FALSE(rc.IsEmpty());
  }
  // The same pixels reached two ways give equal regions: two halves joined are the whole.
  TRegion halves = TRegion::Combine(TRegion(TRect{0, 0, 2, 4}), TRegion(TRect{2, 0, 4, 4}), TRegionOp::Or);
  EXPECT_EQ(halves, a);
  // Counted separately because a pixel comparison could not tell one rectangle from two adjoining
  // ones.
  EXPECT_EQ(halves.Rects().size(), 1u);
  EXPECT_TRUE(TRegion::Combine(a, a, TRegionOp::Diff).IsEmpty());
  EXPECT_EQ(TRegion::Combine(a, b, TRegionOp::Or).Bounds(), (TRect{0, 0, 6, 6}));
}

TEST(Region, PolygonsHoldThePixelsWhoseCentresLieInside) {
  // A square polygon holds the same pixels as the rectangle with exclusive edges.
  TRegion square = TRegion::FromPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, TFillMode::Alternate);
  EXPECT_EQ(square, TRegion(TRect{0, 0, 10, 10}));
  // A right triangle: the centres on its diagonal (its right edge) are outside.
  TRegion tri = TRegion::FromPolygon({{0, 0}, {0, 4}, {4, 4}}, TFillMode::Alternate);
  // In row y the centre height is y + 0.5 and the diagonal crosses at x = y + 0.5, so only pixels
  // with x < y are in: none in row 0, three in row 3.
  EXPECT_EQ(PixelsOf(tri), (std::set<std::pair<int, int>>{{0, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}, {2, 3}}));
  // Two overlapping squares drawn as one polygon path: alternate leaves the overlap out,
  // winding keeps it.
  std::vector<TPoint> twice = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {2, 2}, {6, 2}, {6, 6}, {2, 6}};
  // The second argument gives the number of points in each polygon, so the eight points split into
  // two squares. Both run the same way round, so the overlap has winding number 2, which is
  // non-zero, but is crossed an even number of times.
  TRegion alt = TRegion::FromPolyPolygon(twice, {4, 4}, TFillMode::Alternate);
  TRegion wind = TRegion::FromPolyPolygon(twice, {4, 4}, TFillMode::Winding);
  EXPECT_FALSE(alt.Contains({3, 3}));
  EXPECT_TRUE(wind.Contains({3, 3}));
  EXPECT_EQ(PixelsOf(wind).size(), 28u);
  // Degenerate input gives nothing and wild coordinates do not hang.
  EXPECT_TRUE(TRegion::FromPolygon({{0, 0}, {5, 5}}, TFillMode::Alternate).IsEmpty());
  // The counts do not match the single point: 7 asks for more than there are and -1 is negative.
  // The result must be empty.
  EXPECT_TRUE(TRegion::FromPolyPolygon({{0, 0}}, {7, -1}, TFillMode::Alternate).IsEmpty());
  // The height of 4,000,000,000 does not fit a signed 32-bit int, so the region has to be limited
  // to at most 2 << 20 = 2,097,152 rows.
  TRegion huge = TRegion::FromPolygon({{0, -2000000000}, {1, 2000000000}, {-1, 2000000000}}, TFillMode::Winding);
  EXPECT_LE(huge.Bounds().Height(), 2 << 20);
}

TEST(Lines, LeaveOutTheLastPoint) {
  struct Case {
    TPoint a, b;
    std::vector<TPoint> pixels;
  } cases[] = {
      {{0, 0}, {3, 0}, {{0, 0}, {1, 0}, {2, 0}}},
      {{2, 5}, {2, 2}, {{2, 5}, {2, 4}, {2, 3}}},
      {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
      {{0, 0}, {4, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},
      {{1, 1}, {1, 1}, {}},
  };
  for (const Case& c : cases) {
    std::vector<TPoint> out;
    // In the line from 0,0 to 4,2 the exact heights at x = 1 and x = 3 are 0.5 and 1.5; both
    // halves go to the larger y, giving 1 and 2. A line of no length has only its last point, so
    // it yields nothing.
    LinePixels(c.a, c.b, out);
    EXPECT_EQ(out, c.pixels) << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
  }
}

TEST(Canvas, ClipAndStateFollowTheDeviceRules) {
  TRecordingCanvas canvas(100, 50);
  EXPECT_EQ(canvas.ClipBox(), (TRect{0, 0, 100, 50}));
  canvas.SetOrigin({10, 5});
  canvas.IntersectClipRect({0, 0, 20, 20});  // logical: device 10,5 .. 30,25
  TRegion clip;
  ASSERT_TRUE(canvas.GetClipRgn(clip));
  EXPECT_EQ(clip, TRegion(TRect{10, 5, 30, 25}));
  // The same clip as above, but reported in logical coordinates, with the origin 10,5 taken off
  // again.
  EXPECT_EQ(canvas.ClipBox(), (TRect{0, 0, 20, 20}));
  int depth = canvas.Save();
  // Logical 0,0 to 20,10 is device 10,5 to 30,15, which leaves the lower half of the clip.
  canvas.ExcludeClipRect({0, 0, 20, 10});
  canvas.SetPen({TPenStyle::Dot, 1, RGB(255, 0, 0)});
  canvas.FillSolidRect({1, 2, 3, 4}, RGB(0, 0, 255));
  // The rectangle is recorded unclipped: device rows 7 and 8 lie above the remaining clip, which
  // starts at row 15, yet the call is kept whole with the clip beside it.
  EXPECT_EQ(canvas.Calls.back().Rect, (TRect{11, 7, 13, 9}));
  EXPECT_EQ(canvas.Calls.back().Clip, TRegion(TRect{10, 15, 30, 25}));
  canvas.Restore(depth);
  ASSERT_TRUE(canvas.GetClipRgn(clip));
  EXPECT_EQ(clip, TRegion(TRect{10, 5, 30, 25}));
  // Restoring brings back the pen as well as the clip.
  EXPECT_EQ(canvas.Pen().Style, TPenStyle::Solid);
  canvas.Restore(7);  // never saved: nothing
  canvas.SelectClipRgn(nullptr);
  EXPECT_FALSE(canvas.GetClipRgn(clip));
  // Without a clip region, excluding works from the whole canvas.
  canvas.SetOrigin({0, 0});
  canvas.ExcludeClipRect({0, 0, 100, 25});
  EXPECT_EQ(canvas.ClipBox(), (TRect{0, 25, 100, 50}));
}

TEST(Canvas, RecordsTextWithItsAdvancesAndFont) {
  TFakeFontBackend fonts;
  TLogFont lf;
  lf.Height = -20;
  lf.FaceName = "Arial";
  auto font = fonts.CreateFont(lf);
  TRecordingCanvas canvas(200, 100);
  canvas.TextOut(5, 5, u"none");  // no font: recorded without advances of a font
  EXPECT_EQ(canvas.Calls.back().Advances, (std::vector<int>{0, 0, 0, 0}));
  canvas.SelectFont(*font);
  EXPECT_EQ(canvas.TextExtent(u"abc"), (TSize{30, font->Metrics().Height}));
  canvas.SetTextAlign(TA_BASELINE | TA_RIGHT);
  canvas.SetBkMode(TBkMode::Transparent);
  // One advance for each UTF-16 unit, not each character: the emoji is a surrogate pair and takes
  // two entries, 8 and 0.
  int dx[] = {7, 8, 0};
  canvas.ExtTextOut(100, 40, 0, nullptr, u"a\U0001F600", dx);
  const TCanvasCall& c = canvas.Calls.back();
  EXPECT_EQ(c.Kind, TCanvasCallKind::Text);
  EXPECT_EQ(c.Advances, (std::vector<int>{7, 8, 0}));
  // The advances add up to 15, so right-aligned text at 100 starts at 85; the baseline at 40 puts
  // the top one ascent above it and the bottom one descent below.
  EXPECT_EQ(c.Rect, (TRect{85, 40 - font->Metrics().Ascent, 100, 40 + font->Metrics().Descent}));
  EXPECT_EQ(TRecordingCanvas::Describe(c), "text 100,40 \"a\\uD83D\\uDE00\" adv=7,8,0 font=Arial/-20 color=000000");
  // The font's own advances.
  canvas.TextOut(0, 0, u"ab");
  EXPECT_EQ(canvas.Calls.back().Advances, (std::vector<int>{10, 10}));
}

TEST(Canvas, MemoryCanvasesAreRecordingUntilABackendIsSetAndStayBounded) {
  auto m = CreateMemoryCanvas(30, 20);
  ASSERT_NE(dynamic_cast<TRecordingCanvas*>(m.get()), nullptr);
  EXPECT_EQ(m->Width(), 30);
  EXPECT_EQ(ClampCanvasSize(-5, 100000), (TSize{0, kMaxCanvasSide}));
  // 256 million pixels are too many in area, and the answer is an empty canvas, not a smaller one.
  EXPECT_EQ(ClampCanvasSize(16000, 16000), (TSize{0, 0}));
  auto big = CreateMemoryCanvas(1 << 30, 1 << 30);
  EXPECT_EQ(big->Width(), 0);
  auto other = m->CreateCompatible(4, 4);
  TRecordingCanvas& target = dynamic_cast<TRecordingCanvas&>(*m);
  target.BitBlt(1, 2, 4, 4, *other, 0, 0, TRop::SrcInvert);
  EXPECT_EQ(target.Calls.back().SourceId, dynamic_cast<TRecordingCanvas&>(*other).Id());
  // The dump prints edges, not sizes: a 4 by 4 copy to 1,2 ends at 5,6.
  EXPECT_EQ(target.Dump(), "bitblt 1,2,5,6 from 0,0,4,4 srcinvert\n");
}

TEST(SystemColors, FixedTableUntilAProviderIsSet) {
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(10, 36, 106));
  EXPECT_EQ(GetSysColor(-1), 0u);
  // The count is one past the last valid index, so it gets 0 just as a negative index does.
  EXPECT_EQ(GetSysColor(kSysColorCount), 0u);
  struct TRed : ISystemColors {
    TColorRef Color(int) const override { return RGB(255, 0, 0); }
  } red;
  {
    // The provider is in place only until the inner block ends; it is declared outside the block
    // so that it outlives its registration.
    TScopedService<ISystemColors> redScope(SystemColorsSlot, red);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 0, 0));
  }
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
}

}  // namespace
