// Page arrangement: where each page's rectangle lies in the view at the current zoom (pages
// side by side, two-page mode with the first slot empty, pages centred, placeholders for
// pages not built yet), how large the document is, and which pages are visible. View
// coordinates are zoomed pixels with (0, 0) at the document area's top-left corner; the
// document window keeps one arrangement and arranges again after pagination runs, zoom and
// view changes and resizing.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Core.h"

class TDoc;

namespace view {

class TPageArrangement {
 public:
  // Recomputes the page rectangles (TPage::Rect), the placeholders, the rows, the document's
  // extent (TDoc::DocExtent), its page columns (ScrollOrigin.PageColumns) and clamps its
  // scroll position, for a view of this size.
  void Arrange(TDoc& doc, std::int32_t viewWidth, std::int32_t viewHeight);

  std::int32_t PageColumns() const { return columns_; }
  bool TwoPage() const { return twoPage_; }
  const std::vector<std::int32_t>& RowTops() const { return rowTops_; }
  // The page's rectangle, or for an index beyond the built pages the placeholder of that slot
  // (clamped to the placeholders there are); empty when there is neither.
  TRect GetPageRect(const TDoc& doc, std::int32_t pageIndex) const;
  // The page rectangle (in print layout with its frame and shadow: 1 pixel more left and
  // top, 5 right and bottom) within rect; false when they do not meet.
  bool GetPageFrameRect(const TDoc& doc, std::int32_t pageIndex, TRect& rect) const;
  std::int32_t GetFirstVisiblePage(const TDoc& doc) const;
  // May name pages not built yet.
  std::int32_t GetLastVisiblePage(const TDoc& doc) const;
  std::int32_t GetMostVisiblePage(const TDoc& doc) const;

 private:
  std::int32_t columns_ = 1;
  bool twoPage_ = false;
  std::vector<std::int32_t> rowTops_;
  std::vector<TRect> placeholders_;  // by slot; empty rectangles for built pages
  std::int32_t viewWidth_ = 0;
  std::int32_t viewHeight_ = 0;
};

}  // namespace view
