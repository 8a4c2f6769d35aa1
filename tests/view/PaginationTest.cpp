// Pagination of documents built in code: pages, columns, keep rules, widows, breaks of every
// kind and the blank pages before even- and odd-page sections.
#include "tests/view/PaginationTestSupport.h"
#include "view/PageServices.h"
#include "view/PaginationCheck.h"

namespace {

using namespace viewtest;

class PaginationTest : public PaginationFixture {};

TEST_F(PaginationTest, FillsPagesAndPlacesEveryLineOnce) {
  for (int i = 0; i < 30; ++i) Par("line " + std::to_string(i));
  const std::int32_t h = LineHeight();
  SmallPages(doc.ScreenPixelsToTwips(h * 10));
  Paginate();
  EXPECT_EQ(view::PageCount(doc), 3) << Dump();
  EXPECT_TRUE(doc.Flag(view::dsPagesComplete));
  for (std::int32_t p = 0; p < 30; ++p) {
    const auto* line = view::LayoutLine(doc.Par(p)->Line(0));
    ASSERT_NE(line->Page, nullptr);
    EXPECT_EQ(line->Page->Index, p / 10);
    EXPECT_TRUE(doc.Par(p)->IsLaidOutOnPages());
  }
}

// Lines that are not the layout's own (built by the plain services) can never be placed: the run
// ends after a few empty pages instead of adding them forever, and asking again adds none.
TEST_F(PaginationTest, ParagraphsThatCannotBeLaidOutEndTheRun) {
  for (int i = 0; i < 3; ++i) Par("line " + std::to_string(i));
  ILayoutServices plain;
  platform::TScopedService<ILayoutServices> scope{LayoutServicesSlot, plain};
  view::PaginationTurnLimit = 0;  // only the run's own rule may end it
  view::Paginate(doc, 0, INT32_MAX, 0);
  const std::int32_t pages = view::PageCount(doc);
  EXPECT_GE(pages, 1);
  EXPECT_LE(pages, 3);
  EXPECT_FALSE(doc.Par(0)->IsLaidOutOnPages());
  view::Paginate(doc, pages, INT32_MAX, pages);
  EXPECT_EQ(view::PageCount(doc), pages);
  EXPECT_GT(view::PaginationOverruns, 0);
  view::PaginationOverruns = 0;
}

// Finished pages give back the character boundaries of the lines nothing has shown, except in
// the caret's paragraph; what reads them afterwards gets the boundaries the lines were built
// with.
TEST_F(PaginationTest, FinishedPagesDropBoundariesThatAreMeasuredAgainAlike) {
  for (int i = 0; i < 30; ++i) Par("line " + std::to_string(i) + " with\tsome words");
  SmallPages(doc.ScreenPixelsToTwips(LineHeight() * 10));
  doc.Caret.Par = 4;
  // The boundaries as built, before any page exists.
  std::vector<std::vector<std::int32_t>> built;
  for (std::int32_t p = 0; p < 30; ++p) {
    doc.Par(p)->Reformat(true, 9360);
    built.push_back(view::LayoutLine(doc.Par(p)->Line(0))->XPositions().Values());
  }
  Paginate();
  ASSERT_EQ(view::PageCount(doc), 3) << Dump();
  for (std::int32_t p = 0; p < 30; ++p) {
    const auto* line = view::LayoutLine(doc.Par(p)->Line(0));
    ASSERT_NE(line->Page, nullptr);
    EXPECT_EQ(line->PositionsDropped(), p != 4) << p;
    EXPECT_EQ(line->XPositions().Values(), built[static_cast<std::size_t>(p)]) << p;
    EXPECT_FALSE(line->PositionsDropped()) << "kept once measured again: " << p;
  }
}

}  // namespace

namespace {

using namespace viewtest;

// Text of about n lines at the fake font's width (78 characters a line on 6.5 inches).
std::string Lines(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += std::string(70, 'x') + " " + std::to_string(i) + "         ";
  s.resize(s.size() - 1);
  return s;
}

class PlacementTest : public PaginationFixture {
 protected:
  std::int32_t h = 0;
  void Pages(int linesPerPage) {
    h = LineHeight();
    SmallPages(doc.ScreenPixelsToTwips(h * linesPerPage));
  }
};

TEST_F(PlacementTest, WidowControlMovesShortParagraphsWholeAndLongOnesByOneLine) {
  Pages(10);
  for (int i = 0; i < 8; ++i) Par("filler");
  TPar& three = Par(Lines(3), [](TParFormat& f) { f.WidowControl = 1; });
  Paginate();
  EXPECT_EQ(view::LayoutLine(three.Line(0))->Page->Index, 1) << Dump();

  Reset();
  for (int i = 0; i < 6; ++i) Par("filler");
  TPar& five = Par(Lines(5), [](TParFormat& f) { f.WidowControl = 1; });
  // Six fillers, then five lines: four would fit, one would be left alone.
  Paginate();
  ASSERT_EQ(five.LineCount(), 5);
  EXPECT_EQ(view::LayoutLine(five.Line(2))->Page->Index, 0) << Dump();
  EXPECT_EQ(view::LayoutLine(five.Line(3))->Page->Index, 1) << Dump();
}

TEST_F(PlacementTest, KeepTogetherMovesUnlessTheColumnIsEmpty) {
  Pages(10);
  for (int i = 0; i < 7; ++i) Par("filler");
  TPar& kept = Par(Lines(4), [](TParFormat& f) { f.KeepIntact = 1; });
  TPar& huge = Par(Lines(14), [](TParFormat& f) { f.KeepIntact = 1; });
  Paginate();
  EXPECT_EQ(view::LayoutLine(kept.Line(0))->Page->Index, 1) << Dump();
  // Taller than a page: it moves to an empty page and is split there.
  EXPECT_EQ(view::LayoutLine(huge.Line(0))->Page->Index, 2);
  EXPECT_EQ(view::LayoutLine(huge.Line(9))->Page->Index, 2);
  EXPECT_EQ(view::LayoutLine(huge.Line(13))->Page->Index, 3);
}

TEST_F(PlacementTest, KeepWithNextChainStartsTheNextPage) {
  Pages(10);
  for (int i = 0; i < 8; ++i) Par("filler");
  TPar& a = Par("heading a", [](TParFormat& f) { f.KeepNext = 1; });
  TPar& b = Par("heading b", [](TParFormat& f) { f.KeepNext = 1; });
  TPar& c = Par(Lines(3));
  c.Format.KeepIntact = 1;
  Paginate();
  EXPECT_EQ(view::LayoutLine(a.Line(0))->Page->Index, 1) << Dump();
  EXPECT_EQ(view::LayoutLine(b.Line(0))->Page->Index, 1);
  EXPECT_EQ(view::LayoutLine(c.Line(0))->Page->Index, 1);
  EXPECT_EQ(view::Pages(doc)[0]->BodyLines.size(), 8u);
}

TEST_F(PlacementTest, ASplitKeepWithNextParagraphIsTakenBackToItsNextParagraphsPage) {
  Pages(10);
  for (int i = 0; i < 8; ++i) Par("filler");
  TPar& split = Par(Lines(4), [](TParFormat& f) { f.KeepNext = 1; });
  TPar& next = Par("next");
  Paginate();
  ASSERT_EQ(split.LineCount(), 4);
  // Its first two lines would fit on page 0; the page is built again and ends before it.
  EXPECT_EQ(view::LayoutLine(split.Line(0))->Page->Index, 1) << Dump();
  EXPECT_EQ(view::LayoutLine(next.Line(0))->Page->Index, 1);
  EXPECT_EQ(view::Pages(doc)[0]->BodyLines.size(), 8u);
  EXPECT_EQ(view::CheckPaginationInvariants(doc), "");

  // In columns the earlier column is built again.
  Reset();
  Pages(10);
  doc.Sections.front()->Format.ColumnCount = 2;
  for (int i = 0; i < 8; ++i) Par("filler");
  TPar& inColumns = Par(Lines(4), [](TParFormat& f) { f.KeepNext = 1; });
  Par("next");
  Paginate();
  ASSERT_EQ(view::PageCount(doc), 1) << Dump();
  for (std::int32_t l = 0; l < inColumns.LineCount(); ++l) EXPECT_EQ(view::LayoutLine(inColumns.Line(l))->Column, 1) << Dump();
}

TEST_F(PlacementTest, PageBreakBeforeAtAPageTopMakesNoEmptyPage) {
  Pages(10);
  for (int i = 0; i < 10; ++i) Par("filler");
  TPar& p = Par("new page", [](TParFormat& f) { f.PageBreakBefore = 1; });
  TPar& q = Par("again", [](TParFormat& f) { f.PageBreakBefore = 1; });
  Paginate();
  EXPECT_EQ(view::PageCount(doc), 3) << Dump();
  EXPECT_EQ(view::LayoutLine(p.Line(0))->Page->Index, 1);
  EXPECT_EQ(view::LayoutLine(q.Line(0))->Page->Index, 2);
}

TEST_F(PlacementTest, EvenAndOddPageSectionsLeaveABlankPageWhenTheParityRequires) {
  struct Case {
    std::uint8_t kind;
    int fillers;  // pages of text before the break: 1 or 2
    std::int32_t pages;
  } cases[] = {{sbOddPage, 1, 3}, {sbOddPage, 2, 3}, {sbEvenPage, 1, 2}, {sbEvenPage, 2, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " fillers " << c.fillers);
    Reset();
    Pages(10);
    for (int i = 0; i < 10 * c.fillers - 1; ++i) Par("filler");
    SectionBreak(c.kind);
    TPar& after = Par("next section");
    SmallPages(doc.ScreenPixelsToTwips(h * 10));
    Paginate();
    EXPECT_EQ(view::PageCount(doc), c.pages) << Dump();
    EXPECT_EQ(view::LayoutLine(after.Line(0))->Page->Index, c.pages - 1);
    const TPage& blank = *view::Pages(doc)[static_cast<std::size_t>(c.pages - 2)];
    if (c.pages - c.fillers == 2) {
      EXPECT_TRUE(blank.Lines.empty());
      EXPECT_EQ(blank.Height, FirstSetup().PageHeight);
    }
  }
}

TEST_F(PlacementTest, SpaceBeforeVanishesAtPageTopsAndSpacingsOverlap) {
  Pages(10);
  auto spaced = [](TParFormat& f) {
    f.SpaceBefore = 120;
    f.SpaceAfter = 240;
  };
  for (int i = 0; i < 12; ++i) Par("p" + std::to_string(i), spaced);
  Paginate();
  const view::TLine& second = *view::LayoutLine(doc.Par(1)->Line(0));
  const view::TLine& first = *view::LayoutLine(doc.Par(0)->Line(0));
  // 240 after and 120 before are 240 apart (16 pixels), not 360.
  EXPECT_EQ(second.SpacingOverlap, doc.TwipsToScreenPixels(120));
  EXPECT_EQ(second.Top - first.Top, first.Height - second.SpacingOverlap);
  const TPage& page1 = *view::Pages(doc)[1];
  ASSERT_FALSE(page1.BodyLines.empty());
  const view::TLine& top = *page1.BodyLines.front();
  EXPECT_EQ(top.SpacingOverlap, top.GetSpaceAbove()) << Dump();
  EXPECT_EQ(top.Top, doc.TwipsToScreenPixels(1440) - top.SpacingOverlap);
}

TEST_F(PlacementTest, BalancesColumnsBeforeAContinuousBreakAndContinuesBelow) {
  Pages(40);
  TSection& first = *doc.Sections.front();
  first.Format.ColumnCount = 2;
  for (int i = 0; i < 9; ++i) Par("col " + std::to_string(i));
  TSection& second = SectionBreak(sbContinuous, "end");
  second.Format.ColumnCount = 1;
  TPar& below = Par("below the columns");
  Paginate();
  ASSERT_EQ(view::PageCount(doc), 1) << Dump();
  std::int32_t left = 0, right = 0;
  for (const view::TLine* l : view::Pages(doc)[0]->BodyLines)
    if (l->Par != &below) (l->Column == 0 ? left : right) += 1;
  EXPECT_EQ(left, 5) << Dump();
  EXPECT_EQ(right, 5);
  const view::TLine& b = *view::LayoutLine(below.Line(0));
  EXPECT_EQ(b.Column, -1);
  EXPECT_EQ(b.Top, doc.TwipsToScreenPixels(1440) + 5 * h);
}

// A page break inside a paragraph with space after, then a keep chain whose first paragraph
// carries a long footnote and whose later ones have widow control: every page takes lines,
// in both footnote positions, whether built at once or page by page.
TEST_F(PlacementTest, AKeepChainAfterAPageBreakWithAFootnoteEndsOnFewPages) {
  for (const std::uint8_t position : {npBeneathText, npBottomOfPage}) {
    SCOPED_TRACE(position);
    ClearDocument();
    TPar& a = Par("");
    a.SetContent(testsupport::ContentBuilder().Text(Lines(2)).Special(pcPageBreak).Text(Lines(2)).ParEnd().bytes);
    a.Format.SpaceAfter = 240;
    NotePar("x", {Lines(4)}, false, " more");
    TPar& b = *doc.Par(doc.StoryEnd(stMain));
    b.Format.KeepNext = 1;
    Par("x more", [](TParFormat& f) { f.KeepNext = f.WidowControl = 1; });
    Par(Lines(4), [](TParFormat& f) { f.KeepNext = f.WidowControl = 1; });
    Pages(14);
    doc.Sections.front()->Footnotes.Position = position;
    view::PaginationTurnLimit = 20000;  // three pages need a few dozen turns
    Paginate();
    ASSERT_EQ(view::PaginationOverruns, 0);
    ASSERT_TRUE(doc.Flag(view::dsPagesComplete));
    ASSERT_EQ(view::CheckPaginationInvariants(doc), "") << Dump();
    // The break ends page 0; the chain does not fit below the rest of the paragraph, so it
    // starts page 2 with its footnote.
    EXPECT_EQ(view::PageCount(doc), 3) << Dump();
    EXPECT_EQ(view::LayoutLine(a.Line(2))->Page->Index, 1) << Dump();
    EXPECT_EQ(view::LayoutLine(b.Line(0))->Page->Index, 2) << Dump();
    const std::string complete = Dump(true);
    view::ResetPages(doc);
    for (std::int32_t wanted = 0; wanted < 4 && !doc.Flag(view::dsPagesComplete); ++wanted)
      view::Paginate(doc, view::PageCount(doc), wanted, view::PageCount(doc));
    view::CompletePagination(doc);
    ASSERT_EQ(view::PaginationOverruns, 0);
    EXPECT_EQ(Dump(true), complete);
  }
}

TEST_F(PlacementTest, ALineTallerThanThePageStandsAloneAndEveryRunEnds) {
  Pages(1);
  SmallPages(200);  // less than a line
  for (int i = 0; i < 3; ++i) Par("tall");
  Paginate();
  EXPECT_EQ(view::PageCount(doc), 3) << Dump();
  // Margins larger than the page: still one line a page.
  for (auto& s : doc.Sections) s->PageSetup.MarginTop = 40000;
  Paginate();
  EXPECT_EQ(view::PageCount(doc), 3);
}

}  // namespace

namespace {

using namespace viewtest;

class OnDemandTest : public PaginationFixture {
 protected:
  void Build(int pars) {
    for (int i = 0; i < pars; ++i) Par("paragraph " + std::to_string(i));
    SmallPages(doc.ScreenPixelsToTwips(LineHeight() * 10));
    view::ResetPages(doc);
  }
};

TEST_F(OnDemandTest, PageZeroBuildsOnePageAndCompletionSetsTheFlag) {
  Build(100);
  view::Paginate(doc, 0, 0, 0);
  EXPECT_EQ(view::PageCount(doc), 1);
  EXPECT_FALSE(doc.Flag(view::dsPagesComplete));
  EXPECT_FALSE(view::IsPaginationComplete(doc));
  view::CompletePagination(doc);
  EXPECT_EQ(view::PageCount(doc), 10);
  EXPECT_TRUE(doc.Flag(view::dsPagesComplete));
  const std::string complete = Dump();
  // Rebuilding from a middle page gives the same pages.
  view::Paginate(doc, 4, view::AllPages, 10);
  EXPECT_EQ(Dump(), complete);
}

// A long run shows the page count on every seventh page past the tenth.
TEST_F(OnDemandTest, ALongRunShowsThePageCountAsItGoes) {
  struct TProgress : view::IPaginationShellServices {
    std::vector<std::string> Texts;
    void ShowProgressText(const char* text) override { Texts.emplace_back(text); }
  } progress;
  platform::TScopedService shell(view::PaginationShellSlot, progress);
  Build(300);
  view::CompletePagination(doc);
  ASSERT_EQ(view::PageCount(doc), 30);
  EXPECT_EQ(progress.Texts, (std::vector<std::string>{"Creating pages: 14", "Creating pages: 21", "Creating pages: 28"}));
}

TEST_F(OnDemandTest, LocatePositionBuildsPagesInDoublingStepsUpToThePosition) {
  Build(200);
  TDocPosition pos;
  MakePosition(55, 3, pos);
  view::LocatePosition(doc, pos, false);
  EXPECT_EQ(pos.Page, 5);
  EXPECT_EQ(pos.Line, 0);
  // Steps of 1, 2 and 4 more wanted pages: 2, 5, then 10 pages, not the whole document.
  EXPECT_EQ(view::PageCount(doc), 10);
  EXPECT_FALSE(doc.Flag(view::dsPagesComplete));
  EXPECT_EQ(view::FindPageOfLine(doc, 199, 0), 19);
  EXPECT_TRUE(doc.Flag(view::dsPagesComplete));
}

TEST_F(OnDemandTest, APositionPaginationCannotPlaceEndsOffThePages) {
  Build(30);
  // A header paragraph outside in-place editing is never placed on a page.
  TPar* header = doc.AppendNewPar(stHeadersFooters);
  header->SetContent(testsupport::ContentBuilder().Text("head").ParEnd().bytes);
  header->Reformat(true, 9360);
  TDocPosition pos;
  MakePosition(header->Index(), 0, pos);
  view::LocatePosition(doc, pos, false);
  EXPECT_EQ(pos.Page, -1);
  EXPECT_TRUE(doc.Flag(view::dsPagesComplete));
  EXPECT_EQ(view::FindPageOfLine(doc, header->Index(), 0), -1);
}

TEST_F(OnDemandTest, DraftViewHasOneLongPageRunWithoutBreaksBefore) {
  Build(25);
  doc.Par(12)->Format.PageBreakBefore = 1;
  doc.ViewMode = vmDraft;
  view::ResetPages(doc);
  view::CompletePagination(doc);
  // Draft pages still cut the text by height, but a page break before does not start one.
  EXPECT_EQ(view::PageCount(doc), 3) << Dump();
  for (const auto& p : view::Pages(doc))
    for (const view::TLine* l : p->BodyLines) EXPECT_EQ(l->Column, -1);
  EXPECT_EQ(view::Pages(doc)[0]->BodyLines.front()->Top, 0);
}

// A window of a given view width.
class TViewWidthWindow : public IDocWindowServices {
 public:
  std::int32_t Width = 0;
  std::int32_t ViewWidth(const TDoc& /*doc*/) override { return Width; }
};

TEST_F(OnDemandTest, DraftViewWrapsToTheWindowWhenAsked) {
  Par(std::string(200, 'w'));
  Build(0);
  root.Options().View.Draft_WrapToWnd = true;
  doc.ViewMode = vmDraft;
  TViewWidthWindow window;
  platform::TScopedService<IDocWindowServices> scope(DocWindowServicesSlot, window);
  // Without a window: the page's width.
  view::ResetPages(doc);
  view::CompletePagination(doc);
  EXPECT_EQ(view::Pages(doc)[0]->Width, FirstSetup().PageWidth);
  window.Width = 256;  // 200 pixels of text after the two 28-pixel margins
  view::ResetPages(doc);
  view::CompletePagination(doc);
  EXPECT_EQ(view::Pages(doc)[0]->Width, doc.ScreenPixelsToTwips(200) + 2880);
  const view::TLine& line = *view::LayoutLine(doc.Par(0)->Line(0));
  EXPECT_EQ(line.Width, LayoutServices().TwipsToLineUnits(&doc, doc.ScreenPixelsToTwips(200)));
  EXPECT_GT(doc.Par(0)->LineCount(), 4);
  root.Options().View.Draft_WrapToWnd = false;
}

TEST_F(OnDemandTest, DiscardLayoutFreesLinesAndPagesAndResetClearsTheFlag) {
  Build(30);
  view::CompletePagination(doc);
  ASSERT_TRUE(doc.Flag(view::dsPagesComplete));
  view::DiscardLayout(doc);
  EXPECT_EQ(view::PageCount(doc), 0);
  EXPECT_EQ(doc.Par(0)->LineCount(), 0);
  view::CompletePagination(doc);
  EXPECT_EQ(view::PageCount(doc), 3);
  // Freeing a paragraph's lines takes them off their page.
  doc.Par(3)->Reformat(false, 0);
  for (const view::TLine* l : view::Pages(doc)[0]->BodyLines) EXPECT_NE(l->Par, doc.Par(3));
  view::ResetPages(doc);
  EXPECT_FALSE(doc.Flag(view::dsPagesComplete));
  EXPECT_EQ(view::PageCount(doc), 0);
}

}  // namespace

namespace {

using namespace viewtest;

class BadInputTest : public PaginationFixture {};

TEST_F(BadInputTest, DamagedGeometryStillPlacesEveryLine) {
  for (int i = 0; i < 12; ++i) Par("some text in a paragraph " + std::to_string(i));
  struct Case {
    const char* name;
    void (*damage)(TDoc&);
  } cases[] = {
      {"64 zero-width columns",
       [](TDoc& d) {
         auto& f = d.Sections.front()->Format;
         f.ColumnCount = 64;
         f.ColumnSpacing = 0;
         for (auto& s : d.Sections) s->PageSetup.MarginLeft = s->PageSetup.MarginRight = 6120;
       }},
      {"margins larger than the page",
       [](TDoc& d) {
         for (auto& s : d.Sections) s->PageSetup.MarginTop = s->PageSetup.MarginBottom = 20000;
       }},
      {"header distance beyond the page",
       [](TDoc& d) { d.Sections.front()->PageSetup.HeaderDistance = 100000; }},
      {"a page lower than a line", [](TDoc& d) { d.Sections.front()->PageSetup.PageHeight = 2890; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc.Sections.front()->SetDefaults();
    c.damage(doc);
    if (std::string(c.name) == "header distance beyond the page")
      HeaderFooter(*doc.Sections.front(), hfHeader, {"header"});
    Paginate();
    EXPECT_TRUE(doc.Flag(view::dsPagesComplete));
    EXPECT_EQ(view::CheckPaginationInvariants(doc), "") << Dump();
  }
}

TEST_F(BadInputTest, AHundredThousandLineParagraphIsSplitOverPages) {
  testsupport::ContentBuilder b;
  for (int i = 0; i < 100000; ++i) b.Text("a").Special(pcLineBreak);
  b.ParEnd();
  doc.Par(0)->SetContent(b.bytes);
  doc.Par(0)->Format.WidowControl = 1;
  SmallPages(doc.ScreenPixelsToTwips(LineHeight() * 1000));
  Paginate();
  EXPECT_EQ(doc.Par(0)->LineCount(), 100001);
  EXPECT_GE(view::PageCount(doc), 100);
  EXPECT_EQ(view::CheckPaginationInvariants(doc), "");
}

TEST_F(BadInputTest, HiddenWhiteSpaceShiftsLinesByTheTopOffset) {
  for (int i = 0; i < 3; ++i) Par("line " + std::to_string(i));
  SmallPages(doc.ScreenPixelsToTwips(LineHeight() * 10));
  root.Options().View.HideWhiteSpace = true;
  Paginate();
  const TPage& page = *view::Pages(doc)[0];
  EXPECT_EQ(page.TopOffset, doc.TwipsToScreenPixels(1440) - 5);
  EXPECT_EQ(page.Lines.front()->Top, 5);
  EXPECT_EQ(page.ContentHeight, 3 * LineHeight());
  root.Options().View.HideWhiteSpace = false;
}

}  // namespace

namespace {

using namespace viewtest;

class LineOnPageTest : public PaginationFixture {};

TEST_F(LineOnPageTest, BoxHeightsColumnOffsetsAndTheLastColumnLine) {
  for (int i = 0; i < 6; ++i) Par("column line " + std::to_string(i));
  TSection& s = *doc.Sections.front();
  s.Format.ColumnCount = 2;
  SmallPages(doc.ScreenPixelsToTwips(LineHeight() * 3));
  doc.SetZoom(200);
  Paginate();
  ASSERT_EQ(view::PageCount(doc), 1) << Dump();
  const TPage& page = *view::Pages(doc)[0];
  const view::TLine& first = *page.BodyLines[0];
  const view::TLine& second = *page.BodyLines[1];
  EXPECT_EQ(first.GetBoxHeight(), doc.ScaleByZoom(second.Top) - doc.ScaleByZoom(first.Top));
  EXPECT_EQ(first.GetColumnX(), 0);
  const view::TLine& right = *page.BodyLines[3];
  ASSERT_EQ(right.Column, 1);
  TColumnExtent extent;
  s.GetColumnExtent(1, extent);
  EXPECT_EQ(right.GetColumnX(), doc.TwipsToPixelsX(extent.X) + s.PageSetup.ZoomedMarginLeft);
  EXPECT_FALSE(first.IsLastColumnLineOfSection());
  EXPECT_TRUE(right.IsLastColumnLineOfSection());
  // A saved placement names the line's slots in the page's lists.
  const view::TLineOnPageInfo info(right);
  EXPECT_EQ(info.Page, &page);
  EXPECT_EQ(info.BodySlot, 3);
  EXPECT_EQ(info.FootnoteSlot, -1);
  EXPECT_EQ(info.Column, 1);
  doc.SetZoom(100);
}

}  // namespace

namespace {

using namespace viewtest;

class PageServicesTest : public PaginationFixture {};

TEST_F(PageServicesTest, TheModelReachesThePagesThroughItsServiceSlots) {
  platform::TScopedService<IReformatServices> reformat{ReformatServicesSlot, view::PageReformatServicesInstance()};
  for (int i = 0; i < 25; ++i) Par("paragraph " + std::to_string(i));
  SectionBreak(sbNewPage);
  Par("second section");
  SmallPages(doc.ScreenPixelsToTwips(LineHeight() * 10));
  view::ResetPages(doc);
  ReformatServices().Paginate(doc, 0, 0, 0);
  EXPECT_GE(ReformatServices().PageCount(doc), 1);
  ReformatServices().CompletePagination(doc);
  EXPECT_EQ(ReformatServices().PageCount(doc), 4);
  EXPECT_EQ(LayoutServices().PageCount(doc), 4);
  EXPECT_EQ(ReformatServices().PageOfParagraph(doc, 12), 1);
  EXPECT_EQ(ReformatServices().PageOfParagraph(doc, doc.ParCount() + 5), NotSet);
  EXPECT_EQ(ReformatServices().SectionOfPage(doc, 3), doc.Sections.back().get());
  EXPECT_EQ(ReformatServices().SectionOfPage(doc, 9), nullptr);
  EXPECT_EQ(LayoutServices().PageLinePar(doc, 1, 0), 10);
  EXPECT_EQ(doc.PageSetupSectionOfPage(3), doc.Sections.back().get());
  EXPECT_EQ(doc.Sections.back()->CountPages(), 1);
  TDocPosition pos;
  MakePosition(26, 0, pos);
  ReformatServices().LocatePosition(doc, pos, false);
  EXPECT_EQ(pos.Page, 3);
}

}  // namespace
