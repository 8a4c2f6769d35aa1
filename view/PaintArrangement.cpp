/*
 * Pages are laid into a grid of equal-width slots, row by row, in zoomed view pixels. Arrange
 * measures each row's height from its pages, writes the rectangles into the pages, keeps the row
 * tops and the placeholders here, then sets the document extent and pulls the scroll position back
 * inside it. The queries read that stored state together with the current scroll position, so they
 * are right only after an Arrange for the same pages, zoom and view size. In two-page mode slot 0
 * stays empty, and slot and page index differ by one throughout.
 */
#include "view/PaintArrangement.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "document/Section.h"
#include "foundation/Drawing.h"
#include "foundation/Options.h"
#include "view/Measuring.h"
#include "view/Page.h"
#include "view/PaintPage.h"
#include "view/Pagination.h"

namespace view {

namespace {

constexpr std::int32_t kGap = 10;
// Slots walked past the built pages while pagination is incomplete, at most.
constexpr std::int32_t kMaxPlaceholderSlots = 100000;

// Twips are rounded to unzoomed screen pixels first and zoomed afterwards, so heights here agree
// with line positions, which are also kept unzoomed and scaled later.
std::int32_t ZoomedY(const TDoc& doc, std::int32_t twips) { return doc.ScaleByZoom(doc.TwipsToScreenPixels(twips)); }

}  // namespace

// A hidden document returns before anything is touched, so the old rectangles, rows and extent
// stay in force.
void TPageArrangement::Arrange(TDoc& doc, std::int32_t viewWidth, std::int32_t viewHeight) {
  if (doc.Flag(dsHidden)) return;
  viewWidth_ = std::max(0, viewWidth);
  viewHeight_ = std::max(0, viewHeight);
  const bool draft = doc.ViewMode == vmDraft;
  const TOptions* o = Options();
  const bool hideWhite = !draft && o != nullptr && o->View.HideWhiteSpace && doc.PreviewMode == 0;
  const std::int32_t pages = static_cast<std::int32_t>(view::Pages(doc).size());
  const bool complete = doc.Flag(dsPagesComplete);

  // One slot width serves the whole grid. Built pages are measured as well as the document's
  // maximum extent, so a page wider than that extent still fits its slot.
  TMaxPageExtent extent;
  doc.GetMaxPageExtent(extent);
  std::int32_t maxW = doc.TwipsToPixelsX(extent.WidthTwips);
  for (const auto& p : view::Pages(doc)) maxW = std::max(maxW, doc.TwipsToPixelsX(p->Width));
  maxW = std::max(maxW, 1);

  columns_ = 1;
  // Without a fixed zoom mode as many slots as fit stand side by side: a view of 1000 pixels and
  // pages of 300 give (1000 - 10) / 310 = 3 columns. A view too narrow for one page still gets
  // one.
  if (!draft && doc.ZoomMode == zmTwoPages) columns_ = 2;
  else if (!draft && doc.ZoomMode == zmNone) columns_ = std::max(1, (viewWidth_ - kGap) / (maxW + kGap));
  twoPage_ = !draft && doc.ZoomMode == zmTwoPages;
  // The last slot, not a page count. Five finished pages end at slot 4, in two-page mode at slot 5
  // because of the empty first slot. With pagination unfinished the bound is only a ceiling, and
  // the loop below normally leaves earlier.
  const std::int64_t lastSlot = complete ? static_cast<std::int64_t>(pages) - 1 + (twoPage_ ? 1 : 0)
                                         : static_cast<std::int64_t>(pages) + kMaxPlaceholderSlots;
  std::int64_t width = draft && o != nullptr && o->View.Draft_WrapToWnd
                           ? viewWidth_
                           : std::max<std::int64_t>(viewWidth_, static_cast<std::int64_t>(maxW + kGap) * columns_ + kGap);
  // Read before DocExtent is overwritten; an unfinished document is not allowed to become shorter
  // than this.
  const std::int64_t heightBefore = doc.DocExtent.bottom - doc.DocExtent.top;

  rowTops_.clear();
  placeholders_.clear();
  // The height a page takes in its row. Indexes past the built pages are clamped to the last one,
  // so placeholders borrow its height; with no page at all the first section's page height stands
  // in.
  auto pageHeight = [&](std::int32_t p) -> std::int64_t {
    if (pages == 0) {
      const TSection* first = doc.Sections.empty() ? nullptr : doc.Sections.front().get();
      return ZoomedY(doc, first != nullptr ? first->PageSetup.PageHeight : TPageSetup{}.PageHeight);
    }
    const TPage& q = *view::Pages(doc)[static_cast<std::size_t>(std::clamp(p, 0, pages - 1))];
    const std::int64_t full = ZoomedY(doc, q.Height);
    if (draft) {
      // In draft view a page ends with its last line, so the search runs backwards past null
      // entries; a page without lines uses its body height.
      for (auto it = q.Lines.rbegin(); it != q.Lines.rend(); ++it)
        if (*it != nullptr) return doc.ScaleByZoom(Clamp32(static_cast<std::int64_t>((*it)->Top) + (*it)->Height));
      return doc.ScaleByZoom(q.BodyHeight);
    }
    if (hideWhite) {
      // The -2 cancels the 2-pixel row gap used when white space is hidden, so a row of empty
      // pages takes no room and the next row starts at the same top.
      if (!q.HasAnyLines()) return -2;
      std::int64_t h = std::min<std::int64_t>(doc.ScaleByZoom(Clamp32(10LL + q.ContentHeight)), full);
      // Only the finished document's last page is stretched, to the full page height less the top
      // margin, even when its text ends early.
      if (complete && q.Index == pages - 1) {
        const TSection* s = doc.PageSetupSectionOfPage(q.Index);
        h = std::max<std::int64_t>(h, full - ZoomedY(doc, s != nullptr ? s->PageSetup.MarginTop : 0));
      }
      return h;
    }
    return full;
  };

  std::int64_t x = 0, top = 0, rowHeight = 0, docHeight = 0;
  std::int64_t row = -1;
  for (std::int64_t slot = 0; slot <= lastSlot; ++slot) {
    const std::int32_t p = Clamp32(slot - (twoPage_ ? 1 : 0));
    const std::int64_t thisRow = slot / columns_;
    const std::int64_t h = pageHeight(std::max(p, 0));
    // A further page in the same row can only raise the row's height; the next row starts below
    // the tallest one.
    if (thisRow == row) {
      rowHeight = std::max(rowHeight, h);
    } else {
      // Draft view shifts the page left by its own margin so that the text, not the page edge,
      // starts 28 units (scaled to the screen) from the left. The result may be negative.
      if (draft) {
        x = ScaleToScreenDpi(28);
        if (p >= 0 && p < pages) {
          const TSection* s = doc.PageSetupSectionOfPage(p);
          x -= GetPageMargins(doc, s != nullptr ? s->PageSetup : TPageSetup{}, p).ZoomedLeft;
        }
      } else {
        // The grid is centred: width 1000 with three slots of 300 leaves (1000 - 900 - 20) / 2 =
        // 40 pixels on the left.
        x = (width - static_cast<std::int64_t>(columns_) * maxW - static_cast<std::int64_t>(columns_ - 1) * kGap) / 2;
      }
      if (row < 0) top = hideWhite ? 5 : kGap;
      else if (draft) top += rowHeight;
      else top += rowHeight + (hideWhite ? 2 : kGap);
      row = thisRow;
      rowTops_.push_back(Clamp32(top));
      rowHeight = h;
      // Placeholders stop at the first row beyond the built pages that would reach past the
      // previous extent. The row's top is already recorded by then, but it adds neither rectangles
      // nor height.
      if (!complete && row > 0 && p >= pages && top + rowHeight + kGap > heightBefore) break;
    }
    if (p >= 0) {
      if (p < pages) {
        TPage& page = *view::Pages(doc)[static_cast<std::size_t>(p)];
        const std::int64_t w = doc.TwipsToPixelsX(page.Width);
        std::int64_t left = x;
        // In a single column a page narrower than the widest is centred by itself: 400 pixels in a
        // view of 800 start at (780 - 400) / 2 = 190.
        if (!draft && columns_ == 1 && w < maxW && w < viewWidth_ - 20) left = (viewWidth_ - 20 - w) / 2;
        page.Rect = TRect{Clamp32(left), Clamp32(top), Clamp32(left + w), Clamp32(top + h)};
      } else {
        // The vector is indexed by slot, so it grows to the slot in hand and the slots of built
        // pages before it remain empty.
        if (placeholders_.size() <= static_cast<std::size_t>(slot)) placeholders_.resize(static_cast<std::size_t>(slot) + 1);
        placeholders_[static_cast<std::size_t>(slot)] = TRect{Clamp32(x), Clamp32(top), Clamp32(x + maxW), Clamp32(top + h)};
      }
    }
    // The empty first slot of two-page mode advances x too, which puts page 0 in the right-hand
    // column.
    x += maxW + kGap;
    docHeight = top + rowHeight;
  }
  docHeight += hideWhite ? doc.ScaleByZoom(5) : kGap;
  docHeight = std::max<std::int64_t>(docHeight, viewHeight_);
  if (!complete) docHeight = std::max(docHeight, heightBefore);
  width = std::max<std::int64_t>(width, viewWidth_);
  doc.DocExtent = TRect{0, 0, Clamp32(width), Clamp32(docHeight)};
  doc.ScrollOrigin.PageColumns = columns_;
  // The scroll position stays within the document.
  const std::int32_t left = std::max(0, std::min(doc.ScrollOrigin.X, Clamp32(width - viewWidth_)));
  const std::int32_t topPos = std::max(0, std::min(doc.ScrollOrigin.Y, Clamp32(docHeight - viewHeight_)));
  // The extent is stored before this point, so ScrollTo works with the new size. A document that
  // fits the view scrolls back to 0 in that direction.
  if (!doc.Flag(dsKeepScrollPosition) && (left != doc.ScrollOrigin.X || topPos != doc.ScrollOrigin.Y)) {
    TFlagScope quiet(doc, dsQuietScroll, true);
    doc.ScrollTo(TPoint{left, topPos});
  }
}

TRect TPageArrangement::GetPageRect(const TDoc& doc, std::int32_t pageIndex) const {
  if (pageIndex >= 0 && pageIndex < static_cast<std::int32_t>(view::Pages(doc).size()))
    return view::Pages(doc)[static_cast<std::size_t>(pageIndex)]->Rect;
  if (placeholders_.empty()) return TRect{};
  // A page index becomes a slot by adding one in two-page mode; indexes outside the placeholders
  // end at the nearest one.
  const std::int64_t slot = std::clamp<std::int64_t>(static_cast<std::int64_t>(pageIndex) + (twoPage_ ? 1 : 0), 0,
                                                     static_cast<std::int64_t>(placeholders_.size()) - 1);
  return placeholders_[static_cast<std::size_t>(slot)];
}

bool TPageArrangement::GetPageFrameRect(const TDoc& doc, std::int32_t pageIndex, TRect& rect) const {
  TRect r = GetPageRect(doc, pageIndex);
  if (doc.ViewMode == vmPrintLayout) r = TRect{r.left - 1, r.top - 1, r.right + 5, r.bottom + 5};
  return ClipRect(rect, r);
}

// With row tops 10, 820 and 1630 and a scroll position of 820 the search yields row 1. In two-page
// mode its first slot is 2, which is page 1. Among rows with equal tops the last one wins.
std::int32_t TPageArrangement::GetFirstVisiblePage(const TDoc& doc) const {
  if (rowTops_.empty()) return 0;
  const std::int32_t y = doc.ScrollOrigin.Y;
  // The last row whose top is at or above the scroll position.
  auto it = std::upper_bound(rowTops_.begin(), rowTops_.end(), y);
  if (it == rowTops_.begin()) return 0;
  const std::int64_t row = (it - rowTops_.begin()) - 1;
  return Clamp32(std::max<std::int64_t>(0, row * columns_ - (twoPage_ ? 1 : 0)));
}

// Starts at the first visible row and moves on while the next row begins above the view's bottom
// edge. The result is the row's last slot whether or not that slot is filled.
std::int32_t TPageArrangement::GetLastVisiblePage(const TDoc& doc) const {
  if (rowTops_.empty()) return 0;
  const std::int64_t bottom = static_cast<std::int64_t>(doc.ScrollOrigin.Y) + viewHeight_;
  auto it = std::upper_bound(rowTops_.begin(), rowTops_.end(), doc.ScrollOrigin.Y);
  std::int64_t row = it == rowTops_.begin() ? 0 : (it - rowTops_.begin()) - 1;
  while (row + 1 < static_cast<std::int64_t>(rowTops_.size()) && rowTops_[static_cast<std::size_t>(row + 1)] < bottom) ++row;
  std::int64_t last = (row + 1) * columns_ - 1;
  if (twoPage_ && last > 0) --last;
  return Clamp32(last);
}

// A page scores the distance of its top from the view's top plus that of its bottom from the
// view's bottom, and the lowest score wins. For a view of 0 to 800, a page at -700 to 100 scores
// 1400 and one at 110 to 910 scores 220. Ties keep the earlier page.
std::int32_t TPageArrangement::GetMostVisiblePage(const TDoc& doc) const {
  const std::int32_t first = GetFirstVisiblePage(doc);
  const std::int32_t last = GetLastVisiblePage(doc);
  const std::int64_t viewTop = doc.ScrollOrigin.Y;
  const std::int64_t viewBottom = viewTop + viewHeight_;
  std::int32_t best = first;
  std::int64_t bestScore = INT64_MAX;
  for (std::int32_t p = first; p <= last; ++p) {
    const TRect r = GetPageRect(doc, p);
    // Empty rectangles are pages without visible height or slots without a placeholder; scoring
    // them could pick a page that shows nothing.
    if (r.IsEmpty()) continue;
    const std::int64_t score = std::llabs(r.top - viewTop) + std::llabs(r.bottom - viewBottom);
    if (score < bestScore) {
      bestScore = score;
      best = p;
      // A page lying wholly inside the view ends the search as soon as it takes the lead.
      if (r.top >= viewTop && r.bottom < viewBottom) return p;
    }
  }
  return best;
}

}  // namespace view
