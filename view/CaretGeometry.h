// The caret as a shape and a place: its size from the font at the caret (a slanted caret for
// italic text), its top-left corner in view coordinates on its page and line, the caret area
// that scrolling keeps visible, and the scroll position that brings a rectangle into view in
// the caller's mode. Qt-free: the document window draws the caret and scrolls.
#pragma once

#include <cstdint>
#include <optional>

#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "platform/CaretImage.h"
#include "platform/Fonts.h"

class TPage;

namespace view {

class TLine;

// The measured caret (zoomed pixels).
struct TCaretShape {
  std::int32_t Width = 1;
  std::int32_t Height = 1;
  std::int32_t Slant = 1;  // how far an italic caret starts left of the character position
  bool Italic = false;
  TCharFormat Format;
  platform::TTextMetrics Metrics;
};

// The part of the document the window shows: ScrollOrigin of the document and this size.
struct TViewport {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};

// Ways of scrolling the caret into view.
inline constexpr int scJustVisible = 0;
inline constexpr int scHalfView = 1;     // the caret's bottom at half the view height
inline constexpr int scNearTop = 2;      // near the top (5 % of the view height)
inline constexpr int scWithMargin = 3;   // horizontally with 20 % of the view width
inline constexpr int scRoomAround = 4;   // twice the caret height free above and below
inline constexpr int scRoomAbove = 5;    // up to six caret heights free above
inline constexpr int scRoomBelow = 6;    // up to six caret heights free below

// Size, slant and format of the caret at the caret (the format at the caret with a selection,
// else the typing format).
TCaretShape ComputeCaretShape(TDoc& doc);
// The slanted caret's image: a bar moving one pixel right for every four pixels upwards.
platform::TCaretImage CaretImageOf(const TCaretShape& shape);

// A page's left margin in zoomed pixels (mirrored margins swap them on even pages).
std::int32_t ZoomedLeftMargin(TDoc& doc, const TPage& page);
// Where a line's text starts in view coordinates: page left, left margin, column.
std::int32_t LineTextLeft(TDoc& doc, const TLine& line);
// The top of a line's band in view coordinates.
std::int32_t LineTop(TDoc& doc, const TLine& line);

// CaretX and CaretY of the document from its located caret; false (unchanged) when the
// caret's line is on no page.
bool ComputeCaretPosition(TDoc& doc, const TCaretShape& shape);

// The caret rectangle widened by 14 pixels left and right and 2 above and below.
TRect CaretArea(const TDoc& doc, const TCaretShape& shape);
bool IsCaretInView(const TDoc& doc, const TCaretShape& shape, const TViewport& view);

// The scroll position that shows the target (view coordinates) in a mode, clamped to the
// document's extent.
TPoint ScrollToShow(const TDoc& doc, const TRect& target, int mode, const TViewport& view);
// Where ScrollCaretIntoView scrolls to: nullopt when nothing is to scroll (flag 32, or the
// caret area is wholly visible in modes other than 1 and 2). labelWidth: the zoomed width of
// the list number shown before a caret at offset 0 (0 when none); padding: the padded border.
std::optional<TPoint> CaretScrollTarget(const TDoc& doc, const TCaretShape& shape, int mode, const TViewport& view,
                                        std::int32_t labelWidth = 0, std::int32_t padding = 0);

}  // namespace view
