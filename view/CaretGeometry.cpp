/*
 * Turns the document's caret into pixels and scroll positions. ComputeCaretShape measures first;
 * its result feeds ComputeCaretPosition, which stores CaretX and CaretY in the document, and the
 * area and scroll functions read those two fields back, so they are only as fresh as the last
 * position computed. The scroll functions return a position and leave ScrollOrigin unchanged. Sums
 * are widened to 64 bits and brought back through Clamp32, so extreme coordinates do not wrap.
 */
#include "view/CaretGeometry.h"

#include <algorithm>

#include "document/Paragraph.h"
#include "document/Section.h"
#include "foundation/Fonts.h"
#include "view/Line.h"
#include "view/Measuring.h"
#include "view/Page.h"
#include "view/PaintPage.h"

namespace view {

namespace {

// Null when the caret's paragraph index finds no paragraph, so callers must test the result.
TLine* CaretLine(TDoc& doc) {
  TPar* par = doc.Par(doc.Caret.Par);
  return par != nullptr ? LayoutLine(par->Line(doc.Caret.Line)) : nullptr;
}

}  // namespace

TCaretShape ComputeCaretShape(TDoc& doc) {
  TCaretShape shape;
  if (doc.HasSelection() || (doc.Flag(dsApplyingPostActions) && !doc.Flag(dsKeepSelCharFormat)))
    doc.GetCharFormatAt(doc.Caret, shape.Format);
  else
    shape.Format = doc.TypingFormat;
  // Must run before Measuring().Font is read below, since the metrics have to belong to the
  // caret's format.
  SelectFont(doc, shape.Format, sfZoomed | sfSuperSub | sfSmallCaps);
  if (const TSharedFont* font = Measuring().Font) shape.Metrics = font->Metrics;
  std::int64_t h = static_cast<std::int64_t>(shape.Metrics.Ascent) + shape.Metrics.Descent;
  // With small caps an ascent plus descent of 16 becomes 20; ComputeCaretPosition scales ascent
  // and descent alike, so height and top stay in step.
  if (shape.Format.SmallCaps != 0) h = h * 100 / 80;
  shape.Height = std::max<std::int32_t>(1, Clamp32(std::min<std::int64_t>(h, 10000)));
  const std::int32_t w = shape.Height < 16 ? 1 : 2;
  // The font is italic when its metrics say so or it was made italic for the format (font
  // back ends that synthesise the slant report no italic metrics).
  shape.Italic = shape.Metrics.Italic != 0 || shape.Format.Italic != 0;
  if (shape.Italic) {
    // One column per four rows, rounded up: a height of 18 gives 5 steps and a width of 6.
    const std::int32_t steps = (shape.Height + 3) / 4;
    shape.Width = steps + 1;
    const std::int32_t d = shape.Metrics.Descent + shape.Metrics.ExternalLeading / 2;
    // A quarter of the depth rounded up, plus one: depth 4 gives 2, depth 5 gives 3.
    shape.Slant = d / 4 + 1 + (d % 4 != 0 ? 1 : 0);
  } else {
    shape.Width = w;
    shape.Slant = 1;
  }
  return shape;
}

platform::TCaretImage CaretImageOf(const TCaretShape& shape) {
  if (!shape.Italic) return platform::TCaretImage::Solid(shape.Width, shape.Height);
  return platform::TCaretImage::Italic(shape.Height);
}

std::int32_t ZoomedLeftMargin(TDoc& doc, const TPage& page) {
  TSection* section = doc.PageSetupSectionOfPage(page.Index);
  // A page without a section falls back to a default page setup.
  return GetPageMargins(doc, section != nullptr ? section->PageSetup : TPageSetup{}, page.Index).ZoomedLeft;
}

std::int32_t LineTextLeft(TDoc& doc, const TLine& line) {
  // Zero also stands for "no page", so a caller that must tell the two apart checks Page first, as
  // ComputeCaretPosition does.
  if (line.Page == nullptr) return 0;
  // A later column's x already holds the page's left margin.
  const std::int64_t margin = line.Column > 0 ? 0 : ZoomedLeftMargin(doc, *line.Page);
  return Clamp32(static_cast<std::int64_t>(line.Page->Rect.left) + margin + line.GetColumnX());
}

std::int32_t LineTop(TDoc& doc, const TLine& line) {
  if (line.Page == nullptr) return 0;
  return Clamp32(static_cast<std::int64_t>(line.Page->Rect.top) + doc.ScaleByZoomY(line.Top));
}

bool ComputeCaretPosition(TDoc& doc, const TCaretShape& shape) {
  TLine* line = CaretLine(doc);
  if (line == nullptr || line->Page == nullptr) return false;
  // The caret offset counts from the paragraph's start; clamping keeps a stale offset on this
  // line, between its first character and its end.
  const std::int32_t offset = std::clamp(doc.Caret.Offset - line->FirstChar, 0, line->CharCount);
  doc.CaretX = Clamp32(static_cast<std::int64_t>(LineTextLeft(doc, *line)) + doc.ScaleByZoom(line->GetCharX(offset)) -
                       shape.Slant);
  const TParFormat& pf = line->Par->Format;
  const std::int64_t pageTop = line->Page->Rect.top;
  std::int64_t baseline;
  if (HasExactSpacing(pf)) {
    // Exact spacing ignores the line's ascent and puts the baseline at 80 % of the negated
    // spacing: -240 gives 192 twips below the top.
    baseline = pageTop + doc.ScaleByZoomY(line->GetSpaceAbove() + line->Top) +
               doc.TwipsToPixelsY(Clamp32(-static_cast<std::int64_t>(pf.LineSpacing) * 80 / 100));
  } else {
    baseline = pageTop + doc.ScaleByZoomY(line->GetSpaceAbove() + line->Top + line->Ascent);
    // Spacing below single (240) raises the baseline by the missing share of BaseAscent: 180 with
    // a base ascent of 16 raises it by 4 before zooming.
    if (pf.LineRule == 1 && pf.LineSpacing > 0 && pf.LineSpacing < 240)
      baseline -= doc.ScaleByZoomY(Clamp32(static_cast<std::int64_t>(line->BaseAscent) * (240 - pf.LineSpacing) / 240));
  }
  std::int64_t a = shape.Metrics.Ascent;
  std::int64_t d = shape.Metrics.Descent;
  if (shape.Format.SmallCaps != 0) {
    a = a * 100 / 80;
    d = d * 100 / 80;
  }
  std::int64_t y;
  // The caret's top depends on the script position. With ascent 13 and descent 4, superscript
  // starts 20 above the baseline; subscript starts 11 above, so its bottom lies 6 below.
  if (shape.Format.SuperSub == 1)
    y = baseline - a * 100 / 65;
  else if (shape.Format.SuperSub == 2)
    y = baseline + d * 100 / 65 - (a + d);
  else
    y = baseline - a;
  // A positive VertOffset raises the caret, 20 twips per unit.
  y -= doc.TwipsToPixelsY(Clamp32(static_cast<std::int64_t>(shape.Format.VertOffset) * 20));
  doc.CaretY = Clamp32(y);
  return true;
}

TRect CaretArea(const TDoc& doc, const TCaretShape& shape) {
  return TRect{Clamp32(static_cast<std::int64_t>(doc.CaretX) - 14), Clamp32(static_cast<std::int64_t>(doc.CaretY) - 2),
               Clamp32(static_cast<std::int64_t>(doc.CaretX) + shape.Width + 14),
               Clamp32(static_cast<std::int64_t>(doc.CaretY) + shape.Height + 2)};
}

bool IsCaretInView(const TDoc& doc, const TCaretShape& shape, const TViewport& view) {
  const TRect a = CaretArea(doc, shape);
  const std::int64_t left = doc.ScrollOrigin.X;
  const std::int64_t top = doc.ScrollOrigin.Y;
  // Any overlap counts, even a partial one, but merely touching an edge does not.
  return a.right > left && a.left < left + view.Width && a.bottom > top && a.top < top + view.Height;
}

TPoint ScrollToShow(const TDoc& doc, const TRect& target, int mode, const TViewport& view) {
  std::int64_t left = doc.ScrollOrigin.X;
  std::int64_t top = doc.ScrollOrigin.Y;
  const std::int64_t vw = view.Width;
  const std::int64_t vh = view.Height;
  const std::int64_t tw = static_cast<std::int64_t>(target.right) - target.left;
  const std::int64_t th = static_cast<std::int64_t>(target.bottom) - target.top;
  const bool margin = mode == scWithMargin && doc.ZoomMode != zmTextWidth;
  // Horizontal.
  if (target.left < left) {
    left = target.left;
    if (margin) left -= vw * 20 / 100;
  } else if (target.right > left + vw) {
    // A target as wide as the view or wider cannot fit, so its left edge is aligned instead.
    if (tw < vw) {
      left += target.right - (left + vw);
      if (margin) left += vw * 20 / 100;
    } else {
      left = target.left;
    }
  }
  // Vertical.
  const std::int64_t oldTop = top;
  if (target.top < top) {
    top = target.top;
  } else if (mode == scHalfView || mode == scNearTop) {
    // b is how far below the view's top the target's bottom may lie. For a height of 600 it is 300
    // or 30, and near the top it grows to the target's height so that its upper part is not cut
    // off.
    std::int64_t b = vh * (mode == scHalfView ? 50 : 5) / 100;
    if (mode == scNearTop) b = std::max(b, th);
    if (top + b < target.bottom) top = std::max(oldTop, target.bottom - b);
  } else if (target.bottom > top + vh) {
    if (th < vh)
      top += target.bottom - (top + vh);
    else
      top = target.top;
  }
  // Keyboard scrolling goes a third of the spare height further in the direction moved, 190 for a
  // view of 600 and a target of 30, so the next few lines need no new scroll.
  if (doc.Flag(dsKeyboardScroll) && th < vh) {
    const std::int64_t third = (vh - th) / 3;
    if (top < oldTop)
      top -= third;
    else if (target.bottom > oldTop + vh)
      top += third;
  }
  // Clamp to the extent.
  left = std::min<std::int64_t>(left, static_cast<std::int64_t>(doc.DocExtent.right) - vw);
  // The lower bound comes last: an extent of 500 in a view of 800 yields -300, which must end as
  // 0.
  left = std::max<std::int64_t>(left, 0);
  top = std::min<std::int64_t>(top, static_cast<std::int64_t>(doc.DocExtent.bottom) - vh);
  top = std::max<std::int64_t>(top, 0);
  return TPoint{Clamp32(left), Clamp32(top)};
}

std::optional<TPoint> CaretScrollTarget(const TDoc& doc, const TCaretShape& shape, int mode, const TViewport& view,
                                        std::int32_t labelWidth, std::int32_t padding) {
  if (doc.Flag(dsNoCaretScroll)) return std::nullopt;
  TRect a = CaretArea(doc, shape);
  const std::int64_t h = static_cast<std::int64_t>(a.bottom) - a.top;
  // The free height beside the caret area, at most six times its own: a view of 600 and an area of
  // 24 give 144. It is negative when the area is taller than the view, hence the max with 0 below.
  const std::int64_t room = std::min<std::int64_t>(static_cast<std::int64_t>(view.Height) + a.top - a.bottom, 6 * h);
  if (mode == scRoomAround) {
    a.top = Clamp32(a.top - 2 * h);
    a.bottom = Clamp32(a.bottom + 2 * h);
  } else if (mode == scRoomAbove) {
    a.top = Clamp32(a.top - std::max<std::int64_t>(room, 0));
  } else if (mode == scRoomBelow) {
    a.bottom = Clamp32(a.bottom + std::max<std::int64_t>(room, 0));
  } else {
    a.bottom = Clamp32(static_cast<std::int64_t>(a.bottom) + padding + 4);
  }
  // The cap at 90 % of the view width keeps a very wide label from pushing the caret itself out of
  // view.
  if (labelWidth > 0) a.left = Clamp32(a.left - std::min<std::int64_t>(static_cast<std::int64_t>(view.Width) * 90 / 100, labelWidth));
  // Stricter than IsCaretInView: the whole enlarged area must lie inside the view.
  const bool visible = a.left >= doc.ScrollOrigin.X && a.top >= doc.ScrollOrigin.Y &&
                       static_cast<std::int64_t>(a.right) <= static_cast<std::int64_t>(doc.ScrollOrigin.X) + view.Width &&
                       static_cast<std::int64_t>(a.bottom) <= static_cast<std::int64_t>(doc.ScrollOrigin.Y) + view.Height;
  if (mode != scHalfView && mode != scNearTop && visible) return std::nullopt;
  return ScrollToShow(doc, a, mode, view);
}

}  // namespace view
