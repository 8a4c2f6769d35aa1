// Headers and footers in pagination: the slot a page shows (first page, odd and even pages),
// inheritance from earlier sections, how far a header reaches into the text area, the 80 %
// cap, and the in-place layout of a header or footer on its page.
#include "tests/view/PaginationTestSupport.h"

namespace {

using namespace viewtest;

class HeaderFooterTest : public PaginationFixture {
 protected:
  std::int32_t h = 0;
  void Body(int pars, int linesPerPage = 10) {
    for (int i = 0; i < pars; ++i) Par("body " + std::to_string(i));
    h = LineHeight();
    SmallPages(doc.ScreenPixelsToTwips(h * linesPerPage));
  }
};

TEST_F(HeaderFooterTest, PagesShowTheFirstOddAndEvenSlots) {
  Body(40);
  TSection& s = *doc.Sections.front();
  TField* first = HeaderFooter(s, hfFirstHeader, {"first"});
  TField* odd = HeaderFooter(s, hfHeader, {"odd"});
  TField* even = HeaderFooter(s, hfEvenHeader, {"even"});
  TField* footer = HeaderFooter(s, hfFooter, {"foot"});
  s.PageSetup.TitlePage = 1;
  s.PageSetup.FacingPages = 1;
  Paginate();
  ASSERT_EQ(view::PageCount(doc), 4) << Dump();
  EXPECT_EQ(doc.Pages[0]->HeaderContainer, first);
  EXPECT_EQ(doc.Pages[1]->HeaderContainer, even);  // page number 2
  EXPECT_EQ(doc.Pages[2]->HeaderContainer, odd);
  EXPECT_EQ(doc.Pages[3]->HeaderContainer, even);
  // Slot 5 and slot 2 are empty and the first section inherits nothing.
  EXPECT_EQ(doc.Pages[0]->FooterContainer, nullptr);
  EXPECT_EQ(doc.Pages[1]->FooterContainer, nullptr);
  EXPECT_EQ(doc.Pages[2]->FooterContainer, footer);
}

TEST_F(HeaderFooterTest, ASectionWithoutItsOwnFooterInheritsTheEarlierOne) {
  Body(5);
  TField* footer = HeaderFooter(*doc.Sections.front(), hfFooter, {"inherited"});
  SectionBreak(sbNewPage);
  Par("second section");
  Paginate();
  ASSERT_EQ(view::PageCount(doc), 2) << Dump();
  EXPECT_EQ(doc.Pages[1]->FooterContainer, footer);
}

TEST_F(HeaderFooterTest, ATallHeaderPushesTheBodyDownAndIsCappedAtEightyPercent) {
  Body(20);
  // 0.5 inch distance plus one line stays above the 1 inch margin.
  HeaderFooter(*doc.Sections.front(), hfHeader, {"one line"});
  Paginate();
  EXPECT_EQ(doc.Pages[0]->HeaderExtra, 0);
  EXPECT_EQ(view::PageCount(doc), 2);

  Reset();
  Body(20);
  HeaderFooter(*doc.Sections.front(), hfHeader, {"a", "b", "c", "d"});
  Paginate();
  const std::int32_t extra = doc.TwipsToScreenPixels(720) + 4 * h - doc.TwipsToScreenPixels(1440);
  ASSERT_GT(extra, 0);
  EXPECT_EQ(doc.Pages[0]->HeaderExtra, extra) << Dump();
  EXPECT_EQ(doc.Pages[0]->BodyLines.front()->Top, doc.TwipsToScreenPixels(1440) + extra);
  EXPECT_LT(doc.Pages[0]->BodyLines.size(), 10u);

  // A header longer than the page: what passes 80 % of the page height has height 0 and
  // the body still gets one line a page.
  Reset();
  Body(3);
  std::vector<std::string> many(60, "header line");
  TField* tall = HeaderFooter(*doc.Sections.front(), hfHeader, many);
  Paginate();
  EXPECT_EQ(view::PageCount(doc), 3) << Dump();
  TPage& page = *doc.Pages[0];
  page.LayOutHeaderFooter(tall);
  const std::int32_t cap = doc.TwipsToScreenPixels(FirstSetup().PageHeight) * 80 / 100;
  std::int32_t shown = 0;
  for (const view::TLine* l : page.Lines)
    if (doc.StoryOf(l->Par->Index()) == stHeadersFooters) {
      EXPECT_LE(l->Top + l->Height, doc.TwipsToScreenPixels(720) + cap);
      if (l->Height > 0) ++shown;
    }
  EXPECT_GT(shown, 0);
  EXPECT_LT(shown, 60);
}

TEST_F(HeaderFooterTest, AFooterLaidOutOnItsPageEndsAtTheFooterDistance) {
  Body(5);
  TField* footer = HeaderFooter(*doc.Sections.front(), hfFooter, {"left", "right"});
  Paginate();
  TPage& page = *doc.Pages[0];
  ASSERT_EQ(page.FooterContainer, footer);
  const std::size_t body = page.Lines.size();
  page.LayOutHeaderFooter(footer);
  ASSERT_EQ(page.Lines.size(), body + 2);
  const view::TLine& last = *page.Lines.back();
  EXPECT_EQ(last.Top + last.Height, doc.TwipsToScreenPixels(FirstSetup().PageHeight) - doc.TwipsToScreenPixels(720));
  EXPECT_EQ(last.Page, &page);
  EXPECT_EQ(page.Lines[body]->Top + page.Lines[body]->Height, last.Top);
  // Editing in place: the edited container's lines leave the page again.
  doc.EditedHeaderFooter = footer;
  page.RemoveEditedHeaderFooterLines();
  doc.EditedHeaderFooter = nullptr;
  EXPECT_EQ(page.Lines.size(), body);
  EXPECT_EQ(last.Page, nullptr);
}

}  // namespace
