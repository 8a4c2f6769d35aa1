// Page arrangement: pages side by side, two-page mode, centring, placeholders while pagination
// is incomplete, hidden white space, visible pages and mirrored margins.
#include <gtest/gtest.h>

#include "foundation/Options.h"
#include "tests/view/PaginationTestSupport.h"
#include "view/PaintArrangement.h"
#include "view/PaintPage.h"

namespace {

using namespace viewtest;

class PaintArrangementTest : public PaginationFixture {
 protected:
  view::TPageArrangement arrangement;
  // Hidden documents are not arranged: these stand for a document in a window.
  PaintArrangementTest() { doc.SetFlag(dsHidden, false); }
  ~PaintArrangementTest() override { doc.SetFlag(dsHidden, true); }
  // Pages of letter size (816 x 1056 at 96 dpi); landscape ones the other way round.
  void Pages(int count, int landscape = -1) {
    view::ResetPages(doc);
    view::Pages(doc).clear();
    for (int i = 0; i < count; ++i) {
      TOwnedPtr<TPage> page = view::MakePage(doc, i);
      page->Width = i == landscape ? 15840 : 12240;
      page->Height = i == landscape ? 12240 : 15840;
      view::Pages(doc).push_back(std::move(page));
    }
    doc.SetFlag(view::dsPagesComplete, true);
    doc.DocExtent = TRect{};
  }
  TRect Rect(int i) { return view::Pages(doc)[static_cast<std::size_t>(i)]->Rect; }
};

TEST_F(PaintArrangementTest, TwoPageModeLeavesTheFirstSlotEmpty) {
  Pages(4);
  doc.ZoomMode = zmTwoPages;
  arrangement.Arrange(doc, 1800, 1000);
  EXPECT_EQ(arrangement.PageColumns(), 2);
  // Index 0 alone on the right of the first row; 1 and 2 form the second row.
  EXPECT_GT(Rect(0).left, 816);
  EXPECT_EQ(Rect(1).top, Rect(2).top);
  EXPECT_LT(Rect(1).left, Rect(2).left);
  EXPECT_EQ(Rect(1).top, Rect(0).bottom + 10);
  EXPECT_EQ(arrangement.GetFirstVisiblePage(doc), 0);
  doc.ScrollOrigin.Y = 0;
  EXPECT_EQ(arrangement.GetLastVisiblePage(doc), 0);  // the first row shows index 0 only
}

TEST_F(PaintArrangementTest, APageNarrowerThanTheViewIsCentredButALandscapePageIsNot) {
  Pages(3, 1);
  arrangement.Arrange(doc, 1400, 900);
  ASSERT_EQ(arrangement.PageColumns(), 1);
  EXPECT_EQ(Rect(0).left, (1400 - 20 - 816) / 2);
  EXPECT_EQ(Rect(0).top, 10);
  EXPECT_EQ(Rect(1).Width(), 1056);
  EXPECT_EQ(Rect(1).left, (doc.DocExtent.right - 1056) / 2);  // the widest page: not re-centred
  EXPECT_EQ(Rect(1).top, Rect(0).bottom + 10);
  EXPECT_EQ(doc.DocExtent.bottom, Rect(2).bottom + 10);
  // A wide view puts pages side by side.
  arrangement.Arrange(doc, 3500, 900);
  EXPECT_EQ(arrangement.PageColumns(), 3);
  EXPECT_EQ(Rect(0).top, Rect(2).top);
}

TEST_F(PaintArrangementTest, WhilePaginationIsIncompleteTheExtentNeverShrinks) {
  Pages(2);
  arrangement.Arrange(doc, 900, 700);
  const std::int32_t full = doc.DocExtent.bottom;
  doc.SetFlag(view::dsPagesComplete, false);
  view::Pages(doc).pop_back();
  arrangement.Arrange(doc, 900, 700);
  EXPECT_EQ(doc.DocExtent.bottom, full);
  // The slot of the page not built yet has a placeholder where it will stand.
  const TRect placeholder = arrangement.GetPageRect(doc, 1);
  EXPECT_EQ(placeholder.top, Rect(0).bottom + 10);
  EXPECT_EQ(placeholder.Width(), 816);
}

TEST_F(PaintArrangementTest, HiddenWhiteSpaceStacksPagesTwoPixelsApart) {
  root.Options().View.HideWhiteSpace = true;
  Pages(3);
  // Pages with content 100 pixels high (the line is only counted, not placed).
  TPar& par = Par("x");
  par.Reformat(true, 9360);
  for (auto& page : view::Pages(doc)) {
    page->ContentHeight = 100;
    page->BodyLines.push_back(dynamic_cast<view::TLine*>(par.Line(0)));
  }
  doc.SetFlag(view::dsPagesComplete, false);
  arrangement.Arrange(doc, 900, 700);
  EXPECT_EQ(Rect(0).top, 5);
  EXPECT_EQ(Rect(0).Height(), 110);  // the content with 5 pixels above and below
  EXPECT_EQ(Rect(1).top, Rect(0).bottom + 2);
  for (auto& page : view::Pages(doc)) page->BodyLines.clear();
}

TEST_F(PaintArrangementTest, MirroredMarginsSwapOnEvenPages) {
  TPageSetup ps;
  ps.MarginLeft = 1440;
  ps.MarginRight = 720;
  ps.MirrorMargins = 1;
  EXPECT_EQ(view::GetPageMargins(doc, ps, 0).MarginLeft, 1440);
  const view::TPageMargins even = view::GetPageMargins(doc, ps, 1);
  EXPECT_EQ(even.MarginLeft, 720);
  EXPECT_EQ(even.MarginRight, 1440);
  EXPECT_EQ(even.ZoomedRight, 96);
  ps.MirrorMargins = 0;
  EXPECT_EQ(view::GetPageMargins(doc, ps, 1).MarginLeft, 1440);
}

TEST_F(PaintArrangementTest, VisiblePagesFollowTheScrollPosition) {
  Pages(5);
  arrangement.Arrange(doc, 900, 700);
  doc.ScrollOrigin.Y = Rect(2).top + 50;
  EXPECT_EQ(arrangement.GetFirstVisiblePage(doc), 2);
  EXPECT_EQ(arrangement.GetLastVisiblePage(doc), 2);
  doc.ScrollOrigin.Y = Rect(2).bottom - 100;
  EXPECT_EQ(arrangement.GetLastVisiblePage(doc), 3);
  EXPECT_EQ(arrangement.GetMostVisiblePage(doc), 3);
  TRect frame{0, 0, 5000, 50000};
  ASSERT_TRUE(arrangement.GetPageFrameRect(doc, 2, frame));
  EXPECT_EQ(frame.right, Rect(2).right + 5);
}

}  // namespace
