// Painting a page (the page's Draw): the header and footer laid out for the page and painted,
// the areas that no line covers with the text-boundary guides, the body and note lines, and
// while headers and footers are edited in place their labels and dashed frames. And the left
// and right margins of a page, mirrored on even pages.
#pragma once

#include <cstdint>

#include "document/Section.h"
#include "platform/Canvas.h"

class TDoc;
class TPage;

namespace view {

struct TPageMargins {
  std::int32_t MarginLeft = 0;  // twips
  std::int32_t MarginRight = 0;
  std::int32_t ZoomedLeft = 0;  // zoomed pixels
  std::int32_t ZoomedRight = 0;
};
// The left and right margins of the page; swapped on pages of odd index (even page numbers)
// when the page setup mirrors its margins.
TPageMargins GetPageMargins(const TDoc& doc, const TPageSetup& setup, std::int32_t pageIndex);

// Paints the page with its top-left corner at (x, y) of the canvas. With firstPar the body
// starts one line before that paragraph's first line on the page (its overhang); NotSet
// paints the whole page. paintRegion (canvas coordinates; nullptr: all) limits what is
// painted on the screen.
void DrawPage(TPage& page, platform::TCanvas& dc, std::int32_t x, std::int32_t firstPar, std::int32_t y,
              const TRect* paintRegion = nullptr);

// The text of a header or footer label on the page ("Header", "Even Page Footer", "Section 2
// First Page Header", ...) and whether "Same as Previous" goes with it.
AnsiString HeaderFooterLabel(TPage& page, bool header, bool& sameAsPrevious);

// The page being painted and its top-left corner on the canvas, while DrawPage runs (line
// painting places the page's rectangle with it); nullptr otherwise.
const TPage* PaintingPage(TPoint& origin);

}  // namespace view
