// The goal x and the line above and below, on paginated documents of the fake fonts.
#include <gtest/gtest.h>

#include "tests/view/PaginationTestSupport.h"
#include "view/VerticalMotion.h"

namespace {

using viewtest::PaginationFixture;

class VerticalMotionTest : public PaginationFixture {
 protected:
  view::TLine& L(std::int32_t par, std::int32_t line = 0) { return *view::LayoutLine(doc.Par(par)->Line(line)); }
  view::TGoalX GoalAt(std::int32_t par, std::int32_t offset) {
    view::TGoalX goal;
    TDocPosition p{par, offset, 0, 0};
    view::LocatePosition(doc, p, false);
    view::RememberGoalX(doc, goal, p);
    return goal;
  }
};

TEST_F(VerticalMotionTest, GoalSurvivesAShortLine) {
  SmallPages(1440 * 6);
  Par("a long line of text here");
  Par("ab");
  Par("another long line of text");
  Paginate();
  const view::TGoalX goal = GoalAt(0, 20);
  ASSERT_TRUE(goal.IsSet());
  view::TLine* shortLine = view::FindLineBelow(doc, L(0), goal);
  ASSERT_EQ(shortLine, &L(1));
  EXPECT_EQ(view::CharNearestGoalXInPage(doc, *shortLine, goal, false), 3);  // the end of "ab"
  view::TLine* longLine = view::FindLineBelow(doc, *shortLine, goal);
  ASSERT_EQ(longLine, &L(2));
  // The same x as where the caret started (the fake fonts give every letter the same width).
  EXPECT_EQ(view::CharNearestGoalXInPage(doc, *longLine, goal, false), 20);
  // Shift alone does not take the paragraph mark of the short line.
  EXPECT_EQ(view::CharNearestGoalXInPage(doc, *shortLine, goal, true), 2);
  // Nothing above the first line.
  EXPECT_EQ(view::FindLineAbove(doc, L(0), goal), nullptr);
  EXPECT_EQ(view::FindLineAbove(doc, *longLine, goal), shortLine);
}

TEST_F(VerticalMotionTest, TwoColumnsGoToTheNextPageWhenTheRightColumnLacksTheGoal) {
  const std::int32_t h = LineHeight();
  SmallPages(static_cast<std::int32_t>(doc.ScreenPixelsToTwips(h * 3)) + 10);
  doc.Sections.front()->Format.ColumnCount = 2;
  for (int i = 0; i < 12; ++i) Par("col " + std::to_string(i));
  Paginate();
  ASSERT_GE(view::PageCount(doc), 2) << Dump();
  // The left column's last line on the first page.
  view::TLine* bottomLeft = nullptr;
  for (view::TLine* l : view::Pages(doc)[0]->BodyLines)
    if (l->Column == 0) bottomLeft = l;
  ASSERT_NE(bottomLeft, nullptr) << Dump();
  const view::TGoalX goal = GoalAt(bottomLeft->Par->Index(), 1);
  view::TLine* below = view::FindLineBelow(doc, *bottomLeft, goal);
  ASSERT_NE(below, nullptr);
  EXPECT_EQ(view::PageIndexOf(doc, below->Page), 1);
  EXPECT_EQ(below->Column, 0);
  // From the top of the right column, Up finds the line of the left column nearest in x:
  // none holds the goal, so the nearest column's last qualifying line.
  view::TLine* topRight = nullptr;
  for (view::TLine* l : view::Pages(doc)[0]->BodyLines)
    if (l->Column == 1 && topRight == nullptr) topRight = l;
  ASSERT_NE(topRight, nullptr);
  const view::TGoalX rightGoal = GoalAt(topRight->Par->Index(), 1);
  std::int64_t distance = 0;
  EXPECT_TRUE(view::LineColumnHoldsGoalX(doc, *topRight, rightGoal, distance));
  EXPECT_FALSE(view::LineColumnHoldsGoalX(doc, *bottomLeft, rightGoal, distance));
  EXPECT_GT(distance, 0);
  EXPECT_EQ(view::FindLineAbove(doc, *topRight, rightGoal), nullptr);
}

}  // namespace
