/*
 * Checks a section's default and copied settings, the limits put on page setups, how columns are
 * placed in the text width, and which paragraphs and pages a section covers. Page and column rules
 * are mostly tested through free functions on plain setup structs; a TSection adds its document,
 * through which it finds the page setup of its group. Page counting goes through an
 * ILayoutServices object put into LayoutServicesSlot, so the test supplies the pages itself and
 * needs no real layout.
 */
#include "document/Section.h"

#include <gtest/gtest.h>

#include <vector>

#include "document/Document.h"
#include "document/LayoutServices.h"
#include "document/Paragraph.h"
#include "foundation/Content.h"

namespace {

TEST(SectionTest, Defaults) {
  TDoc doc(true);
  TSection s(&doc);
  EXPECT_EQ(s.ChangeCount, 1);
  // Changed first, so the checks below show that SetDefaults writes these settings back instead of
  // passing on what the constructor left.
  s.Format.ColumnCount = 3;
  s.PageSetup.MarginLeft = 1;
  s.Endnotes.StartAt = 9;
  s.SetDefaults();
  EXPECT_EQ(s.Format.BreakKind, sbNewPage);
  EXPECT_EQ(s.Format.ColumnCount, 1);
  EXPECT_EQ(s.Format.EqualColumns, 1);
  EXPECT_EQ(s.Format.ColumnSpacing, 720);
  EXPECT_EQ(s.Format.LineBetweenColumns, 0);
  EXPECT_EQ(s.PageSetup.PageWidth, 12240);
  EXPECT_EQ(s.PageSetup.PageHeight, 15840);
  EXPECT_EQ(s.PageSetup.MarginLeft, 1800);
  EXPECT_EQ(s.PageSetup.MarginRight, 1800);
  EXPECT_EQ(s.PageSetup.MarginTop, 1440);
  EXPECT_EQ(s.PageSetup.MarginBottom, 1440);
  EXPECT_EQ(s.PageSetup.HeaderDistance, 720);
  EXPECT_EQ(s.PageSetup.FooterDistance, 720);
  EXPECT_EQ(s.PageSetup.TextWidth, 8640);
  EXPECT_EQ(s.PageSetup.Landscape, 0);
  EXPECT_EQ(s.PageNumberFormat, 0);
  EXPECT_EQ(s.PageNumberStart, -1);
  EXPECT_EQ(s.Footnotes.Position, npBottomOfPage);
  EXPECT_EQ(s.Footnotes.NumberFormat, 0);
  EXPECT_EQ(s.Footnotes.StartAt, 1);
  EXPECT_EQ(s.Endnotes.Position, npEndOfDocument);
  EXPECT_EQ(s.Endnotes.NumberFormat, 2);
  EXPECT_EQ(s.Endnotes.StartAt, 1);
  EXPECT_EQ(s.Endnotes.Restart, nrContinuous);
}

TEST(SectionTest, AssignFormattingLeavesTheContainers) {
  TSection a(nullptr);
  TSection b(nullptr);
  a.Format.ColumnCount = 2;
  a.PageSetup.Landscape = 1;
  a.PageNumberFormat = 3;
  a.PageNumberStart = 5;
  a.Footnotes.Restart = nrEachPage;
  a.Endnotes.StartAt = 4;
  // Any address does here: the test compares the pointer and does not follow it. It must still be
  // in b afterwards, because AssignFormatting copies settings but not the header and footer
  // containers.
  TField* marker = reinterpret_cast<TField*>(&a);
  b.HeaderFooters[hfHeader] = marker;
  b.AssignFormatting(a);
  EXPECT_EQ(b.Format.ColumnCount, 2);
  EXPECT_EQ(b.PageSetup.Landscape, 1);
  EXPECT_EQ(b.PageNumberFormat, 3);
  EXPECT_EQ(b.PageNumberStart, 5);
  EXPECT_EQ(b.Footnotes.Restart, nrEachPage);
  EXPECT_EQ(b.Endnotes.StartAt, 4);
  EXPECT_EQ(b.HeaderFooters[hfHeader], marker);
}

TEST(SectionTest, ClampPageSetup) {
  TPageSetup p;
  p.PageWidth = 1000;
  p.PageHeight = 40000;
  ClampPageSetup(p);
  EXPECT_EQ(p.PageWidth, 1440);
  EXPECT_EQ(p.PageHeight, 31680);

  TPageSetup m;
  m.MarginLeft = 20000;
  m.MarginRight = 500;
  m.MarginTop = -5;
  m.MarginBottom = 15840;
  m.HeaderDistance = 9000;
  m.FooterDistance = -1;
  ClampPageSetup(m);
  // At least 180 stay between opposite margins, and the left one is fitted first: 12240 - 180 =
  // 12060, which leaves 0 for the right. The bottom margin gets 15840 - 180 - 0 = 15660. The
  // header distance stops at two fifths of the page height, 15840 * 2 / 5 = 6336.
  EXPECT_EQ(m.MarginLeft, 12060);
  EXPECT_EQ(m.MarginRight, 0);
  EXPECT_EQ(m.MarginTop, 0);
  EXPECT_EQ(m.MarginBottom, 15660);
  EXPECT_EQ(m.HeaderDistance, 6336);
  EXPECT_EQ(m.FooterDistance, 0);
}

TEST(SectionTest, EqualColumns) {
  TSectionFormat f;
  TPageSetup p;
  f.ColumnCount = 2;
  TColumnExtent e;
  GetColumnExtent(f, p, 0, e);
  EXPECT_EQ(e.X, 0);
  EXPECT_EQ(e.Width, 3960);
  EXPECT_EQ(e.Left, 0);
  // Left and Right split the space between columns in the middle: the first column's Right is 3960
  // + 360 = 4320, which is also the second one's Left.
  EXPECT_EQ(e.Right, 3960 + 360);
  GetColumnExtent(f, p, 1, e);
  EXPECT_EQ(e.X, 4680);
  EXPECT_EQ(e.Width, 3960);
  EXPECT_EQ(e.SpaceAfter, 720);
  EXPECT_EQ(e.Left, 4320);
  EXPECT_EQ(e.Right, 8640);  // the last column gets no half space

  // A spacing above 70 % of the text width per gap: 3 columns, 8640 * 7 / 10 / 2 = 3024.
  f.ColumnCount = 3;
  f.ColumnSpacing = 5000;
  GetColumnExtent(f, p, 1, e);
  EXPECT_EQ(e.SpaceAfter, 3024);
  EXPECT_EQ(e.Width, (8640 - 2 * 3024) / 3);
  EXPECT_EQ(e.X, e.Width + 3024);

  // One column: nothing to divide by, the whole text width.
  f.ColumnCount = 1;
  GetColumnExtent(f, p, 0, e);
  EXPECT_EQ(e.X, 0);
  EXPECT_EQ(e.Width, 8640);
  EXPECT_EQ(e.Right, 8640);
}

TEST(SectionTest, UnequalColumnsAndFitting) {
  TSectionFormat f;
  TPageSetup p;
  p.TextWidth = 8000;
  f.ColumnCount = 2;
  f.EqualColumns = 0;
  f.Columns[0].Width = 2000;
  f.Columns[0].SpaceAfter = 500;
  f.Columns[1].Width = 3000;
  // The text width less the spacing is 7500 and the widths add up to 5000, so each grows by 1.5,
  // to 3000 and 4500; the spacing of 500 is kept.
  FitColumnWidths(f, p);
  EXPECT_EQ(f.Columns[0].Width, 3000);
  EXPECT_EQ(f.Columns[1].Width, 4500);
  FitColumnWidths(f, p);  // already fits
  EXPECT_EQ(f.Columns[0].Width, 3000);

  TColumnExtent e;
  GetColumnExtent(f, p, 0, e);
  EXPECT_EQ(e.X, 0);
  EXPECT_EQ(e.Left, 0);
  EXPECT_EQ(e.Right, 3250);
  GetColumnExtent(f, p, 1, e);
  EXPECT_EQ(e.X, 3500);
  EXPECT_EQ(e.Left, 3250);
  EXPECT_EQ(e.Right, 8000);

  // Columns without width stay as they are.
  TSectionFormat z;
  z.ColumnCount = 3;
  z.EqualColumns = 0;
  FitColumnWidths(z, p);
  EXPECT_EQ(z.Columns[0].Width, 0);
}

TEST(SectionTest, ColumnExtentUsesThePageSetupOfItsGroup) {
  TDoc doc(true);
  TSection* first = doc.Sections.front().get();
  // The continuous break puts both sections into one group, so the first one's width of 6000
  // counts: 6000 / 2 = 3000 per column without spacing.
  first->Format.BreakKind = sbContinuous;
  first->PageSetup.TextWidth = 6000;
  TSection* second = doc.AddSection(std::make_unique<TSection>(&doc));
  second->PageSetup.TextWidth = 9999;  // not the group's first section: not used
  second->Format.ColumnCount = 2;
  second->Format.ColumnSpacing = 0;
  TColumnExtent e;
  second->GetColumnExtent(1, e);
  EXPECT_EQ(e.Width, 3000);
  EXPECT_EQ(e.X, 3000);
}

TEST(SectionTest, EndsWithin) {
  TDoc doc(true);
  TPar* par = doc.Par(0);
  TMemory content;
  content.AppendBlock("abc", 3);
  AppendTag(content, tcSpecialChar, pcParEnd);
  par->SetContent(content);  // four characters
  TSection s(&doc);
  s.FirstPar = 0;
  s.LastPar = 0;
  TDocRange r{{0, 0, 0, 0}, {0, 4, 0, 0}};
  EXPECT_TRUE(s.EndsWithin(r));  // past the end mark
  r.End.Offset = 3;
  EXPECT_FALSE(s.EndsWithin(r));  // on the end mark
  r.End = {1, 0, 0, 0};
  EXPECT_TRUE(s.EndsWithin(r));
  s.LastPar = 2;
  EXPECT_FALSE(s.EndsWithin(r));
}

// Pages as lists of the paragraphs of their lines.
class PagedLayout : public ILayoutServices {
 public:
  // Indexed by page, then by line; the value is the paragraph that the line belongs to.
  std::vector<std::vector<std::int32_t>> pages;
  std::int32_t PageCount(const TDoc&) override { return static_cast<std::int32_t>(pages.size()); }
  std::int32_t PageLineCount(const TDoc&, std::int32_t page) override {
    return static_cast<std::int32_t>(pages[static_cast<std::size_t>(page)].size());
  }
  std::int32_t PageLinePar(const TDoc&, std::int32_t page, std::int32_t line) override {
    return pages[static_cast<std::size_t>(page)][static_cast<std::size_t>(line)];
  }
};

TEST(SectionTest, CountPages) {
  TDoc doc(true);
  PagedLayout layout;
  // Declared after layout, so the slot is released before layout is destroyed.
  platform::TScopedService scoped(LayoutServicesSlot, layout);
  TSection s(&doc);
  s.FirstPar = 3;
  s.LastPar = 6;
  EXPECT_EQ(s.CountPages(), 1);  // no pages at all
  // Paragraph 3 first shows on page 1 and paragraph 6 on page 4: 4 - 1 + 1 = 4. A page without
  // lines in between must neither end the search nor lower the count.
  layout.pages = {{0, 1, 2}, {2, 3}, {}, {4, 5}, {6, 7}, {8}};
  EXPECT_EQ(s.CountPages(), 4);  // pages 1 to 4; page 2 has no lines
  s.FirstPar = 9;
  s.LastPar = 9;
  EXPECT_EQ(s.CountPages(), 1);  // not found
  s.FirstPar = 8;
  s.LastPar = 8;
  EXPECT_EQ(s.CountPages(), 1);
}

}  // namespace
