// Headers and footers in pagination: the slot a page shows (first page, odd and even pages),
// inheritance from earlier sections, how far a header reaches into the text area, the 80 %
// cap, and the in-place layout of a header or footer on its page.
#include "tests/view/PaginationTestSupport.h"
#include "document/Dispatcher.h"
#include "document/Editing.h"
#include "view/PageSetup.h"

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
  EXPECT_EQ(view::Pages(doc)[0]->HeaderContainer, first);
  EXPECT_EQ(view::Pages(doc)[1]->HeaderContainer, even);  // page number 2
  EXPECT_EQ(view::Pages(doc)[2]->HeaderContainer, odd);
  EXPECT_EQ(view::Pages(doc)[3]->HeaderContainer, even);
  // Slot 5 and slot 2 are empty and the first section inherits nothing.
  EXPECT_EQ(view::Pages(doc)[0]->FooterContainer, nullptr);
  EXPECT_EQ(view::Pages(doc)[1]->FooterContainer, nullptr);
  EXPECT_EQ(view::Pages(doc)[2]->FooterContainer, footer);
}

TEST_F(HeaderFooterTest, ASectionWithoutItsOwnFooterInheritsTheEarlierOne) {
  Body(5);
  TField* footer = HeaderFooter(*doc.Sections.front(), hfFooter, {"inherited"});
  SectionBreak(sbNewPage);
  Par("second section");
  Paginate();
  ASSERT_EQ(view::PageCount(doc), 2) << Dump();
  EXPECT_EQ(view::Pages(doc)[1]->FooterContainer, footer);
}

TEST_F(HeaderFooterTest, ATallHeaderPushesTheBodyDownAndIsCappedAtEightyPercent) {
  Body(20);
  // 0.5 inch distance plus one line stays above the 1 inch margin.
  HeaderFooter(*doc.Sections.front(), hfHeader, {"one line"});
  Paginate();
  EXPECT_EQ(view::Pages(doc)[0]->HeaderExtra, 0);
  EXPECT_EQ(view::PageCount(doc), 2);

  Reset();
  Body(20);
  HeaderFooter(*doc.Sections.front(), hfHeader, {"a", "b", "c", "d"});
  Paginate();
  const std::int32_t extra = doc.TwipsToScreenPixels(720) + 4 * h - doc.TwipsToScreenPixels(1440);
  ASSERT_GT(extra, 0);
  EXPECT_EQ(view::Pages(doc)[0]->HeaderExtra, extra) << Dump();
  EXPECT_EQ(view::Pages(doc)[0]->BodyLines.front()->Top, doc.TwipsToScreenPixels(1440) + extra);
  EXPECT_LT(view::Pages(doc)[0]->BodyLines.size(), 10u);

  // A header longer than the page: what passes 80 % of the page height has height 0 and
  // the body still gets one line a page.
  Reset();
  Body(3);
  std::vector<std::string> many(60, "header line");
  TField* tall = HeaderFooter(*doc.Sections.front(), hfHeader, many);
  Paginate();
  EXPECT_EQ(view::PageCount(doc), 3) << Dump();
  TPage& page = *view::Pages(doc)[0];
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
  TPage& page = *view::Pages(doc)[0];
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

TEST_F(HeaderFooterTest, AnInPlaceEditIsSuspendedWhilePagesAreBuiltAndRestoredAfter) {
  Body(25);
  TField* header = HeaderFooter(*doc.Sections.front(), hfHeader, {"edited header"});
  Paginate();
  doc.EditedHeaderFooter = header;
  doc.EditedPage = 0;
  TPage& page = *view::Pages(doc)[0];
  page.LayOutHeaderFooter(header);
  const std::string before = testsupport::Bytes(doc.Par(doc.StoryStart(stHeadersFooters))->Content);
  view::Paginate(doc, 1, view::AllPages, 3);
  EXPECT_EQ(doc.EditedHeaderFooter, header);
  EXPECT_EQ(testsupport::Bytes(doc.Par(doc.StoryStart(stHeadersFooters))->Content), before);
  EXPECT_EQ(view::PageCount(doc), 3);
  EXPECT_TRUE(doc.Flag(view::dsPagesComplete));
  // The edited layout on page 0 keeps its lines: the header paragraph's state came back.
  const TPar& par = *doc.Par(doc.StoryStart(stHeadersFooters));
  ASSERT_GT(par.LineCount(), 0);
  EXPECT_EQ(view::LayoutLine(par.Line(0))->Page, &page);
  doc.EditedHeaderFooter = nullptr;
}

// Records the header text the plain page fields give each page being built.
class TRecordingPageFields : public view::IPageFieldServices {
 public:
  std::vector<std::string> Texts;
  void UpdatePageFields(TDoc& doc, const TDocRange& range) override {
    view::IPageFieldServices::UpdatePageFields(doc, range);
    doc.Par(range.Start.Par)->Reformat(true, 9360);
    Texts.push_back(view::LineText(doc, range.Start.Par, 0));
  }
};

TEST_F(HeaderFooterTest, APageFieldShowsTheNumberOfThePageBeingBuilt) {
  Body(25);
  PageFieldHeader("Page ", "1");
  doc.Sections.front()->PageNumberFormat = 4;  // I, II, III
  TRecordingPageFields fields;
  platform::TScopedService<view::IPageFieldServices> scope(view::PageFieldServicesSlot, fields);
  Paginate();
  ASSERT_EQ(view::PageCount(doc), 3);
  ASSERT_GE(fields.Texts.size(), 3u);
  EXPECT_EQ(fields.Texts[0], "Page I\\x02");
  EXPECT_EQ(fields.Texts[1], "Page II\\x02");
  EXPECT_EQ(fields.Texts[2], "Page III\\x02");
  EXPECT_FALSE(doc.Flag(dsUpdatingPageFields));
}

// Text typed in front of a page number that opens the header line survives the next update of
// the number.
TEST_F(HeaderFooterTest, TextTypedBeforeAPageFieldSurvivesItsUpdate) {
  Body(25);
  TSection& s = *doc.Sections.front();
  TField* container = testsupport::AddTestField(doc, fkHeaderFooter);
  TField* page = testsupport::AddTestField(doc, fkField, 33);
  TPar* par = doc.AppendNewPar(stHeadersFooters);
  const std::int32_t c = doc.FieldHandles.HandleOf(container);
  const std::int32_t f = doc.FieldHandles.HandleOf(page);
  par->SetContent(testsupport::ContentBuilder().Tag(tcExtentStart, c).Tag(tcExtentStart, f).Text("1")
                      .Tag(tcExtentEnd, f).Tag(tcExtentEnd, c).ParEnd().bytes);
  s.HeaderFooters[hfHeader] = container;
  Paginate();
  TEditingBodiesScope bodies;
  const std::int32_t header = par->Index();
  doc.Caret.Par = header;
  doc.Caret.Offset = 0;
  doc.SetSelection(header, 0, header, 0, 2);
  TMemory x;
  x.AppendByte('x');
  TInsertTextParams params;
  params.Text = &x;
  doc.ExecuteOperation(ocInsertText, &params);
  TDocRange range;
  doc.GetFieldRange(*container, range);
  view::UpdateHeaderFooterFieldsForPage(doc, range, 2, &s);
  EXPECT_EQ(testsupport::Bytes(doc.Par(header)->PlainText), "x3\x02");
}

}  // namespace

// A second section that restarts its numbering counts from its start on its first page; one
// that continues (-1) takes the running number.
TEST_F(HeaderFooterTest, APageFieldFollowsTheSectionsNumberingRestart) {
  struct Case {
    std::int32_t start;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {-1, {"1", "2", "3", "4"}},
      {1, {"1", "2", "1", "2"}},
      {5, {"1", "2", "5", "6"}},
  };
  for (const Case& c : cases) {
    Reset();
    Body(15);
    TSection& second = SectionBreak(sbNewPage);
    for (int i = 0; i < 14; ++i) Par("second " + std::to_string(i));
    second.PageNumberStart = c.start;
    PageFieldHeader("", "0");  // the second section inherits it
    TRecordingPageFields fields;
    platform::TScopedService<view::IPageFieldServices> scope(view::PageFieldServicesSlot, fields);
    Paginate();
    ASSERT_EQ(view::PageCount(doc), 4) << "start " << c.start << "\n" << Dump();
    ASSERT_EQ(fields.Texts.size(), 4u) << "start " << c.start;
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(fields.Texts[i], c.shown[i] + "\\x02") << "start " << c.start << " page " << i;
  }
}
