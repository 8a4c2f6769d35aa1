// Painting pages on recordings: headers and footers laid out for each page and taken off it
// again, the body from a given paragraph, the areas with their guides, and the labels and
// frames while headers and footers are edited.
#include <gtest/gtest.h>

#include "foundation/Colors.h"
#include "foundation/Options.h"
#include "platform/CanvasRecorder.h"
#include "tests/support/TestSupport.h"
#include "tests/view/PaginationTestSupport.h"
#include "tests/view/PaintTestSupport.h"
#include "docfiles/DocLoad.h"
#include "view/PaginationCheck.h"
#include "view/PaintPage.h"

namespace {

using namespace viewtest;
using platform::TCanvasCallKind;
using platform::TRecordingCanvas;

class PaintPageTest : public PaginationFixture {
 protected:
  std::int32_t h = 0;
  void Body(int pars, int linesPerPage = 10) {
    for (int i = 0; i < pars; ++i) Par("body " + std::to_string(i));
    h = LineHeight();
    SmallPages(doc.ScreenPixelsToTwips(h * linesPerPage));
  }
  Calls Rendered(TPage& page, std::int32_t firstPar = NotSet) {
    TRecordingCanvas target(900, 2000);
    TFlagScope rendering(doc, dsRendering, true);
    view::DrawPage(page, target, 0, firstPar, 0);
    return target.Calls;
  }
  // The text runs painted, with their y.
  static std::vector<std::pair<std::u16string, int>> Runs(const Calls& calls) {
    std::vector<std::pair<std::u16string, int>> out;
    for (const auto* t : Texts(calls)) out.emplace_back(t->Text, t->Points[0].y);
    return out;
  }
};

TEST_F(PaintPageTest, EveryPagePaintsItsHeaderBodyAndFooterAndKeepsOnlyItsOwnLines) {
  Body(15);
  TSection& s = *doc.Sections.front();
  HeaderFooter(s, hfHeader, {"head"});
  HeaderFooter(s, hfFooter, {"foot"});
  Paginate();
  ASSERT_GE(view::PageCount(doc), 2);
  for (std::int32_t p = 0; p < 2; ++p) {
    TPage& page = *view::Pages(doc)[static_cast<std::size_t>(p)];
    const std::size_t before = page.Lines.size();
    const auto runs = Runs(Rendered(page));
    ASSERT_GE(runs.size(), 3u) << p;
    EXPECT_EQ(runs.front().first, u"head") << p;
    EXPECT_EQ(runs.back().first, u"foot") << p;
    EXPECT_EQ(runs[1].first, p == 0 ? u"body 0" : u"body 10") << p;
    for (std::size_t k = 1; k < runs.size(); ++k) EXPECT_GT(runs[k].second, runs[k - 1].second) << p << " " << k;
    // The header and footer lines were on the page only while it was painted.
    EXPECT_EQ(page.Lines.size(), before);
    for (std::size_t k = 0; k < page.Lines.size(); ++k) {
      if (page.Lines[k] != nullptr) {
        EXPECT_EQ(page.Lines[k]->PageSlot, static_cast<std::int32_t>(k));
      }
    }
  }
}

// The header's paragraphs exist once; painting lays them out for each page with that page's
// fields, whatever order the pages are painted in.
TEST_F(PaintPageTest, AHeaderPaintedOnAPageShowsThatPagesNumber) {
  Body(25);
  PageFieldHeader("Page ", "1");
  Paginate();
  ASSERT_EQ(view::PageCount(doc), 3);
  for (const std::int32_t p : {2, 0, 1}) {
    const auto runs = Runs(Rendered(*view::Pages(doc)[static_cast<std::size_t>(p)]));
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.front().first, u"Page " + std::u16string(1, static_cast<char16_t>(u'1' + p))) << p;
  }
  EXPECT_FALSE(doc.Flag(dsUpdatingPageFields));
  EXPECT_FALSE(doc.CanUndo());
}

TEST_F(PaintPageTest, RepaintingFromAParagraphStartsOneLineBefore) {
  Body(8);
  Paginate();
  TPage& page = *view::Pages(doc).front();
  const auto runs = Runs(Rendered(page, 4));
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs.front().first, u"body 3");
  EXPECT_EQ(runs.back().first, u"body 7");
}

TEST_F(PaintPageTest, AreasAreFilledAroundTheLinesWithTheGuides) {
  root.Options().View.MarginBorders = true;
  Body(3);
  Paginate();
  TPage& page = *view::Pages(doc).front();
  TRecordingCanvas window(900, 1200);
  view::DrawPage(page, window, 20, NotSet, 10);
  const TColorRef background = view::PaletteColor(csPageBackground);
  std::vector<TRect> areas;
  for (const auto* f : OfKind(window.Calls, TCanvasCallKind::FillRect))
    if (f->Brush.Color == background) areas.push_back(f->Rect);
  // Above the body (down to the top margin) and below the last line, the page's full width.
  ASSERT_GE(areas.size(), 2u);
  const std::int32_t top = doc.ScaleByZoom(doc.TwipsToScreenPixels(1440));
  EXPECT_EQ(areas.front(), (TRect{20, 10, 20 + doc.TwipsToPixelsX(12240), 10 + top}));
  EXPECT_EQ(areas.back().bottom, 10 + doc.ScaleByZoom(doc.TwipsToScreenPixels(doc.Sections.front()->PageSetup.PageHeight)));
  // The vertical guide at the left margin crosses the areas.
  bool guide = false;
  for (const auto* p : OfKind(window.Calls, TCanvasCallKind::SetPixel))
    guide = guide || p->Points[0].x == 20 + doc.TwipsToPixelsX(1440) - 1;
  EXPECT_TRUE(guide);
  // Everything stays inside the page.
  for (const auto& call : window.Calls)
    if (call.Kind == TCanvasCallKind::BitBlt) {
      EXPECT_GE(call.Rect.left, 20);
      EXPECT_LE(call.Rect.right, 20 + doc.TwipsToPixelsX(12240));
    }
}

TEST_F(PaintPageTest, LabelsNameTheSlotAndSameAsPrevious) {
  Body(25);
  TSection& s = *doc.Sections.front();
  HeaderFooter(s, hfHeader, {"odd"});
  HeaderFooter(s, hfEvenHeader, {"even"});
  HeaderFooter(s, hfFirstHeader, {"first"});
  TField* footer = HeaderFooter(s, hfFooter, {"inherited"});
  struct Case {
    bool titlePage, facingPages;
    std::int32_t page;
    const char* label;
  } cases[] = {{false, false, 0, "Header"},
               {false, true, 1, "Even Page Header"},  // page number 2
               {false, true, 2, "Odd Page Header"},
               {true, true, 0, "First Page Header"},
               {true, false, 1, "Header"}};
  for (const Case& k : cases) {
    s.PageSetup.TitlePage = k.titlePage ? 1 : 0;
    s.PageSetup.FacingPages = k.facingPages ? 1 : 0;
    view::ResetPages(doc);
    Paginate();
    ASSERT_GT(view::PageCount(doc), k.page);
    bool same = true;
    EXPECT_EQ(view::HeaderFooterLabel(*view::Pages(doc)[static_cast<std::size_t>(k.page)], true, same), k.label) << k.page;
    EXPECT_FALSE(same);
  }
  // A later section inherits the footer: its label says so.
  s.PageSetup.TitlePage = s.PageSetup.FacingPages = 0;
  SectionBreak(sbNewPage);
  Par("second section");
  view::ResetPages(doc);
  Paginate();
  TPage& last = *view::Pages(doc).back();
  ASSERT_EQ(last.FooterContainer, footer);
  bool same = false;
  EXPECT_EQ(view::HeaderFooterLabel(last, false, same), "Section 2 Footer");
  EXPECT_TRUE(same);
}

TEST_F(PaintPageTest, WhileAHeaderIsEditedItsLabelAndFrameArePainted) {
  Body(5);
  TField* header = HeaderFooter(*doc.Sections.front(), hfHeader, {"head"});
  Paginate();
  TPage& page = *view::Pages(doc).front();
  doc.EditedHeaderFooter = header;
  doc.EditedPage = 0;
  page.LayOutHeaderFooter(header);
  TRecordingCanvas window(900, 1200);
  view::DrawPage(page, window, 0, NotSet, 0);
  bool label = false;
  for (const auto* t : Texts(window.Calls)) label = label || t->Text == u"Header";
  EXPECT_TRUE(label);
  // The dashed frame: 4-pixel dashes in the text colour along the top margin's width.
  int dashes = 0;
  for (const auto* f : OfKind(window.Calls, TCanvasCallKind::FillRect))
    if (f->Brush.Color == view::PaletteColor(csAutoText) && f->Rect.Height() == 1 && f->Rect.Width() == 4) ++dashes;
  EXPECT_GT(dashes, 20);
  doc.EditedHeaderFooter = nullptr;
  page.RemoveEditedHeaderFooterLines();
}

TEST_F(PaintPageTest, PaintingAnotherPageKeepsTheLinesOfTheHeaderBeingEdited) {
  Body(15);
  TField* header = HeaderFooter(*doc.Sections.front(), hfHeader, {"head"});
  Paginate();
  ASSERT_GE(view::PageCount(doc), 2);
  TPage& first = *view::Pages(doc)[0];
  doc.EditedHeaderFooter = header;
  doc.EditedPage = 0;
  first.LayOutHeaderFooter(header);
  std::vector<view::TLine*> edited;
  for (view::TLine* line : first.Lines)
    if (line != nullptr && doc.StoryOf(line->Par->Index()) == stHeadersFooters) edited.push_back(line);
  ASSERT_FALSE(edited.empty());
  // The second page lays the same header out for itself and paints it.
  const auto runs = Runs(Rendered(*view::Pages(doc)[1]));
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs.front().first, u"head");
  // The first page still holds the edited header's own lines.
  std::vector<view::TLine*> after;
  for (view::TLine* line : first.Lines)
    if (line != nullptr && doc.StoryOf(line->Par->Index()) == stHeadersFooters) after.push_back(line);
  EXPECT_EQ(after, edited);
  for (view::TLine* line : after) EXPECT_EQ(line->Page, &first);
  EXPECT_EQ(doc.Par(edited.front()->Par->Index())->Line(0), edited.front());
  doc.EditedHeaderFooter = nullptr;
  first.RemoveEditedHeaderFooterLines();
}

TEST_F(PaintPageTest, EveryPageOfTheTestDocumentsPaintsAndThePagesStayWhole) {
  root.Options().View.MarginBorders = true;
  root.Options().View.SpecSymbols = true;
  for (const char* name : {"lo-formatting", "lo-stories", "lo-table", "pandoc-notes", "pandoc-stories"}) {
    for (std::uint8_t mode : {vmPrintLayout, vmDraft}) {
      TDoc d(true);
      ASSERT_TRUE(LoadFile(d, testsupport::PrivateCopy(std::string(QV_TEST_DATA_DIR "/rtf/") + name + ".rtf"))) << name;
      d.ViewMode = mode;
      view::ResetPages(d);
      view::CompletePagination(d);
      for (const auto& page : view::Pages(d)) {
        TRecordingCanvas window(900, 700);
        {
          TFlagScope rendering(d, dsRendering, true);
          view::DrawPage(*page, window, 0, NotSet, 0);
        }
        view::DrawPage(*page, window, -7, 1, 5);
        EXPECT_FALSE(window.Calls.empty()) << name;
      }
      EXPECT_EQ(view::CheckPaginationInvariants(d), "") << name;
    }
  }
}

TEST_F(PaintPageTest, ColumnLinesStandInTheirColumnsWithTheLineBetween) {
  Body(12);
  TSection& s = *doc.Sections.front();
  s.Format.ColumnCount = 2;
  s.Format.LineBetweenColumns = 1;
  FitColumnWidths(s.Format, s.PageSetup);
  view::ResetPages(doc);
  Paginate();
  TPage& page = *view::Pages(doc).front();
  TRecordingCanvas window(900, 1200);
  view::DrawPage(page, window, 0, NotSet, 0);
  TColumnExtent e;
  s.GetColumnExtent(1, e);
  const std::int32_t secondLeft = doc.TwipsToPixelsX(s.PageSetup.MarginLeft) + doc.TwipsToPixelsX(e.Left);
  // The bar at the second column's left over the column block.
  bool bar = false;
  for (const auto* f : OfKind(window.Calls, TCanvasCallKind::FillRect))
    bar = bar || (f->Rect.left == secondLeft && f->Rect.Width() == 1 && f->Brush.Color == view::PaletteColor(csAutoText));
  EXPECT_TRUE(bar);
  // Lines of the second column are copied into the second column's band.
  bool second = false;
  for (const auto* b : OfKind(window.Calls, TCanvasCallKind::BitBlt)) second = second || b->Rect.left == secondLeft;
  EXPECT_TRUE(second);
}

}  // namespace
