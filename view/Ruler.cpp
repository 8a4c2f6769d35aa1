/*
 * Turns the document's state around the caret into the horizontal and vertical rulers. One
 * function copies what it needs from the document into a snapshot of plain values, and a second
 * compares two snapshots for one orientation. The scale and the geometry are worked out from
 * snapshot values without going back to the document, and painting uses both to draw on a canvas.
 * Lengths along the ruler come from twips at the zoomed resolution, while positions across it are
 * fixed pixel sizes scaled by the screen resolution.
 */
#include "view/Ruler.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "document/DocView.h"
#include "document/Paragraph.h"
#include "foundation/Colors.h"
#include "foundation/Options.h"
#include "platform/Fonts.h"
#include "view/Line.h"
#include "view/Page.h"
#include "view/PaintPage.h"
#include "view/Pagination.h"

using platform::TCanvas;

namespace view {

namespace {

// Rounds to the nearest pixel, halves away from zero, by adding or subtracting half of 1440 before
// the truncating division. At 96 dpi, 8 twips give (768 + 720) / 1440 = 1 and 7 twips give 0. The
// 64-bit argument lets callers add two twip values first, and the clamp keeps the narrowing within
// 32 bits.
std::int32_t Zoomed(std::int64_t twips, std::int32_t dpi) {
  const std::int64_t v = twips * dpi;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>((v >= 0 ? v + 720 : v - 720) / 1440, -1000000, 1000000));
}

// From pixels at 96 dpi to the given dpi, rounded: 5 at 144 dpi is (720 + 48) / 96 = 8. The
// rounding suits non-negative sizes.
int Scaled(int pixels, int dpi) { return static_cast<int>((static_cast<std::int64_t>(pixels) * dpi + 48) / 96); }

// Falls back to the default scheme, so painting works before a colour manager exists. The slot is
// used as an index as it stands and must be a valid one.
TColorRef Slot(int slot) {
  if (TColorManager* m = ColorManager()) return m->ActivePalette().Colors[static_cast<std::size_t>(slot)].Color();
  return DefaultColorScheme().GetColor(slot);
}

// The unit in twips (as a fraction: twips per unit).
double UnitTwips(std::uint8_t unit) {
  // A twip is 1/1440 inch, so these are inches (1), points (2), picas (3) and millimetres (4); 0
  // gives centimetres.
  switch (unit) {
    case 1: return 1440.0;
    case 2: return 20.0;
    case 3: return 240.0;
    case 4: return 1440.0 / 25.4;
    default: return 1440.0 / 2.54;
  }
}

// The label step is in hundredths of the unit, the two minimum spacings are in pixels.
struct TUnitRow {
  std::int32_t LabelStep;
  int MinLabelSpacing;
  int Subdivisions;
  int MinTickSpacing;
};
// Rows stand in the order of the unit numbers in UnitTwips, centimetres first. Points are labelled
// every 36, picas every 6 and millimetres every 20. ComputeRulerScale limits its index to 4, so
// the fifth row must stay the last valid one.
constexpr TUnitRow kUnits[] = {
    {100, 16, 4, 6}, {100, 16, 8, 6}, {3600, 20, 6, 6}, {600, 16, 6, 6}, {2000, 16, 10, 6},
};

bool SectionFormatsEqual(const TSectionFormat& a, const TSectionFormat& b) {
  if (a.ColumnCount != b.ColumnCount || a.EqualColumns != b.EqualColumns || a.ColumnSpacing != b.ColumnSpacing)
    return false;
  // Extents past the column count carry no meaning and are not compared; the clamp keeps a bad
  // count from reading outside the array.
  const int n = std::clamp(a.ColumnCount, 0, static_cast<int>(MaxColumns));
  for (int i = 0; i < n; ++i) {
    const TColumnExtent& x = a.Columns[static_cast<std::size_t>(i)];
    const TColumnExtent& y = b.Columns[static_cast<std::size_t>(i)];
    if (x.Width != y.Width || x.SpaceAfter != y.SpaceAfter) return false;
  }
  return true;
}

// Empty and inverted rectangles draw nothing, so callers may pass areas that have collapsed.
void Fill(TCanvas& canvas, const TRect& r, int slot) {
  if (r.right > r.left && r.bottom > r.top) canvas.FillSolidRect(r, Slot(slot));
}

// The indent markers: a triangle pointing down (first line), one pointing up (left and
// right indent) and the box under the left one, 9 pixels wide with the hot spot 4 in.
void DrawTriangle(TCanvas& canvas, int hotX, int top, bool down, bool grey) {
  // Grey markers borrow the background and margin colours; they stand for values that differ
  // within the selection.
  const TColorRef fill = grey ? Slot(csRulerBackground) : Slot(csRulerCore);
  const TColorRef edge = grey ? Slot(csRulerMargin) : Slot(csRulerText);
  const int left = hotX - 4;
  // Rows run from 9 pixels wide down to the single pixel at hotX. Pointing down, the tip is at top
  // + 7; pointing up, it is at top. With the band below, the marker is 8 pixels high either way.
  for (int row = 0; row < 5; ++row) {
    const int y = down ? top + 3 + row : top + 4 - row;
    const int half = 4 - row;
    for (int x = left + 4 - half; x <= left + 4 + half; ++x)
      canvas.SetPixel(x, y, x == left + 4 - half || x == left + 4 + half ? edge : fill);
  }
  // The flat part: three rows of the full width on the far side of the point.
  const int bandTop = down ? top : top + 5;
  // The edge line goes on the outer row only, so the band and the triangle join without a line
  // between them.
  for (int y = bandTop; y < bandTop + 3; ++y)
    for (int x = left; x <= left + 8; ++x)
      canvas.SetPixel(x, y, x == left || x == left + 8 || y == (down ? bandTop : bandTop + 2) ? edge : fill);
}

void DrawBox(TCanvas& canvas, int hotX, int top, bool grey) {
  // The right edge is exclusive: hotX - 4 to hotX + 5 is 9 pixels, the width of the triangle above
  // it.
  const TRect r{hotX - 4, top, hotX + 5, top + 6};
  canvas.FillSolidRect(r, grey ? Slot(csRulerBackground) : Slot(csRulerCore));
  canvas.FrameRect(r, platform::TBrush::SolidColor(grey ? Slot(csRulerMargin) : Slot(csRulerText)));
}

// Text centred on (cx, cy); rotated a quarter turn to the left on the vertical ruler.
void DrawLabel(TCanvas& canvas, const WideString& text, int cx, int cy, bool rotated) {
  const platform::TSize size = canvas.TextExtent(text);
  if (!rotated) {
    canvas.TextOut(cx - size.cx / 2, cy - size.cy / 2, text);
    return;
  }
  // The turned label is drawn upright on a temporary canvas, then copied pixel by pixel. Without
  // an extent or a large enough canvas the label is left out.
  if (size.cx <= 0 || size.cy <= 0) return;
  std::unique_ptr<TCanvas> box = canvas.CreateCompatible(size.cx, size.cy);
  if (box == nullptr || box->Width() < size.cx || box->Height() < size.cy) return;
  // The extent was measured with the caller's font, so the temporary canvas needs the same one or
  // the text would not fit it.
  if (const platform::TFont* font = canvas.Font()) box->SelectFont(*font);
  box->SetBkMode(platform::TBkMode::Transparent);
  // Black is used whatever the final colour, because the copy loop finds the text by darkness; the
  // real colour is applied there.
  box->SetTextColor(platform::RGB(0, 0, 0));
  box->TextOut(0, 0, text);
  // A point (x, y) of the text goes to (y, width - 1 - x) of the turned box.
  const int left = cx - size.cy / 2;
  // Width and height change places here. For a text 12 pixels wide, its first column lands on row
  // top + 11 and its last on row top, so it reads upwards.
  const int top = cy - size.cx / 2;
  const TColorRef color = canvas.TextColor();
  // The low colour byte decides with a hard threshold: below 128 counts as text, so smoothed edges
  // become either full colour or nothing.
  for (int y = 0; y < size.cy; ++y)
    for (int x = 0; x < size.cx; ++x)
      if ((box->GetPixel(x, y) & 0xFF) < 128) canvas.SetPixel(left + y, top + size.cx - 1 - x, color);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The snapshot

TRulerSnapshot TakeRulerSnapshot(TDoc& doc, const TRect& viewRect) {
  // Fields whose source is absent, such as an unplaced caret line, keep their initial values.
  // Taken tells a filled snapshot from an empty one.
  TRulerSnapshot s;
  s.Taken = true;
  s.SelectionParFormat = doc.SelParFormat;
  // With a selection, the fallback format comes from the paragraph where its first range starts;
  // page, line, column and section below still come from the caret itself.
  std::int32_t caretPar = doc.Caret.Par;
  if (doc.HasSelection())
    if (const TDocRange* r = doc.Selection.GetRange(0)) caretPar = r->Start.Par;
  if (TPar* par = doc.Par(caretPar)) s.CaretParFormat = par->Format;
  // NotSet means there is no common tab table, and then no tabs are drawn. TabsSet becomes true
  // even if the table cannot be found, so the default tab ticks still appear.
  if (s.SelectionParFormat.TabTable != NotSet) {
    s.TabsSet = true;
    if (const TTabManager* tm = TabManager())
      if (const TTabTable* t = tm->Table(s.SelectionParFormat.TabTable)) s.Tabs.Assign(*t);
  }
  s.CaretPos = doc.Caret;
  TPar* par = doc.Par(doc.Caret.Par);
  // Each link may be null while the caret's line is not laid out; the page index then becomes -1.
  const TLine* line = par != nullptr ? LayoutLine(par->Line(doc.Caret.Line)) : nullptr;
  const TPage* page = line != nullptr ? line->Page : nullptr;
  s.CaretPage = page != nullptr ? PageIndexOf(doc, page) : -1;
  // An unplaced caret uses the setup of the first page.
  if (TSection* setup = doc.PageSetupSectionOfPage(std::max(0, s.CaretPage))) s.PageSetup = setup->PageSetup;
  // Page indexes start at 0, so odd ones are the second, fourth and so on. Swapping in the copy
  // means the geometry needs no knowledge of mirroring.
  if (s.PageSetup.MirrorMargins != 0 && s.CaretPage >= 0 && (s.CaretPage & 1) != 0)
    std::swap(s.PageSetup.MarginLeft, s.PageSetup.MarginRight);
  if (page != nullptr) {
    s.PageRect = page->Rect;
    s.HeaderExtra = page->HeaderExtra;
    s.FooterExtra = page->FooterExtra;
  }
  s.Zoom = doc.Zoom;
  s.ZoomedDpiX = doc.ZoomedDpiX;
  s.ZoomedDpiY = doc.ZoomedDpiY;
  s.ScrollPos = TPoint{doc.ScrollOrigin.X, doc.ScrollOrigin.Y};
  s.ViewRect = viewRect;
  if (const TOptions* o = Options()) {
    // Limited to the last row of kUnits.
    s.UnitIndex = std::min<std::uint8_t>(o->General.Measurements, 4);
    s.HideWhiteSpace = o->View.HideWhiteSpace ? 1 : 0;
  }
  s.DefaultTab = doc.DefaultTab;
  s.PreviewMode = doc.PreviewMode != 0 ? 1 : 0;
  s.Draft = doc.ViewMode == vmDraft ? 1 : 0;
  if (TSection* section = doc.SectionOf(doc.Caret.Par)) s.SectionFormat = section->Format;
  s.CaretColumn = line != nullptr ? line->Column : -1;
  s.EditedHeaderFooter = doc.EditedHeaderFooter;
  // Must follow the section and column assignments above, since it overrides them: headers and
  // footers are measured over the full text width, not within a body column.
  if (doc.EditedHeaderFooter != nullptr) {
    s.SectionFormat.ColumnCount = 1;
    s.CaretColumn = -1;
    if (const TPage* edited = PageAt(doc, doc.EditedPage)) {
      // False stands for the footer; ComputeRulerGeometry chooses between its two cases by this
      // flag.
      s.EditingHeader = edited->HeaderContainer == doc.EditedHeaderFooter;
      for (const TLine* l : edited->Lines)
        if (l != nullptr && l->Par != nullptr && doc.StoryOf(l->Par->Index()) == stHeadersFooters)
          s.EditedContentHeight += l->Height;
    }
  }
  return s;
}

// Compares what both rulers share, then only what concerns the one asked for. A changed indent or
// tab thus leaves the vertical ruler alone, and a vertical scroll leaves the horizontal one alone.
// A field that painting newly reads has to be added here, or its change goes unnoticed.
bool RulerSnapshotChanged(const TRulerSnapshot& a, const TRulerSnapshot& b, bool vertical) {
  // A first real snapshot against an empty one counts as a change.
  if (a.Taken != b.Taken) return true;
  const bool common = a.Zoom == b.Zoom && a.CaretPage == b.CaretPage && a.PageRect == b.PageRect &&
                      a.ViewRect == b.ViewRect && a.UnitIndex == b.UnitIndex && a.PreviewMode == b.PreviewMode &&
                      a.ZoomedDpiX == b.ZoomedDpiX && a.ZoomedDpiY == b.ZoomedDpiY && a.Draft == b.Draft;
  if (!common) return true;
  const TPageSetup& p = a.PageSetup;
  const TPageSetup& q = b.PageSetup;
  if (vertical)
    return p.PageHeight != q.PageHeight || p.MarginTop != q.MarginTop || p.MarginBottom != q.MarginBottom ||
           p.HeaderDistance != q.HeaderDistance || p.FooterDistance != q.FooterDistance ||
           a.ScrollPos.y != b.ScrollPos.y || a.HideWhiteSpace != b.HideWhiteSpace ||
           a.EditedHeaderFooter != b.EditedHeaderFooter || a.EditingHeader != b.EditingHeader ||
           a.EditedContentHeight != b.EditedContentHeight || a.HeaderExtra != b.HeaderExtra ||
           a.FooterExtra != b.FooterExtra;
  return !(a.SelectionParFormat == b.SelectionParFormat) || !(a.CaretParFormat == b.CaretParFormat) ||
         !(a.Tabs == b.Tabs) || a.TabsSet != b.TabsSet || p.PageWidth != q.PageWidth ||
         p.MarginLeft != q.MarginLeft || p.MarginRight != q.MarginRight || p.MirrorMargins != q.MirrorMargins ||
         a.ScrollPos.x != b.ScrollPos.x || a.DefaultTab != b.DefaultTab ||
         !SectionFormatsEqual(a.SectionFormat, b.SectionFormat) || a.CaretColumn != b.CaretColumn;
}

// ---------------------------------------------------------------------------------------------
// Scale and geometry

TRulerScale ComputeRulerScale(std::uint8_t unit, std::int32_t zoomedDpi) {
  const TUnitRow& row = kUnits[std::min<std::uint8_t>(unit, 4)];
  TRulerScale scale;
  // The lower limit of 1 keeps the factor positive; with zero the doubling below would never widen
  // the spacing.
  const double pixelsPerHundredth = UnitTwips(unit) * std::max(1, zoomedDpi) / 1440.0 / 100.0;
  scale.LabelStep = row.LabelStep;
  scale.LabelSpacing = scale.LabelStep * pixelsPerHundredth;
  // Doubled until the numbers are far enough apart (a huge step stops the doubling).
  while (scale.LabelSpacing < row.MinLabelSpacing && scale.LabelStep < (1 << 28)) {
    // Inches at 10 dpi start 10 pixels apart, below the minimum of 16, so the step becomes 200
    // hundredths and 20 pixels, and the labels read 2, 4, 6.
    scale.LabelStep *= 2;
    scale.LabelSpacing = scale.LabelStep * pixelsPerHundredth;
  }
  scale.Subdivisions = row.Subdivisions;
  // Thins the ticks while keeping them on sensible fractions: 8 goes to 4, 4 and 6 go to 2, and 10
  // goes to 5, 2, 1. Inches at 30 dpi have 30 / 8 = 3.75 pixels per tick, too tight, so 4 ticks of
  // 7.5 are used.
  while (scale.Subdivisions >= 2 && scale.LabelSpacing / scale.Subdivisions < row.MinTickSpacing) {
    if (scale.Subdivisions == 4 || scale.Subdivisions == 6)
      scale.Subdivisions = 2;
    else if (scale.Subdivisions == 8)
      scale.Subdivisions = 4;
    else
      scale.Subdivisions /= 2;
  }
  scale.Subdivisions = std::max(1, scale.Subdivisions);
  scale.TickSpacing = scale.LabelSpacing / scale.Subdivisions;
  return scale;
}

// Results are in the ruler's own pixels. Margin and text areas are cut out of the page band, and
// ZeroPoint is where the numbering starts in both directions.
TRulerGeometry ComputeRulerGeometry(const TRulerSnapshot& s, bool vertical, int dpi) {
  TRulerGeometry g;
  const TPageSetup& p = s.PageSetup;
  if (vertical) {
    const int dy = s.ZoomedDpiY;
    std::int32_t top = s.PageRect.top - s.ScrollPos.y;
    std::int32_t bottom = s.PageRect.bottom - s.ScrollPos.y;
    const bool hide = s.HideWhiteSpace != 0 && s.PreviewMode == 0;
    // Hidden white space trims 75 twips at the top and 150 at the bottom, 5 and 10 pixels at 96
    // dpi. Preview mode ignores the setting. The limit keeps bottom from passing above top.
    if (hide) {
      top += Zoomed(5 * 15, dy);
      bottom = std::max(top, bottom - Zoomed(10 * 15, dy));
    }
    g.PageBand = TRect{Scaled(5, dpi), top, Scaled(5 + 14, dpi), bottom};
    std::int32_t marginTop = top + Zoomed(p.MarginTop, dy);
    std::int32_t marginBottom = top + Zoomed(static_cast<std::int64_t>(p.PageHeight) - p.MarginBottom, dy);
    // The line heights summed in the snapshot count 15 twips per unit, that is pixels at 96 dpi.
    const std::int32_t content = Zoomed(static_cast<std::int64_t>(s.EditedContentHeight) * 15, dy);
    // The header area reaches down to the body's top margin, or further if its content is taller.
    // With the header at 48 pixels and the margin at 96, content of 30 ends it at 96 and content
    // of 60 at 108.
    if (s.EditedHeaderFooter != nullptr && s.EditingHeader) {
      marginTop = top + Zoomed(p.HeaderDistance, dy);
      marginBottom = std::max(marginTop + content, top + Zoomed(p.MarginTop, dy));
    } else if (s.EditedHeaderFooter != nullptr) {
      // The footer's lower edge is fixed and its content grows upwards, but not past the body's
      // bottom margin. marginTop has to be set first, while marginBottom still holds that margin.
      const std::int32_t footerTop = top + Zoomed(static_cast<std::int64_t>(p.PageHeight) - p.FooterDistance, dy) - content;
      marginTop = std::max(marginBottom, footerTop);
      marginBottom = top + Zoomed(static_cast<std::int64_t>(p.PageHeight) - p.FooterDistance, dy);
    }
    // The order matters: the clamped marginTop is the lower bound for marginBottom, which keeps
    // top, marginTop, marginBottom and bottom in ascending order even with oversized margins.
    marginTop = std::clamp(marginTop, top, bottom);
    marginBottom = std::clamp(marginBottom, marginTop, bottom);
    // When white space is hidden both margin areas stay empty and the text area takes the whole
    // band.
    if (!hide) {
      g.LeadingMarginArea = TRect{g.PageBand.left, top, g.PageBand.right, marginTop};
      g.TrailingMarginArea = TRect{g.PageBand.left, marginBottom, g.PageBand.right, bottom};
    }
    g.TextArea = TRect{g.PageBand.left, hide ? top : marginTop, g.PageBand.right, hide ? bottom : marginBottom};
    g.ZeroPoint = g.TextArea.top;
  } else {
    const int dx = s.ZoomedDpiX;
    const std::int32_t left = s.PageRect.left + s.ViewRect.left - s.ScrollPos.x;
    const std::int32_t width = Zoomed(p.PageWidth, dx);
    g.PageBand = TRect{left, Scaled(5, dpi), left + width, Scaled(5 + 13, dpi)};
    const std::int32_t ml = Zoomed(p.MarginLeft, dx);
    const std::int32_t mr = Zoomed(p.MarginRight, dx);
    // Margins wider than the page are cut at the band, and the trailing area cannot start before
    // the leading one ends. A 12240 twip page with 1440 margins at 96 dpi is 816 wide, with text
    // from 96 to 720.
    g.LeadingMarginArea = TRect{left, g.PageBand.top, std::min(left + ml, g.PageBand.right), g.PageBand.bottom};
    g.TrailingMarginArea =
        TRect{std::max(g.LeadingMarginArea.right, left + width - mr), g.PageBand.top, left + width, g.PageBand.bottom};
    g.TextArea = TRect{g.LeadingMarginArea.right, g.PageBand.top, g.TrailingMarginArea.left, g.PageBand.bottom};
    g.ColumnWidthTwips = p.TextWidth;
    // Measures from the caret's column instead of the text area. With two columns of 4320 and a
    // gap of 720, the second starts at 5040 twips, so at 96 dpi zero moves 336 pixels to the
    // right. Otherwise both offsets keep their initial values.
    if (s.CaretColumn >= 0 && s.SectionFormat.ColumnCount > 1) {
      TColumnExtent extent;
      GetColumnExtent(s.SectionFormat, p, s.CaretColumn, extent);
      g.ColumnLeftOffset = Zoomed(extent.X, dx);
      g.ColumnRightOffset = std::max(0, g.TextArea.Width() - Zoomed(static_cast<std::int64_t>(extent.X) + extent.Width, dx));
      g.ColumnWidthTwips = extent.Width;
    }
    g.ZeroPoint = g.TextArea.left + g.ColumnLeftOffset;
  }
  // Grab zones of three pixels between the margin areas and the text area.
  auto shorten = [](TRect& r, bool atEnd, bool vert) {
    if (r.IsEmpty()) return;
    if (vert)
      (atEnd ? r.bottom : r.top) += atEnd ? -3 : 3;
    else
      (atEnd ? r.right : r.left) += atEnd ? -3 : 3;
    // An area narrower than the grab zone collapses to nothing instead of turning inside out.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
  };
  // Done last, because the horizontal text area is taken from the full margin areas; shortened
  // earlier, they would let it grow over the grab zones.
  shorten(g.LeadingMarginArea, true, vertical);
  shorten(g.TrailingMarginArea, false, vertical);
  return g;
}

// ---------------------------------------------------------------------------------------------
// Painting

void DrawTabGlyph(TCanvas& canvas, int kind, int x, int bottom, TColorRef color) {
  // The glyph stands on bottom, 6 pixels high, and its size does not follow the dpi. Where x falls
  // within it depends on the kind.
  const int top = bottom - 6;
  auto bar = [&](int l, int t, int r, int b) { canvas.FillSolidRect(TRect{l, t, r, b}, color); };
  switch (kind) {
    case 0:  // left: a stem at the left, a foot to the right
      bar(x, top, x + 2, bottom);
      bar(x, bottom - 2, x + 6, bottom);
      break;
    case 2:  // right: a stem at 4..6, a foot to the left
      bar(x, top, x + 2, bottom);
      bar(x - 4, bottom - 2, x + 2, bottom);
      break;
    case 4:  // bar
      bar(x, top, x + 2, bottom);
      break;
    default:  // centre and decimal: a stem in the middle, a foot on both sides
      bar(x - 1, top, x + 1, bottom);
      bar(x - 3, bottom - 2, x + 5, bottom);
      // Kind 3 adds the decimal point beside the stem; otherwise it matches the centre glyph.
      if (kind == 3) bar(x + 3, top + 1, x + 5, top + 3);
      break;
  }
}

// Paints from back to front: background, margins, text area, scale, column gaps, indent markers,
// tabs. Later steps cover earlier ones, so their order shows. Without a font the canvas keeps its
// current one.
void PaintRuler(TCanvas& canvas, const TRulerSnapshot& s, bool vertical, int width, int height, int dpi,
                int currentTabKind, const platform::TFont* font) {
  const int depth = canvas.Save();
  Fill(canvas, TRect{0, 0, width, height}, csRulerBackground);
  const TRulerGeometry g = ComputeRulerGeometry(s, vertical, dpi);
  const bool printLayout = s.Draft == 0;
  if (vertical) {
    Fill(canvas, g.LeadingMarginArea, csRulerMargin);
    Fill(canvas, g.TrailingMarginArea, csRulerMargin);
  } else {
    // The tab selector box, then everything else to its right.
    const int box = Scaled(17, dpi);
    const TRect frame{Scaled(3, dpi), Scaled(3, dpi), Scaled(3, dpi) + box, Scaled(3, dpi) + box};
    canvas.FrameRect(frame, platform::TBrush::SolidColor(Slot(csRulerMargin)));
    Fill(canvas, TRect{frame.left + 1, frame.top + 1, frame.right - 1, frame.top + 3}, csRulerCore);
    Fill(canvas, TRect{frame.left + 1, frame.top + 1, frame.left + 3, frame.bottom - 1}, csRulerCore);
    Fill(canvas, TRect{frame.left + 1, frame.bottom - 2, frame.right - 1, frame.bottom - 1}, csRulerCore);
    const int square = Scaled(24, dpi);
    DrawTabGlyph(canvas, std::clamp(currentTabKind, 0, 4), square / 2 - 1, square / 2 + 3, Slot(csRulerTabPosition));
    // Keeps a page scrolled to the left from painting over the tab selector, so it must follow the
    // selector's drawing. The Restore at the end lifts the clip.
    canvas.IntersectClipRect(TRect{square, 0, std::max(square, width), height});
    if (printLayout) {
      Fill(canvas, g.LeadingMarginArea, csRulerMargin);
      Fill(canvas, g.TrailingMarginArea, csRulerMargin);
    }
  }
  Fill(canvas, g.TextArea, csRulerCore);

  // The scale.
  if (font != nullptr) canvas.SelectFont(*font);
  canvas.SetBkMode(platform::TBkMode::Transparent);
  canvas.SetTextColor(Slot(csRulerText));
  const TRulerScale scale = ComputeRulerScale(s.UnitIndex, vertical ? s.ZoomedDpiY : s.ZoomedDpiX);
  const int dz = vertical ? s.ZoomedDpiY : s.ZoomedDpiX;
  const TPageSetup& p = s.PageSetup;
  std::int64_t forward = 0;  // pixels from the zero point to the end of the scale
  std::int64_t backward = 0;
  if (vertical) {
    forward = g.PageBand.bottom - g.ZeroPoint;
    // With white space hidden, outside preview, nothing lies above the zero point to be numbered.
    backward = s.HideWhiteSpace == 0 || s.PreviewMode != 0 ? g.ZeroPoint - g.PageBand.top : 0;
  } else {
    // Reaches from zero to the page's right edge, or to the right margin in draft. On an 816 pixel
    // page with a margin of 96 and a column offset of 336, forward is 384 and backward 432,
    // together the full width.
    forward = Zoomed(static_cast<std::int64_t>(p.PageWidth) - p.MarginLeft, dz) - g.ColumnLeftOffset;
    if (!printLayout) forward -= Zoomed(p.MarginRight, dz);
    backward = Zoomed(p.MarginLeft, dz) + g.ColumnLeftOffset;
  }
  const TRect strip = g.PageBand;
  const int middle = vertical ? (strip.left + strip.right) / 2 : (strip.top + strip.bottom) / 2;
  const int limit = vertical ? height : width;
  // A spacing of at least a pixel makes both loops advance and reach their end.
  if (scale.TickSpacing >= 1) {
    for (int dir : {1, -1}) {
      const std::int64_t extent = dir > 0 ? forward : backward;
      for (int n = 1;; ++n) {
        // Computed from n rather than summed, so rounding does not build up: quarter centimetres
        // at 96 dpi fall on 9, 19, 28 and 38 pixels.
        const double at = n * scale.TickSpacing;
        if (at > extent) break;
        const int pos = g.ZeroPoint + dir * static_cast<int>(std::lround(at));
        // The 40 pixels of slack keep labels whose centre is just outside the ruler but whose text
        // reaches into it. Positions move steadily outwards, so the loop can stop here.
        if ((dir > 0 && pos > limit + 40) || (dir < 0 && pos < -40)) break;
        if (n % scale.Subdivisions == 0) {
          // The step is in hundredths: with step 100 and 4 subdivisions, n = 8 gives 100 * 2 / 100
          // = 2. Numbers are positive on both sides of zero.
          const std::int64_t value = static_cast<std::int64_t>(scale.LabelStep) * (n / scale.Subdivisions) / 100;
          const std::string digits = std::to_string(value);
          const WideString text(digits.begin(), digits.end());
          if (vertical)
            DrawLabel(canvas, text, middle, pos, true);
          else
            DrawLabel(canvas, text, pos, middle + 1, false);
        } else {
          // The longer middle tick needs an even subdivision and is used for centimetres, inches
          // and millimetres; points and picas have short ticks throughout.
          const bool half = scale.Subdivisions % 2 == 0 && n % scale.Subdivisions == scale.Subdivisions / 2 &&
                            (s.UnitIndex == 0 || s.UnitIndex == 1 || s.UnitIndex == 4);
          const int len = half ? 5 : 2;
          const TRect tick = vertical ? TRect{middle - len / 2, pos, middle - len / 2 + len, pos + 1}
                                      : TRect{pos, middle - len / 2, pos + 1, middle - len / 2 + len};
          canvas.FillSolidRect(tick, Slot(csRulerText));
        }
      }
    }
  }

  if (!vertical) {
    // Column gaps.
    const TSectionFormat& f = s.SectionFormat;
    if (printLayout && f.ColumnCount >= 2) {
      // Handles each neighbouring pair, so the last column has no gap after it; the cap keeps the
      // index below MaxColumns.
      for (int i = 0; i + 1 < std::min<int>(f.ColumnCount, MaxColumns); ++i) {
        TColumnExtent a;
        TColumnExtent b;
        GetColumnExtent(f, p, i, a);
        GetColumnExtent(f, p, i + 1, b);
        const TRect gap{g.TextArea.left + Zoomed(static_cast<std::int64_t>(a.X) + a.Width, dz), strip.top,
                        g.TextArea.left + Zoomed(b.X, dz), strip.bottom};
        // Columns that touch, or whose gap rounds to nothing at this zoom, have no gap to draw.
        if (gap.right <= gap.left) continue;
        Fill(canvas, gap, csRulerMargin);
        Fill(canvas, TRect{gap.left, gap.top, std::min(gap.right, gap.left + 2), gap.bottom}, csRulerBackground);
        Fill(canvas, TRect{std::max(gap.left, gap.right - 2), gap.top, gap.right, gap.bottom}, csRulerBackground);
        // The chequered grip appears only with unequal columns, and only where its 7 pixels fit;
        // gaps over 14 pixels also get lines at both sides.
        if (f.EqualColumns == 0 && gap.Width() > 7) {
          const int gx = (gap.left + gap.right) / 2 - 3;
          const int gy = (gap.top + gap.bottom) / 2 - 3;
          for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 7; ++x)
              if ((x + y) % 2 == 0) canvas.SetPixel(gx + x, gy + y, Slot(csRulerCore));
          if (gap.Width() > 14) {
            Fill(canvas, TRect{gap.left + 3, gap.top + 1, gap.left + 4, gap.bottom - 1}, csRulerCore);
            Fill(canvas, TRect{gap.left + 4, gap.top + 1, gap.left + 5, gap.bottom - 1}, csRulerBackground);
            Fill(canvas, TRect{gap.right - 5, gap.top + 1, gap.right - 4, gap.bottom - 1}, csRulerCore);
            Fill(canvas, TRect{gap.right - 4, gap.top + 1, gap.right - 3, gap.bottom - 1}, csRulerBackground);
          }
        }
      }
    }

    // Indent markers: the selection's values, or the caret paragraph's in grey where the
    // selected paragraphs differ.
    const TParFormat& sel = s.SelectionParFormat;
    const TParFormat& caret = s.CaretParFormat;
    // The first line marker stands at the sum of both indents, so one differing value turns both
    // grey and takes both from the caret paragraph. Mixing the sources would show a position that
    // no paragraph has.
    const bool leftGrey = sel.LeftIndent == NotSet || sel.FirstIndent == NotSet;
    const bool rightGrey = sel.RightIndent == NotSet;
    const std::int32_t leftIndent = leftGrey ? caret.LeftIndent : sel.LeftIndent;
    const std::int32_t firstIndent = leftGrey ? caret.FirstIndent : sel.FirstIndent;
    const std::int32_t rightIndent = rightGrey ? caret.RightIndent : sel.RightIndent;
    const int origin = g.ZeroPoint;
    // The first indent is relative to the left one: 720 with -360 puts this marker at 360 twips,
    // 24 pixels at 96 dpi, to the left of the left indent at 48.
    DrawTriangle(canvas, origin + Zoomed(static_cast<std::int64_t>(leftIndent) + firstIndent, dz), Scaled(2, dpi),
                 true, leftGrey);
    // The marker is 8 pixels high, so it ends at the band's lower edge, where the box begins.
    DrawTriangle(canvas, origin + Zoomed(leftIndent, dz), strip.bottom - 8, false, leftGrey);
    DrawBox(canvas, origin + Zoomed(leftIndent, dz), strip.bottom, leftGrey);
    // Right indents count inwards from the right edge of the caret's column.
    const int rightEdge = g.TextArea.right - g.ColumnRightOffset;
    DrawTriangle(canvas, rightEdge - Zoomed(rightIndent, dz), strip.bottom - 8, false, rightGrey);

    // Tab stops and the default tab ticks after the last one.
    if (s.TabsSet) {
      std::int32_t last = 0;
      for (int i = 0; i < s.Tabs.Count(); ++i) {
        const std::int32_t pos = TabPosition(s.Tabs[i]);
        // The remainder keeps the kind within the five that DrawTabGlyph draws.
        DrawTabGlyph(canvas, TabKind(s.Tabs[i]) % 5, origin + Zoomed(pos, dz), strip.bottom, Slot(csRulerTabPosition));
        last = std::max(last, pos);
      }
      // Half an inch stands in when the document gives no positive step, which also keeps the
      // division below from zero.
      const std::int32_t step = s.DefaultTab > 0 ? s.DefaultTab : 720;
      // Ticks less than 10 pixels apart would crowd together and are left out.
      if (Zoomed(step, dz) > 9) {
        // Starts at the first multiple of the step beyond the last tab: with a step of 720, a last
        // tab at 1000 gives 1440, and one at 1440 gives 2160. Ends at the column's width.
        for (std::int64_t t = (last / step + 1) * static_cast<std::int64_t>(step); t <= g.ColumnWidthTwips; t += step) {
          const int x = origin + Zoomed(t, dz);
          if (x > width) break;
          canvas.FillSolidRect(TRect{x, strip.bottom, x + 1, strip.bottom + 3}, Slot(csRulerText));
        }
      }
    }
  }
  canvas.Restore(depth);
}

}  // namespace view
