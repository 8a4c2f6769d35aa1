/*
 * Draws small scenes on TQtCanvas surfaces and compares the pixels with an exact expected picture.
 * Several tests turn the image into rows of characters with Art, so a mismatch prints as a
 * readable drawing; the text test gathers inked columns and rows instead, since glyph shapes
 * depend on the font. The expected pictures count on a new canvas being white with a solid black
 * pen. The text and palette tests create the Qt application before they touch fonts or colours.
 */
#include "platform/qt/QtCanvas.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>

#include "platform/CanvasRecorder.h"
#include "platform/qt/QtFonts.h"
#include "tests/support/QtTestSupport.h"

using namespace platform;

namespace {

void EnsureGuiApplication() { testsupport::EnsureQtApplication(); }

// The image as rows of characters: '#' black, '.' white, 'r' pure red, '?' anything else.
std::string Art(const QImage& img) {
  std::string s;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      // The mask drops the alpha byte, so opaque black (0xFF000000) compares equal to 0. A QRgb
      // keeps red in the high colour byte, hence 0xFF0000 for red.
      QRgb p = img.pixel(x, y) & 0xFFFFFF;
      s += p == 0 ? '#' : p == 0xFFFFFF ? '.' : p == 0xFF0000 ? 'r' : '?';
    }
    s += '\n';
  }
  return s;
}

// A canvas with something on it that every operation below changes.
void Scribble(TQtCanvas& c) {
  // Neighbouring pixels get different colours, so a pixel restored with the wrong value shows up
  // in the comparison.
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x) c.SetPixel(x, y, RGB(x * 13, y * 17, (x * y) & 0xFF));
}

TEST(QtCanvas, RectanglesExcludeTheirRightAndBottomEdges) {
  TQtCanvas c(7, 6);
  // Covers columns 1 to 3 and rows 1 to 2. The frame drawn next covers columns 3 to 6 and rows 2
  // to 5, one pixel thick, and replaces the black at (3,2).
  c.FillSolidRect({1, 1, 4, 3}, 0);
  c.FrameRect({3, 2, 7, 6}, TBrush::SolidColor(RGB(255, 0, 0)));
  EXPECT_EQ(Art(c.Image()),
            ".......\n"
            ".###...\n"
            ".##rrrr\n"
            "...r..r\n"
            "...r..r\n"
            "...rrrr\n");
  // Rectangle: pen outline with the brush inside; with the null pen one pixel smaller.
  TQtCanvas r(6, 4);
  r.SetBrush(TBrush::SolidColor(RGB(255, 0, 0)));
  r.Rectangle({0, 0, 4, 4});
  // Without a pen, {4,0,6,3} fills only column 4, rows 0 and 1: the right and bottom edges are
  // left out once as rectangle bounds and once more for the absent outline.
  r.SetPen({TPenStyle::Null, 1, 0});
  r.Rectangle({4, 0, 6, 3});
  EXPECT_EQ(Art(r.Image()),
            "####r.\n"
            "#rr#r.\n"
            "#rr#..\n"
            "####..\n");
  // Empty and inverted rectangles paint nothing.
  TQtCanvas e(3, 3);
  e.FillSolidRect({2, 2, 1, 1}, 0);
  e.FillSolidRect({0, 0, 0, 3}, 0);
  EXPECT_EQ(Art(e.Image()), "...\n...\n...\n");
}

TEST(QtCanvas, LinesLeaveOutTheirLastPoint) {
  TQtCanvas c(6, 5);
  c.MoveTo(0, 0);
  // Paints x = 0 to 3. The corner (4,0) comes from the next line, which starts there and ends at
  // (4,2).
  c.LineTo(4, 0);
  c.LineTo(4, 3);  // the corner once, (4,3) not drawn
  c.MoveTo(0, 4);
  c.LineTo(0, 4);  // a line to its own start draws nothing
  c.SetPen({TPenStyle::Alternate, 1, RGB(255, 0, 0)});
  // The alternate pen paints every other pixel from the start: 0 and 2. Its end point (4,2) is
  // left out, so the black from the vertical line stays.
  c.Polyline({{0, 2}, {4, 2}});
  EXPECT_EQ(Art(c.Image()),
            "#####.\n"
            "....#.\n"
            "r.r.#.\n"
            "......\n"
            "......\n");
  // Polyline neither uses nor moves the current position, which is still where the last LineTo put
  // it.
  EXPECT_EQ(c.CurrentPos(), (TPoint{0, 4}));
  // An XOR polyline closed on itself inverts every pixel of its outline exactly once.
  TQtCanvas x(5, 5);
  x.SetMixMode(TMixMode::XorPen);
  x.SetPen({TPenStyle::Solid, 1, RGB(255, 255, 255)});
  // The counts split the seven points into a closed square of five and a separate line of two.
  // White XORed onto white gives black, and a corner hit twice would turn white again, so the
  // picture proves that each segment leaves its end to the next one. The short line paints (2,1)
  // and (2,2) but not (2,3).
  x.PolyPolyline({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {2, 1}, {2, 3}}, {5, 2});
  EXPECT_EQ(Art(x.Image()),
            "#####\n"
            "#.#.#\n"
            "#.#.#\n"
            "#...#\n"
            "#####\n");
}

TEST(QtCanvas, XorAndInversionTwiceLeaveTheSurfaceUnchanged) {
  TQtCanvas c(40, 30);
  Scribble(c);
  // copy() gives the snapshot pixels of its own, which later drawing on c can't reach.
  QImage before = c.Image().copy();
  auto other = c.CreateCompatible(10, 10);
  other->FillSolidRect({0, 0, 10, 10}, RGB(0x12, 0x34, 0x56));
  TRegion poly = TRegion::FromPolygon({{3, 3}, {30, 5}, {12, 25}}, TFillMode::Alternate);
  // Each step XORs its pixels with values that don't depend on what is already there, so a second
  // pass cancels the first even where the shapes overlap. A step that read the surface as its
  // source would break this; DstInvert names c as source but ignores it.
  auto once = [&] {
    c.SetMixMode(TMixMode::XorPen);
    c.SetPen({TPenStyle::Dot, 1, RGB(0xF0, 0x0F, 0x55)});
    c.Polyline({{1, 1}, {38, 20}, {5, 28}, {1, 1}});
    c.SetPen({TPenStyle::Solid, 3, RGB(0x0F, 0xF0, 0xAA)});
    c.Polyline({{2, 25}, {35, 3}});
    c.InvertRect({5, 5, 20, 12});
    c.InvertRgn(poly);
    c.DrawFocusRect({2, 2, 37, 27});
    c.BitBlt(25, 15, 10, 10, *other, 0, 0, TRop::SrcInvert);
    c.BitBlt(0, 0, 8, 8, c, 4, 4, TRop::DstInvert);
  };
  once();
  // Guards against a pass that draws nothing, which would satisfy the final comparison too.
  EXPECT_NE(c.Image(), before);
  once();
  EXPECT_EQ(c.Image(), before);
}

TEST(QtCanvas, ClipRegionsAndOriginBoundWhatIsPainted) {
  TQtCanvas c(6, 4);
  TRegion clip = TRegion::Combine(TRegion(TRect{0, 0, 2, 2}), TRegion(TRect{4, 2, 6, 4}), TRegionOp::Or);
  c.SelectClipRgn(&clip);
  // The rectangle is far larger than the canvas, so only the two 2x2 squares of the clip decide
  // what turns black.
  c.FillSolidRect({-100, -100, 100, 100}, 0);
  EXPECT_EQ(c.GetPixel(1, 1), 0u);
  // The pixel exists on the canvas, yet reading obeys the clip just as painting does.
  EXPECT_EQ(c.GetPixel(3, 1), CLR_INVALID);  // outside the clip
  EXPECT_EQ(c.GetPixel(6, 0), CLR_INVALID);  // outside the canvas
  c.SelectClipRgn(nullptr);
  c.SetOrigin({1, 1});
  // The clip is given in logical coordinates: with origin (1,1), {2,0,3,10} becomes device column
  // 3 from row 1 down. Row 0 therefore stays white in that column.
  c.IntersectClipRect({2, 0, 3, 10});  // device column 3
  c.FillSolidRect({0, 0, 10, 10}, RGB(255, 0, 0));
  EXPECT_EQ(Art(c.Image()),
            "##....\n"
            "##.r..\n"
            "...r##\n"
            "...r##\n");
}

TEST(QtCanvas, PatternBrushesAlignToTheDeviceOrigin) {
  TQtCanvas c(4, 2);
  c.SetOrigin({1, 0});
  // Logical x = -1 is device column 0, and the pattern starts there with its first colour. Aligned
  // to the logical origin instead, the rows would read ".#.#" and "#.#.".
  c.FillRect({-1, 0, 3, 2}, TBrush::Halftone(0, 0xFFFFFF));
  EXPECT_EQ(Art(c.Image()), "#.#.\n.#.#\n");
}

TEST(QtCanvas, StretchedBlitsPickTheNearestPixel) {
  TQtCanvas src(2, 2);
  src.SetPixel(0, 0, 0);
  src.SetPixel(1, 1, RGB(255, 0, 0));
  TQtCanvas dst(4, 4);
  // Each source pixel grows to a 2x2 block. Smoothing would mix colours at the block borders, and
  // Art would show them as '?'.
  dst.StretchBlt({0, 0, 4, 4}, src, {0, 0, 2, 2}, TRop::SrcCopy);
  EXPECT_EQ(Art(dst.Image()), "##..\n##..\n..rr\n..rr\n");
  // A blit from a canvas of another kind does nothing.
  TRecordingCanvas recording(4, 4);
  QImage before = dst.Image().copy();
  dst.BitBlt(0, 0, 4, 4, recording, 0, 0, TRop::SrcCopy);
  EXPECT_EQ(dst.Image(), before);
  // CreateMemoryCanvas gives Qt canvases while this scope lives. It is declared before mem, so mem
  // is destroyed first.
  TQtCanvasScope canvases;
  auto mem = CreateMemoryCanvas(3, 3);
  EXPECT_NE(dynamic_cast<TQtCanvas*>(mem.get()), nullptr);
  EXPECT_EQ(mem->GetPixel(2, 2), RGB(255, 255, 255));
}

// Columns of a canvas that hold ink (anything not white).
std::vector<int> InkColumns(const QImage& img) {
  std::vector<int> cols;
  for (int x = 0; x < img.width(); ++x)
    for (int y = 0; y < img.height(); ++y)
      if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
        // One inked pixel settles the column, so each column is listed once and in rising order,
        // as the index-by-index comparison below needs.
        cols.push_back(x);
        break;
      }
  return cols;
}

TEST(QtCanvas, TextIsDrawnAtTheAdvancesGiven) {
  EnsureGuiApplication();
  TQtFontBackend fonts;
  TLogFont lf;
  // A negative height asks for the em size, here 24 pixels, and not for the height of the whole
  // cell.
  lf.Height = -24;
  lf.FaceName = "Liberation Sans";
  auto font = fonts.CreateFont(lf);
  ASSERT_NE(font, nullptr);
  auto draw = [&](int second) {
    auto c = std::make_unique<TQtCanvas>(120, 40);
    c->SelectFont(*font);
    c->SetBkMode(TBkMode::Transparent);
    c->SetTextColor(RGB(255, 0, 0));
    // The first advance places the second glyph, at x = 10 + second. The last advance has no glyph
    // after it.
    int dx[] = {second, 0};
    c->ExtTextOut(10, 5, 0, nullptr, u"ll", dx);
    return c;
  };
  auto near = draw(20), far = draw(50);
  std::vector<int> a = InkColumns(near->Image()), b = InkColumns(far->Image());
  ASSERT_FALSE(a.empty());
  EXPECT_GE(a.front(), 10);
  // The first glyph is where it was; the second moved by exactly the change of advance.
  std::vector<int> firstA, secondA, firstB, secondB;
  // The second glyph's cell starts at 30 on the near canvas and at 60 on the far one, so these
  // limits part the two glyphs' columns.
  for (int x : a) (x < 10 + 20 ? firstA : secondA).push_back(x);
  for (int x : b) (x < 10 + 50 ? firstB : secondB).push_back(x);
  EXPECT_EQ(firstA, firstB);
  ASSERT_EQ(secondA.size(), secondB.size());
  for (std::size_t i = 0; i < secondA.size(); ++i) EXPECT_EQ(secondB[i], secondA[i] + 30);
  // Ink is in the text colour; the glyphs lie within the font's cell below y.
  TTextMetrics tm = font->Metrics();
  // Both start values lie outside the 40 rows, so the first inked pixel replaces them.
  int inkTop = 1000, inkBottom = -1;
  bool red = false;
  const QImage& img = near->Image();
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
        inkTop = std::min(inkTop, y);
        inkBottom = std::max(inkBottom, y);
        // One pure red pixel is enough, as smoothed glyph edges may be blended with the
        // background.
        red = red || (img.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
      }
  EXPECT_TRUE(red);
  EXPECT_GE(inkTop, 5);
  EXPECT_LE(inkBottom, 5 + tm.Ascent);
  // An opaque background fills the cell: the advances wide, the font's height tall.
  TQtCanvas o(60, 40);
  o.SelectFont(*font);
  o.SetBkColor(0);
  o.SetTextColor(0);
  int dx[] = {10, 10};
  // Two advances of 10 from x = 3 fill columns 3 to 22, and the rows run from 2 to 2 + Height - 1.
  // Text and background are both black, so the dots can't disturb the corner pixels.
  o.ExtTextOut(3, 2, 0, nullptr, u"..", dx);
  EXPECT_EQ(o.GetPixel(3, 2), 0u);
  EXPECT_EQ(o.GetPixel(22, 2 + tm.Height - 1), 0u);
  EXPECT_EQ(o.GetPixel(23, 2), RGB(255, 255, 255));
  EXPECT_EQ(o.GetPixel(3, 2 + tm.Height), RGB(255, 255, 255));
}

TEST(QtCanvas, SystemColorsFromThePalette) {
  EnsureGuiApplication();
  {
    // The palette-backed colours serve GetSysColor only inside this block.
    TScopedService<ISystemColors> colors(SystemColorsSlot, QtSystemColors());
    QPalette p = QGuiApplication::palette();
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), ColorRefOf(p.color(QPalette::Base).rgb()));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHTTEXT), ColorRefOf(p.color(QPalette::HighlightedText).rgb()));
  }
  // The three colour bytes differ, so a round trip that mixed up two channels would be noticed.
  EXPECT_EQ(ColorRefOf(QRgbOf(0x00563412)), 0x00563412u);
}

}  // namespace
