/*
 * Paints a small page picture into a dialog rectangle. ThumbnailGeometry turns the rectangle and
 * the page setup into one scale and one or two page rectangles; DrawPageThumbnail then paints
 * shadow, page, text blocks and page number in that order on an off-screen canvas and copies it to
 * the target in one step. Until that copy, coordinates count from the rectangle's own corner.
 * Lengths in twips go through Px with the geometry's scale, which is nonzero once Drawn is set.
 */
#include "document/PageThumbnail.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "foundation/Colors.h"

namespace {

// Rounds to the nearest pixel: 1000 twips at 158.4 twips per pixel are 6.31, so 6. The scale must
// not be 0.
int Px(double twips, double scale) { return static_cast<int>(std::lround(twips / scale)); }

TColorRef PageColor() { return ActiveSchemeColor(csPageBackground); }

// Grey text lines one pixel high on every second row; every third line 6 pixels shorter.
void DrawTextLines(platform::TCanvas& canvas, const TRect& block) {
  int line = 0;
  for (int y = block.top; y < block.bottom; y += 2, ++line) {
    // In a block 6 pixels wide or less the short line shrinks to nothing and is skipped.
    const int right = line % 3 == 2 ? std::max(block.left, block.right - 6) : block.right;
    if (right > block.left) canvas.FillSolidRect(TRect{block.left, y, right, y + 1}, ThumbnailTextColor);
  }
}

// Column extents count from the left edge of the text and are cut to the block, so columns wider
// than the text stay inside it.
void DrawColumns(platform::TCanvas& canvas, const TRect& block, const TPageSetup& setup, const TSectionFormat& format,
                 double scale, int textLeft) {
  const std::int32_t count = std::clamp<std::int32_t>(format.ColumnCount, 1, MaxColumns);
  if (count == 1) {
    DrawTextLines(canvas, block);
    return;
  }
  for (std::int32_t c = 0; c < count; ++c) {
    TColumnExtent extent;
    GetColumnExtent(format, setup, c, extent);
    const int left = std::max(block.left, textLeft + Px(extent.X, scale));
    const int right = std::min(block.right, textLeft + Px(static_cast<double>(extent.X) + extent.Width, scale));
    if (right > left) DrawTextLines(canvas, TRect{left, block.top, right, block.bottom});
    if (format.LineBetweenColumns != 0 && c + 1 < count) {
      // The separator stands in the middle of the gap: X 0, width 4000 and space 700 give 4350
      // twips, pixel 87 at 50 twips per pixel.
      const int x = textLeft + Px(extent.X + extent.Width + extent.SpaceAfter / 2.0, scale);
      if (x >= block.left && x < block.right) canvas.FillSolidRect(TRect{x, block.top, x + 1, block.bottom}, ThumbnailTextColor);
    }
  }
}

}  // namespace

TThumbnailGeometry ThumbnailGeometry(const TRect& rect, const TPageSetup& setup, bool mirror) {
  TThumbnailGeometry g;
  const int m = mirror ? 1 : 0;
  const int availW = rect.Width() - 10 * m - 25;
  const int availH = rect.Height() - 25;
  // A rectangle too small for the margins of the picture, or a page without size, shows
  // only the background (no division by zero or by a negative width).
  if (availW <= 0 || availH <= 0 || setup.PageWidth <= 0 || setup.PageHeight <= 0) return g;
  // The larger ratio wins, so the picture fits both ways. A 125 by 125 rectangle leaves 100 by
  // 100; a page of 12240 by 15840 then needs 122.4 or 158.4, and 158.4 makes it 77 by 100 pixels
  // at (24, 12).
  g.TwipsPerPixel = std::max(static_cast<double>(setup.PageWidth) * (1 + m) / availW,
                             static_cast<double>(setup.PageHeight) / availH);
  const int pw = std::max(1, Px(setup.PageWidth, g.TwipsPerPixel));
  const int ph = std::max(1, Px(setup.PageHeight, g.TwipsPerPixel));
  const int total = pw * (1 + m) + 10 * m;
  const int x0 = (rect.Width() - total) / 2, y0 = (rect.Height() - ph) / 2;
  g.PageCount = 1 + m;
  g.Pages[0] = TRect{x0, y0, x0 + pw, y0 + ph};
  if (mirror) g.Pages[1] = TRect{x0 + pw + 10, y0, x0 + 2 * pw + 10, y0 + ph};
  g.Drawn = true;
  return g;
}

void DrawPageThumbnail(platform::TCanvas& canvas, const TRect& rect, const TPageSetup& setup, std::uint8_t flags,
                       std::uint8_t applyTo, const TPageNumberSettings* numbers, const TSectionFormat* format) {
  const int w = rect.Width(), h = rect.Height();
  if (w <= 0 || h <= 0) return;
  std::unique_ptr<platform::TCanvas> off = canvas.CreateCompatible(w, h);
  off->FillRect(TRect{0, 0, w, h}, canvas.Brush());
  // With a section format the picture stays a single page, even when the margins are mirrored.
  const bool mirror = setup.MirrorMargins != 0 && format == nullptr;
  const TThumbnailGeometry g = ThumbnailGeometry(rect, setup, mirror);
  const int blocks = applyTo == atNone || applyTo == atWholeDocument ? 1 : applyTo == atThisPointForward ? 2 : 3;
  // Of two blocks this is the lower one, of three the middle one; it matters only when format is
  // given.
  const int affected = blocks == 1 ? 0 : 1;  // the block the setting applies to
  for (int k = 0; g.Drawn && k < g.PageCount; ++k) {
    const TRect page = g.Pages[k];
    const double s = g.TwipsPerPixel;
    if ((flags & ptFrame) != 0) {
      off->FillSolidRect(TRect{page.right + 1, page.top + 4, page.right + 5, page.bottom + 5}, ThumbnailShadowColor);
      off->FillSolidRect(TRect{page.left + 4, page.bottom + 1, page.right + 5, page.bottom + 5}, ThumbnailShadowColor);
    }
    off->FillSolidRect(page, PageColor());
    if ((flags & ptFrame) != 0)
      off->FrameRect(TRect{page.left - 1, page.top - 1, page.right + 1, page.bottom + 1},
                     platform::TBrush::SolidColor(ThumbnailFrameColor));
    // The facing page has the left and right margins exchanged.
    const std::int32_t marginLeft = k == 0 ? setup.MarginLeft : setup.MarginRight;
    const std::int32_t marginRight = k == 0 ? setup.MarginRight : setup.MarginLeft;
    const TRect text{page.left + Px(std::max(marginLeft, 0), s), page.top + Px(std::max(setup.MarginTop, 0), s),
                     page.right - Px(std::max(marginRight, 0), s), page.bottom - Px(std::max(setup.MarginBottom, 0), s)};
    if (!text.IsEmpty() && (flags & ptEnvelope) == 0) {
      // The blocks share the text height with a 2-pixel gap between them.
      const int gap = 2;
      // A height of 100 with three blocks gives (100 - 4) / 3 = 32, the blocks starting 0, 34 and
      // 68 pixels down.
      const int each = (text.Height() - gap * (blocks - 1)) / blocks;
      for (int b = 0; b < blocks && each > 0; ++b) {
        const TRect block{text.left, text.top + b * (each + gap), text.right, text.top + b * (each + gap) + each};
        if (b == affected && format != nullptr)
          DrawColumns(*off, block, setup, *format, s, text.left);
        else
          DrawTextLines(*off, block);
      }
    }
    if (numbers != nullptr && !text.IsEmpty()) {
      // Inside and outside: the first page is a right-hand page.
      int align = numbers->Alignment;
      if (align == 3) align = k == 0 ? 0 : 2;
      if (align == 4) align = k == 0 ? 2 : 0;
      // The mark is 2 pixels wide and 3 high: it is pulled back by its width at the right, by half
      // of that in the centre and by its height at the bottom.
      const int x = align == 0 ? text.left : align == 2 ? text.right - 2 : (text.left + text.right) / 2 - 1;
      const int y = numbers->Position == 0 ? page.top + Px(std::max(setup.HeaderDistance, 0), s)
                                           : page.bottom - Px(std::max(setup.FooterDistance, 0), s) - 3;
      off->FillSolidRect(TRect{x, y, x + 2, y + 3}, ThumbnailNumberColor);
    }
  }
  // Also reached when no page was drawn, so the rectangle still gets its background.
  canvas.BitBlt(rect.left, rect.top, w, h, *off, 0, 0, platform::TRop::SrcCopy);
}
