// The document's view state: zoom and zoom modes, view and preview modes, scrolling, and the
// conversions between twips, screen pixels and zoomed pixels.
#include <algorithm>

#include "document/DocManagerServices.h"
#include "document/Document.h"
#include "document/ShellServices.h"
#include "foundation/Options.h"
#include "platform/Fonts.h"

namespace {

std::int32_t ClampZoom(std::int64_t z) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(z, MinZoom, MaxZoom));
}

// a * b / c in 64 bits, truncated; fallback when c is 0.
std::int32_t MulDivTrunc(std::int64_t a, std::int64_t b, std::int64_t c, std::int32_t fallback) {
  if (c == 0) return fallback;
  const std::int64_t r = a * b / c;
  // A quotient outside 32 bits becomes the nearest limit instead of wrapping to the other sign.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(r, INT32_MIN, INT32_MAX));
}

// Without options both this and HideWhiteSpace answer false, so callers need no null check.
bool DraftWrapsToWindow() {
  const TOptions* o = Options();
  return o != nullptr && o->View.Draft_WrapToWnd;
}

bool HideWhiteSpace() {
  const TOptions* o = Options();
  return o != nullptr && o->View.HideWhiteSpace;
}

}  // namespace

TPoint IDocWindowServices::GetScrollToShow(TDoc& doc, const TRect& target) {
  TPoint p{doc.ScrollOrigin.X, doc.ScrollOrigin.Y};
  const std::int32_t w = ViewWidth(doc);
  const std::int32_t h = ViewHeight(doc);
  // A target larger than the view shows its left and top edges.
  if (target.right > p.x + w) p.x = target.right - w;
  // The left edge is tested after the right one, so it wins when both cannot fit: with a view of
  // 100 at 0 and a target of 50..200, x first becomes 100 and then 50. The vertical tests below
  // rely on the same order.
  if (target.left < p.x) p.x = target.left;
  if (target.bottom > p.y + h) p.y = target.bottom - h;
  if (target.top < p.y) p.y = target.top;
  return p;
}

// ---------------------------------------------------------------------------------------------
// Conversions

std::int32_t TDoc::TwipsToPixelsY(std::int32_t twips) const {
  // A twip is 1/1440 inch. At 96 dpi 7 twips give 672/1440, which rounds to 0, and 8 give
  // 768/1440, which rounds to 1.
  return DivRoundUpHalf(static_cast<std::int64_t>(twips) * ZoomedDpiY, 1440);
}

std::int32_t TDoc::TwipsToPixelsX(std::int32_t twips) const {
  return DivRoundUpHalf(static_cast<std::int64_t>(twips) * ZoomedDpiX, 1440);
}

std::int32_t TDoc::TwipsToScreenPixels(std::int32_t twips) const {
  return DivRoundUpHalf(static_cast<std::int64_t>(twips) * ScreenDpi, 1440);
}

// The product of twips, resolution and percent is kept in 64 bits: in 32 bits it overflows
// from about 22,000 twips at 96 dpi and 1000 %.
std::int32_t TDoc::ScaledTwipsToPixelsY(std::int32_t twips, std::int32_t percent) const {
  // 144000 is 1440 twips times 100 percent; dividing once by both rounds once, where two divisions
  // would round twice.
  return DivRoundUpHalf(static_cast<std::int64_t>(twips) * ZoomedDpiY * percent, 144000);
}

std::int32_t TDoc::ScaledTwipsToPixelsX(std::int32_t twips, std::int32_t percent) const {
  return DivRoundUpHalf(static_cast<std::int64_t>(twips) * ZoomedDpiX * percent, 144000);
}

std::int32_t TDoc::ScaledTwipsToScreenPixels(std::int32_t twips, std::int32_t percent) const {
  return DivRoundUpHalf(static_cast<std::int64_t>(twips) * ScreenDpi * percent, 144000);
}

std::int32_t TDoc::ScreenPixelsToTwips(std::int32_t pixels) const {
  return platform::MulDiv(pixels, 1440, ScreenDpi);
}

std::int32_t TDoc::PixelsToTwipsY(std::int32_t pixels) const {
  return platform::MulDiv(pixels, 1440, ZoomedDpiY);
}

std::int32_t TDoc::ScaleByZoom(std::int32_t value) const {
  if (Zoom == 100) return value;
  return DivRoundUpHalf(static_cast<std::int64_t>(value) * Zoom, 100);
}

// Goes by ZoomY, which ChangeZoom sets equal to Zoom. After SetZoomSettings alone the two can
// differ until ChangeZoom runs.
std::int32_t TDoc::ScaleByZoomY(std::int32_t value) const {
  if (ZoomY == 100) return value;
  return DivRoundUpHalf(static_cast<std::int64_t>(value) * ZoomY, 100);
}

std::int32_t TDoc::FontSizeToHeight(std::int32_t halfPoints) const {
  // There are 144 half-points to the inch, so 24 half-points at 96 dpi give -16. The sign is
  // applied after the division because DivRoundUpHalf cuts negative values toward zero.
  return -DivRoundUpHalf(static_cast<std::int64_t>(halfPoints) * ScreenDpi, 144);
}

std::int32_t TDoc::FontSizeToZoomedHeight(std::int32_t halfPoints) const {
  const std::int32_t h = -DivRoundUpHalf(static_cast<std::int64_t>(halfPoints) * ZoomedDpiY, 144);
  // Heights of 0 to 2 pixels become 3. At 96 dpi and 10 % ZoomedDpiY is 9, so 12 half-points round
  // to -1 and are returned as -3.
  return h >= -2 && h <= 0 ? -3 : h;
}

TLayoutZoom TDoc::LayoutZoom() const {
  TLayoutZoom z;
  z.ZoomedMeasuring = ZoomedMeasuring != 0;
  z.ZoomX = Zoom;
  z.ZoomY = ZoomY;
  return z;
}

// ---------------------------------------------------------------------------------------------
// Pixel metrics and zoom

void TDoc::UpdatePixelMetrics() {
  for (const auto& s : Sections) {
    TPageSetup& ps = s->PageSetup;
    ps.ScreenPageWidth = TwipsToScreenPixels(ps.PageWidth);
    ps.ScreenPageHeight = TwipsToScreenPixels(ps.PageHeight);
    ps.ScreenMarginLeft = TwipsToScreenPixels(ps.MarginLeft);
    ps.ScreenMarginRight = TwipsToScreenPixels(ps.MarginRight);
    ps.ScreenMarginTop = TwipsToScreenPixels(ps.MarginTop);
    ps.ScreenMarginBottom = TwipsToScreenPixels(ps.MarginBottom);
    ps.ZoomedPageWidth = TwipsToPixelsX(ps.PageWidth);
    ps.ZoomedPageHeight = TwipsToPixelsY(ps.PageHeight);
    // The zoomed margins are scaled from the rounded screen margins, so they can differ by a pixel
    // from a direct conversion of the twips, which the zoomed page size uses.
    ps.ZoomedMarginLeft = ScaleByZoomY(ps.ScreenMarginLeft);
    ps.ZoomedMarginRight = ScaleByZoomY(ps.ScreenMarginRight);
    ps.ZoomedMarginTop = ScaleByZoom(ps.ScreenMarginTop);
    ps.ZoomedMarginBottom = ScaleByZoom(ps.ScreenMarginBottom);
    // Subtracting in twips and converting once avoids adding up the rounding errors of three
    // separate pixel values.
    ps.TextHeightPixels = TwipsToScreenPixels(ps.PageHeight - ps.MarginTop - ps.MarginBottom);
    ps.TextWidth = ps.PageWidth - ps.MarginLeft - ps.MarginRight;
  }
  ComputeMaxPageExtent();
}

// Returns the percent that the zoom mode asks for without storing it; a mode that does not fit
// anything here yields the current Zoom, clamped. It is not free of side effects: the whole-page
// modes can rearrange the window's controls and set dsScrollToCaretPage.
std::int32_t TDoc::ComputeModeZoom() {
  std::int64_t z = Zoom;
  if (Window == nullptr) return ClampZoom(z);
  UpdateSectionIndex();
  IDocWindowServices& w = DocWindowServices();
  std::int64_t width = w.ViewWidth(*this);
  std::int64_t height = w.ViewHeight(*this);
  const std::int64_t pageW = MaxPageExtent.WidthScreen;
  const std::int64_t pageH = MaxPageExtent.HeightScreen;
  const std::int32_t textW = TwipsToScreenPixels(MaxPageExtent.TextWidthTwips);
  if (ViewMode == vmPrintLayout) {
    switch (ZoomMode) {
      case zmPageWidth:
        // The page size is in unzoomed screen pixels, so the quotient is the percent itself: a
        // view 1040 wide and a page 816 wide give 1020 * 100 / 816 = 125. A page width of 0 leaves
        // the zoom as it is.
        if (pageW > 0) z = (width - 20) * 100 / pageW;
        break;
      case zmTextWidth:
        if (textW > 0) z = platform::MulDiv(static_cast<int>(width - 40), 100, textW);
        break;
      case zmWholePage:
      case zmTwoPages: {
        // Arranging the controls can change the view area, so both sizes are read again
        // afterwards. SetViewMode sets dsKeepClientArea to hold this back while it refreshes the
        // layout.
        if (!Flag(dsKeepClientArea)) {
          w.ArrangeControls(*this);
          width = w.ViewWidth(*this);
          height = w.ViewHeight(*this);
        }
        if (pageW > 0)
          z = ZoomMode == zmWholePage ? (width - 20) * 100 / pageW : (width - 33) * 100 / (2 * pageW);
        // The tighter direction decides. If the width allows 100 %, a view 548 high and a page
        // 1056 high still bring it down to 528 * 100 / 1056 = 50.
        if (pageH > 0) z = std::min<std::int64_t>(z, (height - 20) * 100 / pageH);
        // Tells ChangeZoom to put the top of the page in view instead of keeping the old visible
        // area.
        SetFlag(dsScrollToCaretPage, true);
        break;
      }
      default:
        break;
    }
  } else if (ZoomMode == zmTextWidth && !DraftWrapsToWindow() && textW > 0) {
    // The 57 pixels kept free hold for 96 dpi and are scaled to the screen's resolution. At 96 dpi
    // a view of 681 and a text width of 624 give exactly 100 %.
    z = MulDivTrunc(width - platform::MulDiv(57, ScreenDpi, 96), 100, textW, Zoom);
  }
  return ClampZoom(z);
}

// Notes what is in view in coordinates at 100 %, sets the zoom and all that derives from it,
// rearranges the pages and then scrolls the noted place back into view. The noting has to come
// first, because it needs the old zoom, scroll origin and page positions. Without an anchor the
// target is the page top, the old visible area or the caret.
void TDoc::ChangeZoom(std::int32_t percent, const TZoomAnchor* anchor) {
  IDocWindowServices& w = DocWindowServices();
  const bool hasWindow = Window != nullptr;
  const std::int32_t oldZoom = Zoom;
  std::int32_t bestPage = 0;
  // Kept now because arranging the pages can change PageColumns.
  std::int32_t oldColumns = ScrollOrigin.PageColumns;
  TZoomAnchor at100{};
  TRect area100{};  // visible area at zoom 100: top and bottom relative to the page's top
  if (hasWindow) {
    bestPage = w.GetBestVisiblePage(*this);
    if (anchor != nullptr) {
      at100 = *anchor;
      at100.DocX = MulDivTrunc(anchor->DocX, 100, oldZoom, anchor->DocX);
      at100.DocY = MulDivTrunc(anchor->DocY, 100, oldZoom, anchor->DocY);
    } else {
      // Vertical positions are taken relative to the page, whose new top is asked for after the
      // rearrangement, so nothing here assumes that page tops grow in proportion to the zoom.
      const std::int32_t pageTop = w.GetPageRect(*this, bestPage).top;
      area100.left = MulDivTrunc(ScrollOrigin.X, 100, oldZoom, 0);
      area100.right = MulDivTrunc(ScrollOrigin.X + w.ViewWidth(*this), 100, oldZoom, 0);
      area100.top = MulDivTrunc(ScrollOrigin.Y - pageTop, 100, oldZoom, 0);
      area100.bottom = MulDivTrunc(ScrollOrigin.Y + w.ViewHeight(*this) - pageTop, 100, oldZoom, 0);
    }
  }

  Zoom = ClampZoom(percent);
  // The mode has the last word: with a fitting mode the requested percent is replaced, otherwise
  // it stays as just stored. Rendering and hidden documents keep the requested percent.
  if (!Flag(dsRendering) && !Flag(dsHidden)) Zoom = ComputeModeZoom();
  ZoomY = Zoom;
  ScreenDpi = platform::ScreenPixelsPerInch();
  // ScreenDpi is a divisor in the conversions back to twips, so it must not stay 0.
  if (ScreenDpi <= 0) ScreenDpi = 96;
  // The division truncates: 96 dpi at 110 % gives 105, not 105.6, and the twip conversions go by
  // that whole number.
  ZoomedDpiX = ZoomedDpiY = ScreenDpi * Zoom / 100;
  UpdatePixelMetrics();
  // With this flag the zoom and the pixel metrics are current on return, but pages, scroll
  // position and preview options are untouched.
  if (Flag(dsNoWindowUpdates)) return;

  w.HideSystemCaret(*this);
  {
    // ScrollTo below then stores the new origin without moving the window's contents, which still
    // show the old zoom; the redraw at the end paints them.
    TFlagScope quiet(*this, dsQuietScroll, true);
    if (ViewMode == vmDraft && DraftWrapsToWindow() && Zoom != oldZoom)
      w.DiscardLayout(*this);
    else
      w.ArrangePages(*this);

    TPoint target{ScrollOrigin.X, ScrollOrigin.Y};
    const std::int32_t viewW = w.ViewWidth(*this);
    const std::int32_t viewH = w.ViewHeight(*this);
    if (anchor != nullptr) {
      std::int32_t x = MulDivTrunc(at100.DocX, Zoom, 100, 0);
      std::int32_t y = MulDivTrunc(at100.DocY, Zoom, 100, 0);
      if (anchor->Page != NotSet) {
        const TRect page = w.GetPageRect(*this, anchor->Page);
        x += page.left;
        y += page.top;
      }
      // Taking off the window point puts the same document point under it again. DocX 300 at 150 %
      // is 200 at 100 % and 400 at 200 %; with WindowX 50 and no page the new x is 350.
      x -= anchor->WindowX;
      y -= anchor->WindowY;
      x = std::max(0, std::min(x, DocExtent.right - viewW));
      y = std::max(0, std::min(y, DocExtent.bottom - viewH));
      target = TPoint{x, y};
    } else if (Flag(dsScrollToCaretPage)) {
      target.y = w.GetPageRect(*this, bestPage).top - 10;
      SetFlag(dsScrollToCaretPage, false);
    } else if (hasWindow && oldColumns == 1 && ScrollOrigin.PageColumns == 1) {
      // The old area is restored when the pages stood in one column before and after; in other
      // arrangements the caret's area is shown instead.
      const std::int32_t pageTop = w.GetPageRect(*this, bestPage).top;
      TRect area;
      area.left = MulDivTrunc(area100.left, Zoom, 100, 0);
      area.right = MulDivTrunc(area100.right, Zoom, 100, 0);
      area.top = pageTop + MulDivTrunc(area100.top, Zoom, 100, 0);
      area.bottom = pageTop + MulDivTrunc(area100.bottom, Zoom, 100, 0);
      const std::int32_t textLeft = w.PageTextLeft(*this, bestPage) - 20;
      if (area.left < textLeft) {
        // Moves the whole area right without changing its width, so the view does not start more
        // than 20 pixels left of the text: 50..650 with textLeft 80 becomes 80..680.
        area.right += textLeft - area.left;
        area.left = textLeft;
      }
      target = w.GetScrollToShow(*this, area);
    } else {
      target = w.GetScrollToShow(*this, w.GetCaretArea(*this));
    }
    ScrollTo(target);
  }

  if (PreviewMode != 0 && DocManagerServices().IsDispatcherDoc(this)) {
    if (TOptions* o = Options()) {
      // ApplyPreviewViewSettings reads these two options, so the next preview opens with the zoom
      // last used in one.
      o->Windows.Preview_ZoomFactor = Zoom;
      o->Windows.Preview_ZoomKind = ZoomMode;
    }
  }
  if (Flag(dsDisplayEnabled)) w.RecreateCaret(*this);
  if (!Flag(dsNoZoomRedraw)) w.Redraw(*this);
}

// Stores percent and mode alone; ZoomY, the resolutions and the page metrics follow when
// ChangeZoom runs. A mode beyond zmTwoPages becomes zmNone.
void TDoc::SetZoomSettings(const TZoomSettings& settings) {
  Zoom = ClampZoom(settings.Percent);
  ZoomMode = settings.Mode <= zmTwoPages ? settings.Mode : zmNone;
}

void TDoc::RestoreViewSettings() { SetZoomSettings(SavedViewZoom); }

// Saves the document's own zoom before replacing it, for RestoreViewSettings. A second call
// without a restore between them would save the preview's zoom instead; the early return in
// SetPreviewMode prevents that.
void TDoc::ApplyPreviewViewSettings() {
  SavedViewZoom.Percent = Zoom;
  SavedViewZoom.Mode = ZoomMode;
  TZoomSettings preview{100, zmTwoPages};
  if (const TOptions* o = Options()) {
    preview.Percent = o->Windows.Preview_ZoomFactor;
    preview.Mode = static_cast<std::uint8_t>(o->Windows.Preview_ZoomKind);
  }
  SetZoomSettings(preview);
}

void TDoc::SetViewMode(std::uint8_t mode) {
  if (mode == ViewMode) return;
  ViewMode = mode;
  if (TOptions* o = Options()) o->ViewMode = mode;
  IDocWindowServices& w = DocWindowServices();
  {
    // The three flags hold for the refresh and are reset at the closing brace, before the full
    // re-layout.
    TFlagScope a(*this, dsQuietScroll, true);
    TFlagScope b(*this, dsKeepClientArea, true);
    TFlagScope c(*this, dsNoZoomRedraw, true);
    w.RefreshLayout(*this);
  }
  w.Relayout(*this);
  ShellServices().UpdateUI();
}

namespace {

// The view options of the document's mode (the preview has a set of its own) are current: the
// window arranges its controls (rulers, scroll bars) by them.
void ApplyOwnViewOptions(TDoc& doc) {
  IDocManagerServices& manager = DocManagerServices();
  if (manager.IsDispatcherDoc(&doc)) manager.ApplyViewOptions(&doc);
}

}  // namespace

// Entering saves view mode, scroll position and zoom; leaving restores them in an order that
// matters: options and zoom settings, then layout, and the scroll position last.
void TDoc::SetPreviewMode(bool on) {
  if ((PreviewMode != 0) == on) return;
  IDocWindowServices& w = DocWindowServices();
  IDocManagerServices& manager = DocManagerServices();
  // This state is not reset by a scope object, so a return added further down must clear it too.
  manager.SetPreviewChangeInProgress(true);
  {
    TFlagScope quiet(*this, dsQuietScroll, true);
    if (on) {
      SavedViewMode = ViewMode;
      SavedScroll = TPoint{ScrollOrigin.X, ScrollOrigin.Y};
      ApplyPreviewViewSettings();
      PreviewMode = 1;
      ApplyOwnViewOptions(*this);
      // Preview uses print layout. With white space hidden the layout is redone even if the mode
      // is already right, and likewise on leaving.
      if (ViewMode == vmDraft || HideWhiteSpace()) {
        ViewMode = vmPrintLayout;
        w.Relayout(*this);
      }
    } else {
      PreviewMode = 0;
      ApplyOwnViewOptions(*this);
      RestoreViewSettings();
      if (SavedViewMode != ViewMode || HideWhiteSpace()) {
        ViewMode = SavedViewMode;
        w.Relayout(*this);
      }
    }
    {
      TFlagScope noRedraw(*this, dsNoZoomRedraw, true);
      // The settings calls above stored percent and mode only; here the zoom is set from them.
      // Painting waits for the redraw at the end.
      SetZoom(Zoom);
    }
    w.ArrangeControls(*this);
    w.ArrangePages(*this);
    if (on) {
      const TOptions* o = Options();
      // Missing options count as the setting being on.
      if (o == nullptr || o->General.UpdFlds) w.RefreshFieldsForPreview(*this);
    } else {
      // Comes after the zoom and the page arrangement because ScrollTo limits the point by the
      // document extent and view size of that moment.
      ScrollTo(SavedScroll);
    }
    ShellServices().UpdateUI();
  }
  manager.SetPreviewChangeInProgress(false);
  w.Redraw(*this);
}

// ---------------------------------------------------------------------------------------------
// Scrolling

void TDoc::ClampScrollPosition(TPoint& point) {
  if (Flag(dsNoScrollClamp)) return;
  IDocWindowServices& w = DocWindowServices();
  bool pinned = false;
  if (ZoomMode == zmTextWidth) {
    const std::int32_t page = w.CaretPage(*this);
    if (page >= 0) {
      // In text-width mode the requested x is replaced, so the text stays 20 pixels from the left
      // edge. Without a caret page the usual limits apply.
      point.x = ViewMode == vmDraft ? 0 : w.PageTextLeft(*this, page) - 20;
      pinned = true;
    }
  }
  // When the document is narrower than the view the upper limit is negative; taking the maximum
  // with 0 last turns that into 0.
  if (!pinned) point.x = std::max(0, std::min(point.x, DocExtent.right - w.ViewWidth(*this)));
  point.y = std::max(0, std::min(point.y, DocExtent.bottom - w.ViewHeight(*this)));
}

void TDoc::ScrollTo(TPoint point) {
  IDocWindowServices& w = DocWindowServices();
  // Clamping first makes dx and dy the distance really moved, so a scroll past the end repaints
  // nothing.
  ClampScrollPosition(point);
  const std::int32_t dx = point.x - ScrollOrigin.X;
  const std::int32_t dy = point.y - ScrollOrigin.Y;
  if (dx != 0 || dy != 0) {
    ScrollOrigin.X = point.x;
    ScrollOrigin.Y = point.y;
    if (!Flag(dsQuietScroll) && Window != nullptr) {
      // ScrollContents handles one direction at a time; a diagonal move repaints the view.
      if (dx == 0 || dy == 0)
        w.ScrollContents(*this, dx, dy);
      else
        w.Redraw(*this);
    }
    ShellServices().RequestUIUpdate();
  }
  // Done without a move too, since the extent or view size may have changed while the origin
  // stayed.
  if (Window != nullptr) {
    w.UpdateScrollBars(*this);
    if (Flag(dsDisplayEnabled)) w.RecreateCaret(*this);
  }

  IDocManagerServices& manager = DocManagerServices();
  TDoc* partner = manager.SyncScrollPartner(this);
  // The active document leads its partner. The partner's own ScrollTo finds that it is not active
  // and stops there, which keeps the two from scrolling each other endlessly; dsScrollPartner lets
  // an inactive document lead for one scroll.
  if (partner != nullptr && partner != this && (manager.GetActiveDoc() == this || Flag(dsScrollPartner))) {
    SetFlag(dsScrollPartner, false);
    // The partner keeps its own x. With Y 500 and SyncOffset 120 it is sent to 620 and then clamps
    // that to its own extent.
    partner->ScrollTo(TPoint{partner->ScrollOrigin.X, ScrollOrigin.Y + ScrollOrigin.SyncOffset});
  }
}
