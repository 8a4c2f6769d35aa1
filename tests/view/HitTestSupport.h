// Hit tests over documents paginated on the fake fonts, with the pages stacked in one column.
#pragma once

#include <algorithm>

#include "tests/view/PaginationTestSupport.h"
#include "view/HitTest.h"

namespace viewtest {

// Pages stacked in one column, 10 pixels apart, the first 10 pixels from the top.
struct TStackedPages : view::IPageArrangement {
  TRect PageRect(const TDoc& doc, std::int32_t page) const override {
    const TPageSetup& s = doc.Sections.front()->PageSetup;
    const std::int32_t top = 10 + page * (s.ZoomedPageHeight + 10);
    return TRect{10, top, 10 + s.ZoomedPageWidth, top + s.ZoomedPageHeight};
  }
  std::int32_t FirstPageNear(const TDoc& doc, std::int64_t y) const override {
    const std::int64_t step = doc.Sections.front()->PageSetup.ZoomedPageHeight + 10;
    return step > 0 ? static_cast<std::int32_t>(std::clamp<std::int64_t>((y - 10) / step - 1, 0, INT32_MAX)) : 0;
  }
};

class HitFixture : public PaginationFixture {
 protected:
  TStackedPages pages;
  view::THitContext context;
  view::THitLists lists;
  std::int32_t h = 0;

  void LinesPerPage(int n) {
    h = LineHeight();
    SmallPages(doc.ScreenPixelsToTwips(h * n));
  }
  view::TDocHitInfo Hit(TPoint p) {
    view::TDocHitInfo out;
    view::HitTest(doc, pages, p, context, out, &lists);
    return out;
  }
  // A window point dx right of a line's text column and dy below its top.
  TPoint OnLine(const view::TLine& line, std::int32_t dx, std::int32_t dy) {
    const TRect r = pages.PageRect(doc, line.Page->Index);
    return TPoint{r.left + view::LineColumnLeft(doc, line, line.Page->Index) + dx, r.top + doc.ScaleByZoom(line.Top) + dy};
  }
  TPoint OnPage(std::int32_t page, std::int32_t x, std::int32_t y) {
    const TRect r = pages.PageRect(doc, page);
    return TPoint{r.left + x, r.top + y};
  }
  view::TLine& First(TPar& par) { return *view::LayoutLine(par.Line(0)); }
  std::int32_t Edge(const view::TLine& line, std::int32_t i) { return view::ZoomedCharEdge(doc, line, i); }
};

}  // namespace viewtest
