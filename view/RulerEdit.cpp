/*
 * Turns a mouse point on a ruler into the thing under it, and a drag of that thing into new
 * margins, indents, tab stops or column widths. Control runs from RulerHitTest to BeginRulerDrag,
 * then to MoveRulerDrag for each pointer move, with RulerDragFeedback and RulerDragChanged reading
 * the result. TRulerDrag carries the shared state: Start is the snapshot at the press and stays
 * fixed, while Snapshot is the working copy the moves alter for painting. Each move computes from
 * Start and the pointer, so rounding does not pile up. Nothing here writes to the document. Values
 * are twips (1440 to the inch), positions are ruler pixels.
 */
#include "view/RulerEdit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "document/Section.h"
#include "foundation/FormatRecords.h"
#include "foundation/Units.h"
#include "platform/SoundEvents.h"

namespace view {

namespace {

// Scales a length given for 96 dpi to the real resolution; adding 48 rounds to nearest. For
// example 2 pixels at 120 dpi give (240 + 48) / 96 = 3.
int Scaled(int pixels, int dpi) { return static_cast<int>((static_cast<std::int64_t>(pixels) * dpi + 48) / 96); }

// Twips in one unit of the ruler. An index without a case of its own counts as millimetres.
double UnitTwips(std::uint8_t unit) {
  switch (unit) {
    case muInches: return 1440.0;
    case muPoints: return 20.0;
    case muPicas: return 240.0;
    case muCentimeters: return 1440.0 / 2.54;
    default: return 1440.0 / 25.4;
  }
}

// Tests the height only; callers check x themselves. The bottom row is outside, as in the other
// half-open ranges here.
bool InStrip(const TRulerGeometry& g, TPoint p) { return p.y >= g.PageBand.top && p.y < g.PageBand.bottom; }

// The indent values the markers show: the selection's, or the caret paragraph's where the
// selected paragraphs differ.
TParFormat ShownIndents(const TRulerSnapshot& s) {
  TParFormat f = s.SelectionParFormat;
  // FirstIndent is relative to LeftIndent, so the two are replaced together even if just one
  // differs; mixing the selection's left with the caret's first line would show a position no
  // paragraph has.
  if (f.LeftIndent == NotSet || f.FirstIndent == NotSet) {
    f.LeftIndent = s.CaretParFormat.LeftIndent;
    f.FirstIndent = s.CaretParFormat.FirstIndent;
  }
  // The right indent stands alone, so it falls back by itself.
  if (f.RightIndent == NotSet) f.RightIndent = s.CaretParFormat.RightIndent;
  return f;
}

// The left and right of a tab stop's glyph (see DrawTabGlyph).
void TabGlyphSpan(int kind, int x, int& left, int& right) {
  switch (kind) {
    case tkLeft: left = x; right = x + 6; break;
    case tkRight: left = x - 4; right = x + 2; break;
    case tkBar: left = x; right = x + 2; break;
    default: left = x - 3; right = x + 5; break;
  }
}

// A column's place: its X and width within the text width (twips).
TColumnExtent Extent(const TRulerSnapshot& s, std::int32_t column) {
  TColumnExtent e;
  GetColumnExtent(s.SectionFormat, s.PageSetup, column, e);
  return e;
}

// Clamped so that loops and divisions by the count have at least one column and no more than
// MaxColumns.
std::int32_t ColumnCount(const TRulerSnapshot& s) {
  return std::clamp<std::int32_t>(s.SectionFormat.ColumnCount, 1, static_cast<std::int32_t>(MaxColumns));
}

// Converts with the zoom of the press, in keeping with the other values a move takes from Start.
std::int32_t TwipsOf(const TRulerDrag& d, std::int32_t pixels) { return RulerPixelsToTwips(d.Start, pixels); }

// Puts the value in place of the first %s; a pattern without one comes back unchanged.
AnsiString Format(const char* pattern, const AnsiString& value) {
  AnsiString out(pattern);
  const std::size_t at = out.find("%s");
  if (at != AnsiString::npos) out.replace(at, 2, value);
  return out;
}

// Fills the snapshot's text width and fits its columns after a margin change.
void RefitText(TRulerSnapshot& s) {
  // The text width must be set before the columns are fitted, since FitColumnWidths is handed this
  // page setup.
  s.PageSetup.TextWidth = s.PageSetup.PageWidth - s.PageSetup.MarginLeft - s.PageSetup.MarginRight;
  FitColumnWidths(s.SectionFormat, s.PageSetup);
}

// Returns a reference so that one mapping serves both reading the start value and writing the
// dragged one. An unlisted field means the left margin.
std::int32_t& MarginFieldOf(TPageSetup& p, std::uint8_t field) {
  switch (field) {
    case rmRight: return p.MarginRight;
    case rmTop: return p.MarginTop;
    case rmBottom: return p.MarginBottom;
    case rmHeader: return p.HeaderDistance;
    case rmFooter: return p.FooterDistance;
    default: return p.MarginLeft;
  }
}

}  // namespace

// Rounds halves away from zero, so that a distance to the left converts like the same distance to
// the right: 10 pixels at 96 dpi are 150 twips, -10 are -150. A resolution of zero is raised to 1
// to avoid dividing by it.
std::int32_t RulerPixelsToTwips(const TRulerSnapshot& s, std::int32_t pixels) {
  const std::int32_t dpi = std::max(1, s.ZoomedDpiY);
  const std::int64_t v = static_cast<std::int64_t>(pixels) * 1440;
  return static_cast<std::int32_t>((v >= 0 ? v + dpi / 2 : v - dpi / 2) / dpi);
}

// The inverse, with the same resolution and the same symmetric rounding: 720 twips at 96 dpi are
// 48 pixels. The result is held within a million pixels either way, so callers can add offsets to
// it without overflow.
std::int32_t RulerTwipsToPixels(const TRulerSnapshot& s, std::int64_t twips) {
  const std::int64_t v = twips * std::max(1, s.ZoomedDpiY);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>((v >= 0 ? v + 720 : v - 720) / 1440, -1000000, 1000000));
}

// ---------------------------------------------------------------------------------------------
// Hit testing

TRulerHit RulerHitTest(const TRulerSnapshot& s, bool vertical, int dpi, TPoint p) {
  // Later tests overwrite earlier ones, so their order is the priority: areas, then column gaps,
  // then indent markers, then tab stops. Offset is the pointer's distance from the exact position
  // of the thing hit.
  TRulerHit hit;
  const TRulerGeometry g = ComputeRulerGeometry(s, vertical, dpi);
  if (vertical) {
    // With white space hidden outside preview, the vertical ruler offers nothing to grab.
    if (s.HideWhiteSpace != 0 && s.PreviewMode == 0) return hit;
    const TRect& t = g.TextArea;
    if (p.y >= g.LeadingMarginArea.top && p.y < g.LeadingMarginArea.bottom) hit.Kind = rkTopMarginArea;
    if (p.y >= g.TrailingMarginArea.top && p.y < g.TrailingMarginArea.bottom) hit.Kind = rkBottomMarginArea;
    if (p.y >= t.top && p.y < t.bottom) hit.Kind = rkTextStrip;
    // Tested after the areas because the edge zone, three pixels outside the text, may overlap a
    // margin area and must win there. Offset runs from -3 to -1 at the top edge and from 0 to 2 at
    // the bottom one.
    if (p.y >= t.top - 3 && p.y < t.top) {
      hit.Kind = rkTopMarginEdge;
      hit.Offset = p.y - t.top;
    } else if (p.y >= t.bottom && p.y < t.bottom + 3) {
      hit.Kind = rkBottomMarginEdge;
      hit.Offset = p.y - t.bottom;
    }
    return hit;
  }
  // In draft the margins and column gaps cannot be hit, while the text strip, indent markers and
  // tab stops still can.
  const bool draft = s.Draft != 0;
  const int box = Scaled(24, dpi);
  if (p.x >= 0 && p.x < box && p.y >= 0 && p.y < box) {
    hit.Kind = rkTabSelector;
    return hit;
  }
  // What is scrolled to the left of the box's right side cannot be hit, even below the box.
  if (p.x < box) return hit;
  const TRect& t = g.TextArea;
  // Unlike the vertical case this is a chain in which the first match wins, so an edge zone counts
  // only outside both margin areas and the text.
  if (p.x >= g.LeadingMarginArea.left && p.x < g.LeadingMarginArea.right) {
    hit.Kind = draft ? rkNothing : rkLeftMarginArea;
  } else if (p.x >= g.TrailingMarginArea.left && p.x < g.TrailingMarginArea.right) {
    hit.Kind = draft ? rkNothing : rkRightMarginArea;
  } else if (p.x >= t.left && p.x < t.right) {
    hit.Kind = InStrip(g, p) ? rkTextStrip : rkTextColumnBand;
  } else if (InStrip(g, p) && p.x >= t.left - 3 && p.x < t.left) {
    hit.Kind = draft ? rkNothing : rkLeftMarginEdge;
    hit.Offset = p.x - t.left;
  } else if (InStrip(g, p) && p.x >= t.right && p.x < t.right + 3) {
    hit.Kind = draft ? rkNothing : rkRightMarginEdge;
    hit.Offset = p.x - t.right;
  }
  const std::int32_t columns = ColumnCount(s);
  if (!draft && columns >= 2 && InStrip(g, p)) {
    // Each gap's zone reaches two pixels into the columns on both sides, so that even a narrow gap
    // leaves something to grab.
    for (std::int32_t i = 0; i + 1 < columns; ++i) {
      const TColumnExtent a = Extent(s, i);
      const TColumnExtent b = Extent(s, i + 1);
      const int zoneLeft = t.left + RulerTwipsToPixels(s, static_cast<std::int64_t>(a.X) + a.Width) - 2;
      const int zoneRight = t.left + RulerTwipsToPixels(s, b.X) + 2;
      if (p.x < zoneLeft || p.x >= zoneRight) continue;
      hit.ColumnIndex = i;
      // The zone splits into the left column's edge (Offset -2 or -1), the gap itself, and the
      // next column's edge (Offset 0 or 1).
      if (p.x < zoneLeft + 2) {
        hit.Kind = rkColumnRightEdge;
        hit.Offset = p.x - (zoneLeft + 2);
      } else if (p.x < zoneRight - 2) {
        const int middle = (zoneLeft + zoneRight) / 2;
        // The handle that shifts width between two columns exists only for unequal columns, within
        // four pixels of the gap's middle and clear of the band's top and bottom. Elsewhere the
        // gap is hit without being draggable.
        hit.Kind = s.SectionFormat.EqualColumns == 0 && std::abs(p.x - middle) <= 4 && p.y > g.PageBand.top + 2 &&
                           p.y < g.PageBand.bottom - 2
                       ? rkColumnGapHandle
                       : rkColumnGap;
        if (hit.Kind == rkColumnGapHandle) hit.Offset = p.x - middle;
      } else {
        hit.Kind = rkNextColumnEdge;
        hit.Offset = p.x - (zoneRight - 2);
      }
    }
  }
  // The indent markers, then the tab stops.
  const TParFormat f = ShownIndents(s);
  const int origin = g.ZeroPoint;
  const int bottom = g.PageBand.bottom;
  // A marker is nine pixels wide around its position. A match replaces whatever was found before,
  // so of two overlapping markers the one tested last is taken.
  auto marker = [&](int pos, int top, int bottomY, std::uint8_t kind) {
    if (p.x >= pos - 4 && p.x < pos + 5 && p.y >= top && p.y < bottomY) {
      hit.Kind = kind;
      hit.Offset = p.x - pos;
    }
  };
  const int firstPos = origin + RulerTwipsToPixels(s, static_cast<std::int64_t>(f.LeftIndent) + f.FirstIndent);
  const int leftPos = origin + RulerTwipsToPixels(s, f.LeftIndent);
  // The right indent is measured inwards from the caret column's right side, not from ZeroPoint.
  const int rightPos = t.right - g.ColumnRightOffset - RulerTwipsToPixels(s, f.RightIndent);
  marker(firstPos, Scaled(2, dpi), Scaled(2, dpi) + 7, rkFirstIndent);
  // The triangle and the box share one x and differ in height: the triangle takes the band's last
  // six pixels, the box the six below them. Moving either range changes which kind of left indent
  // drag starts.
  marker(leftPos, bottom - 6, bottom, rkLeftIndent);
  marker(leftPos, bottom, bottom + 6, rkLeftIndentBox);
  marker(rightPos, bottom - 6, bottom, rkRightIndent);
  // Without a common tab table there are no stops to grab. Where glyphs overlap, the stop later in
  // the table wins.
  if (s.TabsSet) {
    for (int i = 0; i < s.Tabs.Count(); ++i) {
      const int x = origin + RulerTwipsToPixels(s, TabPosition(s.Tabs[i]));
      int left = 0;
      int right = 0;
      TabGlyphSpan(TabKind(s.Tabs[i]) % 5, x, left, right);
      if (p.x >= left && p.x < right && p.y >= bottom - 6 && p.y < bottom) {
        hit.Kind = rkTabStop;
        hit.Offset = p.x - x;
        hit.TabIndex = i;
      }
    }
  }
  return hit;
}

// ---------------------------------------------------------------------------------------------
// The grid

double RulerGridHundredths(std::uint8_t unit) {
  switch (unit) {
    case muCentimeters: return 12.5;  // 1/8 cm
    case muInches: return 6.25;       // 1/16 inch
    case muPoints: return 300;        // 3 points
    case muPicas: return 50;          // 1/2 pica
    default: return 100;              // 1 mm
  }
}

// Kept as a double because metric grids are not whole twips: an eighth of a centimetre is about
// 70.87, while half a pica is exactly 120.
double RulerGridTwips(std::uint8_t unit) { return RulerGridHundredths(unit) * UnitTwips(unit) / 100.0; }

// Gives the nearest grid point, or the old value if that is strictly nearer, so a value off the
// grid can be found again during a drag. In inches with old 700, a pointer at 705 gives 700 (5
// away, against 15 to 720), but 710 is a tie and gives 720. With alt the value passes unsnapped;
// NotSet as old means there is none.
std::int32_t SnapToGrid(std::int32_t value, std::int32_t old, bool alt, std::uint8_t unit) {
  if (alt) return value;
  // Whole multiples of the grid, so that sixteenths of an inch are exact (90 twips) and
  // eighths of a centimetre do not drift by the rounding of hundredths.
  const double grid = RulerGridTwips(unit);
  const std::int32_t g = static_cast<std::int32_t>(std::lround(std::round(value / grid) * grid));
  if (old != NotSet && std::llabs(static_cast<long long>(value) - old) < std::llabs(static_cast<long long>(value) - g))
    return old;
  return g;
}

// ---------------------------------------------------------------------------------------------
// Dragging

bool BeginRulerDrag(TRulerDrag& d, const TRulerSnapshot& s, bool vertical, int dpi, const TRulerHit& hit, TPoint p) {
  // Starts from a fresh drag, so nothing of an earlier one survives. On a false return Mode has
  // not been set, and MoveRulerDrag then does nothing.
  d = TRulerDrag{};
  d.Vertical = vertical;
  d.Dpi = dpi;
  d.Start = s;
  d.Snapshot = s;
  d.Press = p;
  d.GrabOffset = hit.Offset;
  const TPageSetup& setup = s.PageSetup;
  switch (hit.Kind) {
    case rkLeftMarginEdge:
    case rkRightMarginEdge:
    case rkTopMarginEdge:
    case rkBottomMarginEdge: {
      d.Mode = rdMargin;
      // MarginKind is the edge seen on the ruler, MarginField the value it changes. They differ
      // while a header or footer is edited: for a header the top edge sets the header distance and
      // the bottom edge the top margin; for a footer the top edge sets the bottom margin and the
      // bottom edge the footer distance.
      d.MarginKind = hit.Kind == rkLeftMarginEdge    ? rmLeft
                     : hit.Kind == rkRightMarginEdge ? rmRight
                     : hit.Kind == rkTopMarginEdge   ? rmTop
                                                     : rmBottom;
      d.MarginField = d.MarginKind;
      if (s.EditedHeaderFooter != nullptr && s.EditingHeader)
        d.MarginField = d.MarginKind == rmTop ? rmHeader : d.MarginKind == rmBottom ? rmTop : d.MarginKind;
      else if (s.EditedHeaderFooter != nullptr)
        d.MarginField = d.MarginKind == rmTop ? rmBottom : d.MarginKind == rmBottom ? rmFooter : d.MarginKind;
      // A copy, because MarginFieldOf needs a setup it may write to and the snapshot is const.
      TPageSetup copy = setup;
      d.MarginStart = d.MarginValue = MarginFieldOf(copy, d.MarginField);
      return true;
    }
    case rkFirstIndent:
    case rkLeftIndent:
    case rkLeftIndentBox:
    case rkRightIndent:
      d.Mode = rdIndent;
      // Relies on the four indent kinds following one another in this order: 0 first line, 1 left
      // triangle, 2 left box, 3 right. MoveIndent and RulerDragFeedback switch on these numbers.
      d.IndentKind = static_cast<std::uint8_t>(hit.Kind - rkFirstIndent);
      d.DragStartFormat = d.DragFormat = ShownIndents(s);
      return true;
    case rkTabStop:
      // The index must fit the table of this snapshot, as the later moves read Start.Tabs with it.
      if (hit.TabIndex == NotSet || hit.TabIndex < 0 || hit.TabIndex >= s.Tabs.Count()) return false;
      d.Mode = rdTab;
      d.TabIndex = hit.TabIndex;
      d.TabStart = d.TabValue = TabPosition(s.Tabs[hit.TabIndex]);
      return true;
    case rkColumnRightEdge:
    case rkNextColumnEdge:
    case rkColumnGapHandle: {
      // A gap needs a column on both sides, so the last column cannot start one.
      if (ColumnCount(s) < 2 || hit.ColumnIndex + 1 >= ColumnCount(s)) return false;
      d.Mode = hit.Kind == rkColumnGapHandle ? rdColumnGap : rdColumnEdge;
      d.DragNextEdge = hit.Kind == rkNextColumnEdge;
      d.ColumnIndex = hit.ColumnIndex;
      const TColumnExtent a = Extent(s, hit.ColumnIndex);
      const TColumnExtent b = Extent(s, hit.ColumnIndex + 1);
      d.ColumnX = a.X;
      d.ColumnWidth = d.NewWidth = a.Width;
      d.NextColumnWidth = d.NewNextWidth = b.Width;
      // Equal columns keep one stored spacing; for unequal ones the gap is what lies between the
      // two extents.
      d.ColumnSpace = d.NewSpace = s.SectionFormat.EqualColumns != 0 ? s.SectionFormat.ColumnSpacing : b.X - a.X - a.Width;
      return true;
    }
    default: return false;
  }
}

namespace {

// The edge a column drag moves for a spacing of equal columns (twips from the text left).
std::int32_t EqualEdge(const TRulerDrag& d, std::int32_t spacing) {
  // Places the dragged edge as if the columns had this spacing. With a text width of 9000, two
  // columns and spacing 720, each column is 4140 wide, so the first one's right edge is at 4140
  // and the next one's left edge at 4860.
  const std::int64_t n = ColumnCount(d.Start);
  const std::int64_t width = (d.Start.PageSetup.TextWidth - (n - 1) * spacing) / n;
  const std::int64_t i = d.ColumnIndex;
  return static_cast<std::int32_t>(d.DragNextEdge ? (i + 1) * (width + spacing) : (i + 1) * width + i * spacing);
}

TRulerStep MoveMargin(TRulerDrag& d, TPoint p, bool alt) {
  const TPageSetup& start = d.Start.PageSetup;
  TRulerStep step;
  // The pointer's travel from the press, towards the page's inside positive.
  std::int32_t travel = 0;
  // The sign follows the field changed, not the edge seen: while a header is edited the bottom
  // edge sets the top margin, which grows as the pointer moves down. Travel counts from the press,
  // so GrabOffset is not needed.
  switch (d.MarginField) {
    case rmLeft: travel = p.x - d.Press.x; break;
    case rmRight: travel = d.Press.x - p.x; break;
    case rmTop:
    case rmHeader: travel = p.y - d.Press.y; break;
    default: travel = d.Press.y - p.y; break;
  }
  // In inches at 96 dpi, a left margin of 1440 dragged 24 pixels to the right becomes 1440 + 360 =
  // 1800, already a multiple of 90.
  std::int32_t v = SnapToGrid(d.MarginStart + TwipsOf(d, travel), d.MarginStart, alt, d.Start.UnitIndex);
  v = std::max(0, v);
  TPageSetup& now = d.Snapshot.PageSetup;
  // Pixels to twips at 96 dpi: 1440 / 96 = 15.
  const std::int32_t content = d.Start.EditedContentHeight * 15;
  switch (d.MarginField) {
    // At least 180 twips of text stay between opposite margins: on a page 12240 wide with a right
    // margin of 1440, the left one stops at 10620.
    case rmLeft: v = std::min(v, start.PageWidth - now.MarginRight - 180); break;
    case rmRight: v = std::min(v, start.PageWidth - now.MarginLeft - 180); break;
    case rmTop: v = std::min(v, start.PageHeight - now.MarginBottom - 180); break;
    case rmBottom:
      // After this limit, a value that would cut into the footer is not clamped but replaced by
      // the last accepted one, so the margin stays put until the pointer comes back.
      v = std::min(v, start.PageHeight - now.MarginTop - 180);
      // Above a footer the bottom margin leaves room for it.
      if (d.Start.EditedHeaderFooter != nullptr && !d.Start.EditingHeader && v < now.FooterDistance + content)
        v = d.MarginValue;
      break;
    case rmHeader:
    // Header and footer distances may take up to four tenths of the page height, such as 6336 of
    // 15840.
    case rmFooter: v = std::min<std::int32_t>(v, static_cast<std::int32_t>(start.PageHeight * 4LL / 10)); break;
    default: break;
  }
  // Needed again, because on a very small page the upper limits above can be negative.
  v = std::max(0, v);
  if (v == d.MarginValue) return step;
  d.MarginValue = v;
  MarginFieldOf(now, d.MarginField) = v;
  // Has to follow the write, as the text width is computed from the new margins.
  RefitText(d.Snapshot);
  step.Changed = true;
  step.Sound = seRulerMargin;
  return step;
}

TRulerStep MoveIndent(TRulerDrag& d, TPoint p, bool alt) {
  TRulerStep step;
  // Uses the geometry of the press, so the zero point does not move under the pointer during the
  // drag.
  const TRulerGeometry g = ComputeRulerGeometry(d.Start, false, d.Dpi);
  const std::int32_t x = TwipsOf(d, p.x - d.GrabOffset - g.ZeroPoint);
  const std::int32_t column = g.ColumnWidthTwips;
  const std::int32_t left = d.DragStartFormat.LeftIndent;
  const std::int32_t first = d.DragStartFormat.FirstIndent;
  const std::int32_t right = d.DragStartFormat.RightIndent;
  const std::int32_t marginLeft = d.Start.PageSetup.MarginLeft;
  const std::int32_t marginRight = d.Start.PageSetup.MarginRight;
  TParFormat f = d.DragFormat;
  const std::uint8_t unit = d.Start.UnitIndex;
  switch (d.IndentKind) {
    case 0: {
      // Snaps the first line's position on the ruler, not the indent, so the marker lands on the
      // grid even when the left indent is off it: with left 100 and the pointer at 365 twips, the
      // position becomes 360 and the indent 260.
      std::int32_t c = SnapToGrid(x, left + first, alt, unit) - left;
      c = std::min(c, column - left);
      // The first line may reach out to the page's left edge, but not beyond it.
      c = std::max(c, -(left + marginLeft));
      f.FirstIndent = c;
      break;
    }
    case 1:
    case 2: {
      std::int32_t v = SnapToGrid(x, left, alt, unit);
      // The inner max keeps the upper bound from falling below the lower one, for which std::clamp
      // has no defined result.
      v = std::clamp(v, -marginLeft, std::max(-marginLeft, column));
      f.LeftIndent = v;
      // The triangle keeps the first line where it is; the box moves it along.
      f.FirstIndent = d.IndentKind == 1 ? left + first - v : first;
      break;
    }
    default: {
      // Measured from the column's right side, so the indent itself is what snaps to the grid.
      // Negative values reach into the right margin.
      std::int32_t v = SnapToGrid(column - x, right, alt, unit);
      v = std::clamp(v, -marginRight, std::max(-marginRight, column));
      f.RightIndent = v;
      break;
    }
  }
  if (f.FirstIndent == d.DragFormat.FirstIndent && f.LeftIndent == d.DragFormat.LeftIndent &&
      f.RightIndent == d.DragFormat.RightIndent)
    return step;
  d.DragFormat = f;
  TParFormat& shown = d.Snapshot.SelectionParFormat;
  // All three are written, so from the first change on the ruler shows the dragged values even
  // where the selection had NotSet.
  shown.FirstIndent = f.FirstIndent;
  shown.LeftIndent = f.LeftIndent;
  shown.RightIndent = f.RightIndent;
  step.Changed = true;
  step.Sound = seRulerDragBox;
  return step;
}

TRulerStep MoveTab(TRulerDrag& d, TPoint p, bool alt) {
  TRulerStep step;
  const TRulerGeometry g = ComputeRulerGeometry(d.Start, false, d.Dpi);
  const int px = p.x - d.GrabOffset;
  // The band a stop stays on: over the column, from the ruler's top to a little below it.
  const int columnLeft = g.ZeroPoint;
  const int columnRight = columnLeft + RulerTwipsToPixels(d.Start, g.ColumnWidthTwips);
  // A stop may stray 8 pixels above the ruler or just under 10 below the band before it counts as
  // pulled off.
  const bool inside = px >= columnLeft && px <= columnRight && p.y >= -8 && p.y < g.PageBand.bottom + 10;
  const std::int32_t v = SnapToGrid(TwipsOf(d, px - columnLeft), d.TabStart, alt, d.Start.UnitIndex);
  bool taken = false;
  // A stop needs a position above zero that no other stop holds; the dragged one is left out of
  // the comparison.
  if (inside && v > 0) {
    taken = true;
    for (int i = 0; i < d.Start.Tabs.Count(); ++i)
      if (i != d.TabIndex && TabPosition(d.Start.Tabs[i]) == v) taken = false;
  }
  const bool wasRemoved = d.TabRemoved;
  const std::int32_t before = d.TabValue;
  // Three outcomes: a usable place moves the stop and brings back a removed one, a place off the
  // band removes it, and an unusable place on the band leaves the last state as it was.
  if (taken) {
    d.TabValue = v;
    d.TabRemoved = false;
    if (before != v) step.Sound = seRulerTabDragged;
  } else if (!inside) {
    d.TabRemoved = true;
  }
  if (d.TabRemoved == wasRemoved && d.TabValue == before) return step;
  // What the ruler shows: the table with the stop at its new place or without it.
  TTabTable shown;
  // Rebuilt from the table of the press each time, since TabIndex refers to that table and
  // Snapshot.Tabs lacks the stop while it is removed.
  for (int i = 0; i < d.Start.Tabs.Count(); ++i) {
    if (i != d.TabIndex) {
      shown.Tabs.push_back(d.Start.Tabs[i]);
    } else if (!d.TabRemoved) {
      const TTabStop t = d.Start.Tabs[i];
      // Kind and leader are carried over; a drag changes the position alone.
      shown.Tabs.push_back(MakeTabStop(d.TabValue, TabKind(t), TabLeader(t)));
    }
  }
  d.Snapshot.Tabs = shown;
  step.Changed = true;
  return step;
}

TRulerStep MoveColumnEdge(TRulerDrag& d, TPoint p, bool alt) {
  TRulerStep step;
  const TRulerGeometry g = ComputeRulerGeometry(d.Start, false, d.Dpi);
  const std::int32_t x = TwipsOf(d, p.x - d.GrabOffset - g.TextArea.left);
  const TSectionFormat& f = d.Start.SectionFormat;
  std::int32_t space = d.NewSpace;
  if (f.EqualColumns != 0) {
    // With equal columns every gap changes at once, so the spacing is searched: of all grid
    // multiples, the one whose edge falls nearest the pointer is taken. The spacing at the press
    // is the first candidate and wins ties. Alt plays no part here.
    const std::int32_t n = ColumnCount(d.Start);
    const double grid = std::max(1.0, RulerGridTwips(d.Start.UnitIndex));
    std::int32_t best = d.ColumnSpace;
    std::int64_t bestDistance = std::llabs(static_cast<long long>(EqualEdge(d, best)) - x);
    // The spacing columns can have: up to 70 % of the text width between them.
    const auto largest = static_cast<std::int32_t>(std::max(0.0, d.Start.PageSetup.TextWidth * 7 / 10 / std::max(1, n - 1) / grid));
    for (std::int32_t k = largest; k >= 0; --k) {
      const auto candidate = static_cast<std::int32_t>(std::lround(k * grid));
      const std::int64_t distance = std::llabs(static_cast<long long>(EqualEdge(d, candidate)) - x);
      if (distance < bestDistance) {
        best = candidate;
        bestDistance = distance;
      }
    }
    space = best;
  } else if (d.DragNextEdge) {
    // The next column pays for the gap, their sum staying the same. A gap of 720 beside a column
    // of 4280 makes 5000, so the gap is limited to 4000 before snapping; a pointer asking for 1000
    // gets 990 and leaves the column 4010.
    space = std::max(0, std::min((d.ColumnSpace + d.NextColumnWidth) * 4 / 5, x - d.ColumnX - d.ColumnWidth));
    space = SnapToGrid(space, d.ColumnSpace, alt, d.Start.UnitIndex);
    d.NewNextWidth = d.ColumnSpace + d.NextColumnWidth - space;
    d.NewWidth = d.ColumnWidth;
  } else {
    // The mirror case: the next column's left edge stays fixed and the left column gives or takes
    // the width.
    space = std::max(0, std::min((d.ColumnWidth + d.ColumnSpace) * 4 / 5, d.ColumnWidth + d.ColumnX + d.ColumnSpace - x));
    space = SnapToGrid(space, d.ColumnSpace, alt, d.Start.UnitIndex);
    d.NewWidth = d.ColumnWidth + d.ColumnSpace - space;
    d.NewNextWidth = d.NextColumnWidth;
  }
  if (space == d.NewSpace) return step;
  d.NewSpace = space;
  TSectionFormat& shown = d.Snapshot.SectionFormat;
  // Equal columns are described by the one spacing; unequal ones need both widths and the space
  // between them written together, or the columns would no longer fill the same width.
  if (f.EqualColumns != 0) {
    shown.ColumnSpacing = space;
  } else {
    const auto i = static_cast<std::size_t>(d.ColumnIndex);
    shown.Columns[i].Width = d.NewWidth;
    shown.Columns[i].SpaceAfter = space;
    shown.Columns[i + 1].Width = d.NewNextWidth;
  }
  step.Changed = true;
  step.Sound = seRulerMargin;
  return step;
}

TRulerStep MoveColumnGap(TRulerDrag& d, TPoint p, bool alt) {
  TRulerStep step;
  const TRulerGeometry g = ComputeRulerGeometry(d.Start, false, d.Dpi);
  const std::int32_t x = TwipsOf(d, p.x - d.GrabOffset - g.TextArea.left);
  const std::int32_t both = d.ColumnWidth + d.NextColumnWidth;
  // The pointer holds the middle of the gap, so half the gap is taken off to get the left column's
  // width. The floor is 720 twips, or the present width if that is already less.
  std::int32_t width = SnapToGrid(std::max(std::min(720, d.ColumnWidth), x - d.ColumnSpace / 2 - d.ColumnX),
                                  d.ColumnWidth, alt, d.Start.UnitIndex);
  // Guards the right column in the same way. With widths 3000 and 5000, a gap of 720 and the
  // pointer at 4000 from the column's left, the width is 3640, snapped to 3600, and the neighbour
  // gets 4400; the left one could grow to 7280.
  width = std::min(width, std::max(both - 720, d.ColumnWidth));
  if (width == d.NewWidth) return step;
  d.NewWidth = width;
  d.NewNextWidth = both - width;
  const auto i = static_cast<std::size_t>(d.ColumnIndex);
  d.Snapshot.SectionFormat.Columns[i].Width = d.NewWidth;
  d.Snapshot.SectionFormat.Columns[i + 1].Width = d.NewNextWidth;
  step.Changed = true;
  step.Sound = seRulerMargin;
  return step;
}

}  // namespace

// The returned step has Changed set only if the snapshot was altered, so a move within one grid
// step asks for no repaint.
TRulerStep MoveRulerDrag(TRulerDrag& d, TPoint p, bool alt) {
  switch (d.Mode) {
    case rdMargin: return MoveMargin(d, p, alt);
    case rdIndent: return MoveIndent(d, p, alt);
    case rdTab: return MoveTab(d, p, alt);
    case rdColumnEdge: return MoveColumnEdge(d, p, alt);
    case rdColumnGap: return MoveColumnGap(d, p, alt);
    default: return {};
  }
}

// Compares with the values of the press, not the last move, so a drag that ends where it began
// counts as no change.
bool RulerDragChanged(const TRulerDrag& d) {
  switch (d.Mode) {
    case rdMargin: return d.MarginValue != d.MarginStart;
    case rdIndent:
      return d.DragFormat.FirstIndent != d.DragStartFormat.FirstIndent ||
             d.DragFormat.LeftIndent != d.DragStartFormat.LeftIndent ||
             d.DragFormat.RightIndent != d.DragStartFormat.RightIndent;
    case rdTab: return d.TabRemoved || d.TabValue != d.TabStart;
    case rdColumnEdge: return d.NewSpace != d.ColumnSpace;
    case rdColumnGap: return d.NewWidth != d.ColumnWidth;
    default: return false;
  }
}

TRulerFeedback RulerDragFeedback(const TRulerDrag& d) {
  TRulerFeedback fb;
  // Taken from the working snapshot, unlike in the moves, so that the guide line stands where the
  // altered ruler shows the edge.
  const TRulerGeometry g = ComputeRulerGeometry(d.Snapshot, d.Vertical, d.Dpi);
  switch (d.Mode) {
    case rdMargin:
      fb.Text = FormatTwips(d.MarginValue);
      // The text gives the value changed, but the position goes by the edge seen, which may be
      // another margin's while a header or footer is edited.
      switch (d.MarginKind) {
        case rmLeft: fb.Pos = g.TextArea.left; break;
        case rmRight: fb.Pos = g.TextArea.right; break;
        case rmTop: fb.Pos = g.TextArea.top; break;
        default: fb.Pos = g.TextArea.bottom; break;
      }
      break;
    case rdIndent: {
      const TParFormat& f = d.DragFormat;
      switch (d.IndentKind) {
        case 0:
          fb.Text = FormatTwips(f.FirstIndent);
          fb.Pos = g.ZeroPoint + RulerTwipsToPixels(d.Snapshot, static_cast<std::int64_t>(f.LeftIndent) + f.FirstIndent);
          break;
        case 1:
        case 2:
          fb.Text = FormatTwips(f.LeftIndent);
          fb.Pos = g.ZeroPoint + RulerTwipsToPixels(d.Snapshot, f.LeftIndent);
          break;
        default:
          fb.Text = FormatTwips(f.RightIndent);
          fb.Pos = g.TextArea.right - g.ColumnRightOffset - RulerTwipsToPixels(d.Snapshot, f.RightIndent);
          break;
      }
      break;
    }
    case rdTab:
      // A stop pulled off the ruler has neither a value nor a place to show.
      if (d.TabRemoved) break;
      fb.Text = FormatTwips(d.TabValue);
      fb.Pos = g.ZeroPoint + RulerTwipsToPixels(d.Snapshot, d.TabValue);
      break;
    case rdColumnEdge: {
      fb.Text = FormatTwips(d.NewSpace);
      const TColumnExtent a = Extent(d.Snapshot, d.ColumnIndex);
      const TColumnExtent b = Extent(d.Snapshot, d.ColumnIndex + 1);
      fb.Pos = g.TextArea.left + RulerTwipsToPixels(d.Snapshot, d.DragNextEdge ? b.X : static_cast<std::int64_t>(a.X) + a.Width);
      break;
    }
    case rdColumnGap: {
      fb.Text = FormatTwips(d.NewWidth) + "     " + FormatTwips(d.NewNextWidth);
      const TColumnExtent a = Extent(d.Snapshot, d.ColumnIndex);
      // This drag leaves the gap's width alone, so ColumnSpace from the press still holds.
      const std::int64_t middle = static_cast<std::int64_t>(a.X) + a.Width + d.ColumnSpace / 2;
      fb.Pos = g.TextArea.left + RulerTwipsToPixels(d.Snapshot, middle);
      const std::int32_t half = RulerTwipsToPixels(d.Snapshot, d.ColumnSpace / 2);
      // The two extra lines mark the gap's sides; at three pixels or less from the middle line
      // they are left out.
      if (half > 3) {
        fb.Extra1 = fb.Pos - half;
        fb.Extra2 = fb.Pos + half;
      }
      break;
    }
    default: break;
  }
  return fb;
}

// Inverts single pixels, so a second call with the same arguments takes the line away again,
// provided the pixels beneath were not repainted in between. The dots are 8 pixels apart; dense
// adds dots at 2 and 4 after each. pos is in canvas coordinates, not relative to area.
void InvertGuideLine(platform::TCanvas& canvas, const TRect& area, bool alongY, int pos, bool dense) {
  const int length = alongY ? area.Height() : area.Width();
  for (int at = 0; at < length; at += 8) {
    for (int k = 0; k < (dense ? 3 : 1); ++k) {
      const int d = at + 2 * k;
      if (d >= length) break;
      const TRect dot = alongY ? TRect{pos, area.top + d, pos + 1, area.top + d + 1}
                               : TRect{area.left + d, pos, area.left + d + 1, pos + 1};
      canvas.InvertRect(dot);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Hints

std::int32_t NewTabPosition(const TRulerSnapshot& s, int dpi, int x) {
  const TRulerGeometry g = ComputeRulerGeometry(s, false, dpi);
  // There is no old value to prefer, so the result is a grid point: 100 pixels from zero at 96 dpi
  // are 1500 twips, which in inches snaps to 1530.
  const std::int32_t p = SnapToGrid(RulerPixelsToTwips(s, x - g.ZeroPoint), NotSet, false, s.UnitIndex);
  // NotSet tells the caller that no tab can go here: outside the column, or on an existing stop.
  if (p <= 0 || p > g.ColumnWidthTwips) return NotSet;
  if (s.TabsSet && s.Tabs.HasTabAt(p)) return NotSet;
  return p;
}

AnsiString RulerHintText(const TRulerSnapshot& s, const TRulerHit& hit, std::int32_t newTabPos) {
  const TPageSetup& p = s.PageSetup;
  const bool mirrored = p.MirrorMargins != 0;
  // The test for a page is needed because -1, meaning none, has its lowest bit set and would pass
  // as odd.
  const bool odd = s.CaretPage >= 0 && (s.CaretPage & 1) != 0;
  const TParFormat f = ShownIndents(s);
  switch (hit.Kind) {
    case rkTabSelector: return "Tab selector switch";
    case rkLeftMarginArea:
      return Format(!mirrored ? "Page left margin (%s)" : odd ? "Page outside margin (%s)" : "Page inside margin (%s)",
                    FormatTwips(p.MarginLeft));
    case rkRightMarginArea:
      return Format(!mirrored ? "Page right margin (%s)" : odd ? "Page inside margin (%s)" : "Page outside margin (%s)",
                    FormatTwips(p.MarginRight));
    case rkLeftMarginEdge:
      return !mirrored ? "Change page left margin" : odd ? "Change page outside margin" : "Change page inside margin";
    case rkRightMarginEdge:
      return !mirrored ? "Change page right margin" : odd ? "Change page inside margin" : "Change page outside margin";
    case rkTextStrip:
      if (newTabPos == NotSet) return AnsiString();
      return Format("Add new tab position: %s", FormatTwips(newTabPos));
    case rkFirstIndent: {
      // The sign goes into the wording, so an indent of -360 reads as an outdent of 360.
      AnsiString text = f.FirstIndent < 0 ? Format("First line outdent (%s)", FormatTwips(-f.FirstIndent))
                                          : Format("First line indent (%s)", FormatTwips(f.FirstIndent));
      // The value shown is then the caret paragraph's, and the text says that the selection
      // differs.
      if (s.SelectionParFormat.FirstIndent == NotSet)
        text += " (selected paragraphs have not the same value of first line indent/outdent each)";
      return text;
    }
    case rkLeftIndent:
    case rkLeftIndentBox: {
      AnsiString text = Format("Left indent (%s)", FormatTwips(f.LeftIndent));
      if (s.SelectionParFormat.LeftIndent == NotSet)
        text += " (selected paragraphs have not the same value of left indent each)";
      return text;
    }
    case rkRightIndent: {
      AnsiString text = Format("Right indent (%s)", FormatTwips(f.RightIndent));
      if (s.SelectionParFormat.RightIndent == NotSet)
        text += " (selected paragraphs have not the same value of right indent each)";
      return text;
    }
    case rkTabStop:
      if (hit.TabIndex == NotSet || hit.TabIndex < 0 || hit.TabIndex >= s.Tabs.Count()) return AnsiString();
      return Format("Tab position (%s)", FormatTwips(TabPosition(s.Tabs[hit.TabIndex])));
    case rkTopMarginArea:
      // While a header is edited its distance from the page edge stands for the top margin; while
      // a footer is edited this area has no hint.
      if (s.EditedHeaderFooter != nullptr)
        return s.EditingHeader ? Format("Top margin (%s)", FormatTwips(p.HeaderDistance)) : AnsiString();
      return Format("Top margin (%s)", FormatTwips(p.MarginTop));
    case rkTopMarginEdge: return "Change top margin";
    case rkBottomMarginArea:
      if (s.EditedHeaderFooter != nullptr)
        return !s.EditingHeader ? Format("Bottom margin (%s)", FormatTwips(p.FooterDistance)) : AnsiString();
      return Format("Bottom margin (%s)", FormatTwips(p.MarginBottom));
    case rkBottomMarginEdge: return "Change bottom margin";
    case rkColumnGap: {
      const TColumnExtent a = Extent(s, hit.ColumnIndex);
      const TColumnExtent b = Extent(s, hit.ColumnIndex + 1);
      // Computed from the extents, so it holds for equal and unequal columns alike.
      return Format("Column spacing: %s", FormatTwips(b.X - a.X - a.Width));
    }
    case rkColumnRightEdge:
    case rkNextColumnEdge: return "Change column spacing";
    case rkColumnGapHandle: return "Resize columns";
    default: return AnsiString();
  }
}

// 1 is for edges dragged sideways, 2 for edges dragged up and down, and 0 for the rest, including
// indent markers and tab stops, which can be dragged too.
int RulerPointerKind(std::uint8_t kind) {
  switch (kind) {
    case rkLeftMarginEdge:
    case rkRightMarginEdge:
    case rkColumnRightEdge:
    case rkColumnGapHandle:
    case rkNextColumnEdge: return 1;
    case rkTopMarginEdge:
    case rkBottomMarginEdge: return 2;
    default: return 0;
  }
}

}  // namespace view
