#include "foundation/Drawing.h"

#include <limits>

#include <gtest/gtest.h>

#include "platform/CanvasRecorder.h"
#include "platform/FakeFonts.h"
#include "platform/qt/QtCanvas.h"

using namespace platform;

namespace {

// Rows of the canvas: '#' black, '.' white, 'r' red, 'b' blue, 's' button shadow, 'h' button
// highlight (white in the fixed table, so '.'), '?' anything else.
std::string Art(const TCanvas& c) {
  std::string s;
  for (int y = 0; y < c.Height(); ++y) {
    for (int x = 0; x < c.Width(); ++x) {
      TColorRef p = c.GetPixel(x, y);
      s += p == 0 ? '#' : p == 0xFFFFFF ? '.' : p == RGB(255, 0, 0) ? 'r' : p == RGB(0, 0, 255) ? 'b'
           : p == GetSysColor(COLOR_BTNSHADOW) ? 's' : '?';
    }
    s += '\n';
  }
  return s;
}

std::string Row(const TCanvas& c, int y) {
  std::string s;
  for (int x = 0; x < c.Width(); ++x) s += c.GetPixel(x, y) == 0 ? '#' : '.';
  return s;
}

TEST(Drawing, ClipRectAndRegions) {
  struct Case {
    TRect r, bounds;
    bool result;
    TRect after;
  } cases[] = {
      {{0, 0, 10, 10}, {2, 3, 8, 7}, true, {2, 3, 8, 7}},
      {{-20, 50, -5, 60}, {0, 0, 10, 10}, false, {0, 50, -5, 60}},  // wholly left: Top, Bottom kept
      {{0, 20, 10, 30}, {0, 0, 10, 10}, false, {0, 20, 10, 10}},
      {{5, 5, 6, 6}, {0, 0, 10, 10}, true, {5, 5, 6, 6}},
  };
  for (const Case& c : cases) {
    TRect r = c.r;
    EXPECT_EQ(ClipRect(r, c.bounds), c.result);
    EXPECT_EQ(r, c.after);
  }
  TRegion region(TRect{0, 0, 10, 10});
  ExcludeRectFromRegion({0, 0, 5, 10}, region);
  EXPECT_EQ(region, TRegion(TRect{5, 0, 10, 10}));
  EXPECT_TRUE(PointsEqual({1, 2}, {1, 2}));
  EXPECT_FALSE(PointsEqual({1, 2}, {2, 1}));
}

TEST(Drawing, PixelPatternsDrawWholePeriods) {
  TQtCanvas c(12, 5);
  DrawDottedLineH(c, 1, 6, 0, 0);
  DrawDottedLineH(c, 9, 9, 0, 0);  // one pixel
  DrawSparseDottedLineH(c, 0, 7, 1, 0);
  DrawTwoColorPatternLineH(c, 2, 2, 2, RGB(255, 0, 0), 0);  // one period: five pixels
  DrawTwoColorPatternLineH(c, 7, 8, 3, 0, RGB(0, 0, 255));  // passes the end by up to 4
  EXPECT_EQ(Art(c),
            ".#.#.#...#..\n"
            "#..#..#.....\n"
            "..r#r##.....\n"
            ".......#b#bb\n"
            "............\n");
  TQtCanvas v(2, 12);
  v.FillSolidRect({0, 0, 2, 12}, RGB(0, 0, 255));
  DrawTwoColorPatternLineV(v, 0, 1, 6, 0, RGB(255, 0, 0));
  DrawDotPatternLineV(v, 1, 0, 5, 0);  // pixels 1, 3, 4 of each period untouched
  EXPECT_EQ(Art(v), "b#\n#b\nr#\n#b\nrb\nr#\n#b\nr#\n#b\nrb\nrb\nbb\n");
}

TEST(Drawing, PixelPatternsFarLongerThanTheCanvasPaintOnlyItsPixels) {
  // In the same phase as a short line, and no more pixels than the canvas is wide.
  TQtCanvas near(12, 2), far(12, 2);
  DrawTwoColorPatternLineH(near, -3, 20, 0, RGB(255, 0, 0), 0);
  DrawTwoColorPatternLineH(far, -3 - 5 * 400000000, 2000000000, 0, RGB(255, 0, 0), 0);
  DrawTwoColorPatternLineV(near, 1, -3, 20, 0, RGB(255, 0, 0));
  DrawTwoColorPatternLineV(far, 1, -3 - 5 * 400000000, 2000000000, 0, RGB(255, 0, 0));
  EXPECT_EQ(Art(far), Art(near));
  TRecordingCanvas rec(50, 10);
  DrawDottedLineH(rec, std::numeric_limits<int>::min(), std::numeric_limits<int>::max() - 2, 5, 0);
  DrawDotPatternLineV(rec, 3, -2000000000, 2000000000, 0);
  DrawSparseDottedLineH(rec, 0, 2000000000, 20, 0);  // a row the canvas does not show
  EXPECT_LE(rec.Calls.size(), 40u);
  // A clip that leaves nothing of the canvas paints nothing, however long the line.
  rec.Calls.clear();
  rec.IntersectClipRect({60, 0, 70, 10});
  DrawTwoColorPatternLineH(rec, -2000000000, 2000000000, 5, 0, RGB(255, 0, 0));
  DrawDotPatternLineV(rec, 65, -2000000000, 2000000000, 0);
  EXPECT_EQ(rec.Calls.size(), 0u);
}

TEST(Drawing, WaveUnderlinePointsAndClip) {
  TRecordingCanvas rec(100, 100);
  DrawWavyLine(rec, 0, 12, 50, 0, 6, 1, 1, RGB(255, 0, 0));
  ASSERT_EQ(rec.Calls.size(), 1u);
  const TCanvasCall& call = rec.Calls[0];
  EXPECT_EQ(call.Points, (std::vector<TPoint>{{0, 51}, {3, 49}, {6, 51}, {9, 49}, {12, 51}, {15, 49}, {18, 51}}));
  EXPECT_EQ(call.Pen, (TPen{TPenStyle::Solid, 1, RGB(255, 0, 0)}));
  EXPECT_EQ(call.Clip, TRegion(TRect{0, 50 - 2 - 1 - 1, 12, 50 + 2 + 1 + 2}));
  TRegion after;
  EXPECT_FALSE(rec.GetClipRgn(after));  // the clip is restored to none
  // A thick wave: each turn becomes a flat run moved towards the base line.
  rec.Calls.clear();
  DrawWavyLine(rec, 10, 20, 50, 0, 10, 4, 4, 0);
  EXPECT_EQ(rec.Calls[0].Points, (std::vector<TPoint>{{9, 52}, {13, 52}, {14, 48}, {18, 48}, {19, 52}, {23, 52},
                                                      {24, 48}, {28, 48}, {29, 52}, {33, 52}}));
  // A wave far longer than the canvas walks only the part that can be painted.
  rec.Calls.clear();
  DrawWavyLine(rec, -2000000000, 2000000000, 50, 0, 6, 1, 1, 0);
  ASSERT_EQ(rec.Calls.size(), 1u);
  EXPECT_LT(rec.Calls[0].Points.size(), 100u);
  EXPECT_EQ(rec.Calls[0].Points[5].x % 3, 0);
  // Periods that would never advance or divide by zero count as 2.
  for (int period : {0, 1, -3}) {
    rec.Calls.clear();
    DrawWavyLine(rec, 0, 4, 10, 0, period, 1, 1, 0);
    EXPECT_EQ(rec.Calls[0].Points.size(), 7u) << period;
  }
  // On pixels the part right of x2 is clipped away and an existing clip stays in force.
  TQtCanvas c(20, 8);
  TRegion clip(TRect{0, 0, 20, 8});
  c.SelectClipRgn(&clip);
  DrawWavyLine(c, 0, 12, 4, 0, 6, 1, 1, 0);
  for (int x = 12; x < 20; ++x)
    for (int y = 0; y < 8; ++y) EXPECT_EQ(c.GetPixel(x, y), 0xFFFFFFu) << x << "," << y;
  EXPECT_EQ(c.GetPixel(0, 5), 0u);
  EXPECT_EQ(c.GetPixel(3, 3), 0u);
  ASSERT_TRUE(c.GetClipRgn(after));
  EXPECT_EQ(after, clip);
  EXPECT_GE(SharedPointBuffer().Size(), 253440);
}

TEST(Drawing, DashedFrameCarriesThePhaseRoundTheCorners) {
  TQtCanvas c(10, 10);
  DrawDashedFrame(c, 1, 1, 9, 9, TBrush::SolidColor(0));
  EXPECT_EQ(Art(c),
            "..........\n"
            ".####.....\n"
            ".#......#.\n"
            ".#......#.\n"
            ".#......#.\n"
            ".#......#.\n"
            "..........\n"
            "..........\n"
            "...####...\n"
            "..........\n");
  // The dashes of the right edge start at Top + 1 (the carry from the top edge), those of
  // the bottom edge run leftwards from the corner's phase.
  // Coordinates are clamped at 0: a frame reaching past the origin still draws.
  TQtCanvas d(6, 3);
  DrawDashedFrame(d, -2, 0, 6, 3, TBrush::SolidColor(0));
  EXPECT_EQ(Row(d, 0), "##....");
}

TEST(Drawing, EtchedLinesAndThreeDimensionalFrames) {
  TQtCanvas c(6, 5);
  c.FillSolidRect({0, 0, 6, 5}, RGB(0, 0, 255));
  DrawEtchedLine(c, 1, 5, 0);
  DrawFrame3D(c, {0, 2, 4, 5}, 0, RGB(255, 0, 0));
  EXPECT_EQ(Art(c),
            "bssssb\n"
            "b....b\n"
            "###rbb\n"
            "#bbrbb\n"
            "#rrrbb\n");
  EXPECT_EQ(c.Pen(), TPen{});
}

TEST(Drawing, UnderlineSamplesOfEveryKind) {
  struct Case {
    int kind;
    std::vector<std::pair<int, std::string>> rows;  // rows with ink in a 24 x 9 sample
  } cases[] = {
      {1, {{4, "########################"}}},
      {6, {{3, "########################"}, {4, "########################"}}},
      {3, {{3, "########################"}, {5, "########################"}}},
      {4, {{4, "##..##..##..##..##..##.."}}},
      {20, {{4, "##..##..##..##..##..##.."}, {5, "##..##..##..##..##..##.."}}},
      {7, {{4, "########....########...."}}},
      {23, {{4, "########....########...."}, {5, "########....########...."}}},
      {9, {{4, "########..##..########.."}}},
      {10, {{4, "########..##..##..######"}}},
      {26, {{4, "########..##..##..######"}, {5, "########..##..##..######"}}},
      {39, {{4, "############........####"}}},
      {55, {{4, "############........####"}, {5, "############........####"}}},
      {5, {}},
      {8, {}},
      {12345, {}},
  };
  for (const Case& c : cases) {
    TQtCanvas canvas(24, 9);
    canvas.SetBrush(TBrush::SolidColor(0));
    DrawUnderlineSample(canvas, {0, 0, 24, 9}, c.kind, false);
    for (int y = 0; y < 9; ++y) {
      std::string want(24, '.');
      for (const auto& [row, text] : c.rows)
        if (row == y) want = text;
      EXPECT_EQ(Row(canvas, y), want) << "kind " << c.kind << " row " << y;
    }
  }
  // Waves in the brush colour around the middle row (and two rows off it for the double wave).
  TRecordingCanvas rec(40, 20);
  rec.SetBrush(TBrush::SolidColor(RGB(255, 0, 0)));
  for (int kind : {11, 27, 43}) DrawUnderlineSample(rec, {2, 0, 30, 20}, kind, false);
  ASSERT_EQ(rec.Calls.size(), 4u);
  EXPECT_EQ(rec.Calls[0].Pen, (TPen{TPenStyle::Solid, 1, RGB(255, 0, 0)}));
  EXPECT_EQ(rec.Calls[1].Pen.Width, 2);
  // Middle row 9; the phase L aligns the start to x = 2 - (2 + 2) mod 6.
  EXPECT_EQ(rec.Calls[0].Points[0], (TPoint{-2, 10}));
  EXPECT_EQ(rec.Calls[2].Points[0].y, 9 - 2 + 1);
  EXPECT_EQ(rec.Calls[3].Points[0].y, 9 + 2 + 1);
  // The two texts: transparent, centred vertically, horizontally only when asked.
  TFakeFontBackend fonts;
  TLogFont lf;
  lf.Height = -10;
  auto font = fonts.CreateFont(lf);
  rec.Calls.clear();
  rec.SelectFont(*font);
  DrawUnderlineSample(rec, {0, 0, 100, 30}, 0, true);
  DrawUnderlineSample(rec, {0, 0, 100, 30}, 2, false);
  int h = font->Metrics().Height;
  EXPECT_EQ(rec.Calls[0].Text, u"(None)");
  EXPECT_EQ(rec.Calls[0].Points[0], (TPoint{(100 - 30) / 2, (30 - h) / 2}));
  EXPECT_EQ(rec.Calls[0].BkMode, TBkMode::Transparent);
  EXPECT_EQ(rec.Calls[1].Text, u"Words only");
  EXPECT_EQ(rec.Calls[1].Points[0].x, 0);
  EXPECT_EQ(rec.Brush().Style, TBrushStyle::Solid);
}

TEST(Drawing, ColorsOnABackground) {
  struct Case {
    TColorRef color, background, result;
  } cases[] = {
      {RGB(12, 200, 77), RGB(255, 255, 255), RGB(12, 200, 77)},
      {RGB(0, 0, 0), RGB(0, 0, 0), RGB(255, 255, 255)},
      {RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 0)},
      // Blue on light grey: what green and red cannot lose is taken off blue in a second pass.
      {RGB(0, 0, 255), RGB(200, 200, 200), RGB(0, 0, 90)},
      // Red on a dark blue: the dark rules with the 250 % stretch below 32.
      {RGB(255, 0, 0), RGB(0, 0, 64), RGB(0, 255, 255)},
      {RGB(100, 100, 100), RGB(40, 40, 40), RGB(195, 195, 195)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AdjustColorToBackground(c.color, c.background), c.result) << std::hex << c.color << " on " << c.background;
}

}  // namespace
