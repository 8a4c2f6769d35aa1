// Moving the caret up and down a line: the remembered goal x (so that a column of short lines
// does not pull the caret to the left for good), the character of a line nearest to it, and
// the line above or below in the page layout, across columns and pages.
#pragma once

#include <cstdint>

#include "document/Document.h"

namespace view {

class TLine;

inline constexpr std::int32_t GoalNotSet = static_cast<std::int32_t>(0x80000000u);

// Layout units (1/8 pixel at zoom 100), the units of a line's x positions.
struct TGoalX {
  std::int32_t X = GoalNotSet;  // the caret's x within its line
  std::int32_t ColumnX = 0;     // the left edge of that line's text column on its page
  bool IsSet() const { return X != GoalNotSet; }
  void Forget() { X = GoalNotSet; }
  std::int64_t Absolute() const { return static_cast<std::int64_t>(ColumnX) + X; }
};

// The left edge of a line's text column: the page's left margin (mirrored margins honoured)
// plus the column's offset.
std::int32_t ColumnLeftOf(TDoc& doc, const TLine& line);

// Takes the goal from a located position when none is remembered.
void RememberGoalX(TDoc& doc, TGoalX& goal, const TDocPosition& position);

// The paragraph offset in the line nearest to a goal in the line's own units. shiftOnly: the
// selection is being extended with Shift alone, so a paragraph's mark or a final break is not
// taken.
std::int32_t CharNearestX(const TLine& line, std::int64_t x, bool shiftOnly);
std::int32_t CharNearestGoalX(const TLine& line, const TGoalX& goal, bool shiftOnly);
// Against the absolute goal: for a target line in another column or on another page.
std::int32_t CharNearestGoalXInPage(TDoc& doc, const TLine& line, const TGoalX& goal, bool shiftOnly);
// The line's column holds the absolute goal (a line without column always does); otherwise
// the distance to the nearer edge of its column.
bool LineColumnHoldsGoalX(TDoc& doc, const TLine& line, const TGoalX& goal, std::int64_t& distance);

// The line above or below in the page layout; nullptr when there is none. Below builds further
// pages while pagination is incomplete.
TLine* FindLineAbove(TDoc& doc, TLine& reference, const TGoalX& goal);
TLine* FindLineBelow(TDoc& doc, TLine& reference, const TGoalX& goal);

// Headers and footers edited in place: where Up from the first line or Down from the last
// line of the edited one goes. Up from a footer: the header of its page; from a header: the
// footer of the previous page (of the page before that when the previous page shows none).
// Down from a header: the footer of its page; from a footer: the header of the next page (or
// the page after it), the pages being built to the end first. None: Container is nullptr.
struct THeaderFooterOnPage {
  TField* Container = nullptr;
  std::int32_t Page = -1;
};
THeaderFooterOnPage AdjacentHeaderFooter(TDoc& doc, bool down);
// The header (header true) or footer shown on a page; Container nullptr when it shows none.
THeaderFooterOnPage HeaderFooterOf(TDoc& doc, std::int32_t page, bool header);
// Makes a page's header or footer the one edited in place: the lines of the one edited until
// now leave their page, the new one is laid out on its page.
void EditHeaderFooterOn(TDoc& doc, const THeaderFooterOnPage& target);

}  // namespace view
