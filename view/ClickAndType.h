// Click&Type planning: for a hit point in empty space of a page, whether a double click there
// may add empty paragraphs, an alignment, a first-line indent, tab stops and tab characters so
// that typing starts at the point, the pointer shape that announces it and the steps of the
// one operation that does it. The planner only describes; it changes nothing.
#pragma once

#include <cstdint>

#include "view/HitTest.h"

namespace view {

// Lengths of the planner in hundredths of an inch.
inline constexpr std::int32_t ctD19 = 19;
inline constexpr std::int32_t ctD12 = 12;
inline constexpr std::int32_t ctD25 = 25;
inline constexpr std::int32_t ctD50 = 50;

// A length in hundredths of an inch as zoomed horizontal pixels (through twips, rounded).
std::int32_t HundredthsToPixels(const TDoc& doc, std::int32_t hundredths);

// Fills hit.ClickAndType for the point x (from the page's left edge) and y (from its top, as
// the header and footer zones adjusted it) on the hit page. The point's own y (pointY) decides
// whether it lies in the top or bottom margin, where nothing is planned.
void PlanClickAndType(TDoc& doc, TDocHitInfo& hit, const TPage& page, const TPageSetup& setup,
                      const TPageMargins& margins, std::int32_t x, std::int32_t y, std::int32_t pointY);

}  // namespace view
