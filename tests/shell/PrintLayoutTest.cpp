// The print job's arithmetic: grids, placement on the sheet, margins, cut lines, page ranges,
// booklets and the order of every printing sequence; the printer's paper, forms and margins.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "shell/PrintLayout.h"
#include "shell/PrinterPaper.h"

namespace {

using namespace print;

// Sizes are in twentieths of a point, 1440 to the inch: 12240 x 15840 is 8.5 x 11 inches. The
// landscape page has its width and height already exchanged, and the flag only repeats that.
const TPrintPage Letter{12240, 15840, false}, LetterLandscape{15840, 12240, true};

// Worked case for layout 1 with upright Letter pages: a turned sheet gives two cells of 7920 x
// 12240 and a scale of 7920 / 12240, about 0.65. An upright sheet gives 0.5 whether the pages
// stand side by side or one above the other, so two columns on a landscape sheet win.
TEST(PrintGrid, TheLargestScaleChoosesGridAndSheetOrientation) {
  struct Case {
    int layout;
    std::vector<TPrintPage> pages;
    int columns, rows;
    bool landscape;
  } cases[] = {
      {0, {Letter}, 1, 1, false},
      {1, {Letter, Letter}, 2, 1, true},
      {1, {LetterLandscape, LetterLandscape}, 1, 2, false},
      {2, {Letter}, 2, 2, false},
      {3, {Letter}, 3, 2, true},
      {4, {Letter}, 4, 2, true},
      {5, {Letter}, 4, 4, false},
      // A landscape page among portrait ones counts upright.
      {1, {Letter, LetterLandscape}, 2, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    const TPrintGrid g = ChoosePrintGrid(c.layout, c.pages, 12240, 15840);
    EXPECT_EQ(g.Columns, c.columns);
    EXPECT_EQ(g.Rows, c.rows);
    // One-up leaves the sheet's orientation unchecked here.
    if (c.layout > 0) {
      EXPECT_EQ(g.SheetLandscape, c.landscape);
    }
  }
  // Rotation depends on the whole job, not on the page alone. Among upright pages the landscape
  // one is turned to fit the upright cells, but a job of landscape pages alone gets cells of its
  // own shape and turns nothing.
  const TPrintGrid mixed = ChoosePrintGrid(2, {Letter, LetterLandscape}, 12240, 15840);
  EXPECT_TRUE(IsRotatedPage(mixed, LetterLandscape));
  EXPECT_FALSE(IsRotatedPage(mixed, Letter));
  EXPECT_FALSE(IsRotatedPage(ChoosePrintGrid(2, {LetterLandscape}, 12240, 15840), LetterLandscape));
}

TEST(PrintPlacement, SlotsOfTheSheetAndTheExtraScale) {
  // The device's origin is the corner of the printable area, so at 600 dpi an offset of 150 pixels
  // puts the paper's own corner at -150, -150. The expected rectangles below are all in these
  // device coordinates.
  TPlacementInput in;
  in.DpiX = in.DpiY = 600;
  in.PhysicalOffsetX = in.PhysicalOffsetY = 150;
  // One page a side, the page's own sheet: the page's corner on the paper's corner.
  in.Sheet = {12240, 15840, false};
  in.Page = Letter;
  TSlotPlacement p = PlacePageInSlot(in);
  // 8.5 x 11 inches are 5100 x 6600 pixels; less the offset, the right and bottom edges are 4950
  // and 6450.
  EXPECT_EQ(p.Page, (TRect{-150, -150, 4950, 6450}));
  // Shrunk to 90 %: centred on the sheet.
  in.ExtraScale = 0.9;
  p = PlacePageInSlot(in);
  // 90 % of 5100 is 4590, which leaves 510, or 255 a side: 255 - 150 = 105. Down the page, 6600 -
  // 5940 leaves 330 a side, hence 180.
  EXPECT_EQ(p.Page, (TRect{105, 180, 4695, 6120}));
  // An A3 paper chosen for a Letter page: scaled up and centred.
  in.ExtraScale = 1;
  in.PaperChosen = true;
  in.Sheet = {16838, 23811, false};
  p = PlacePageInSlot(in);
  // The width limits the scale: 16838 / 12240 is about 1.38, while the height would allow about
  // 1.50. The page therefore fills the paper's 7016 pixels across and starts at its left edge.
  EXPECT_EQ(p.Page.Width(), 7016);
  EXPECT_EQ(p.Page.left, -150);
  // Twice the gap above the page plus its height must give the paper's 9921 pixels, so the gaps
  // above and below are equal.
  EXPECT_EQ((p.Page.top + 150) * 2 + p.Page.Height(), 9921);
  // Two Letter pages side by side on a landscape Letter sheet.
  in.PaperChosen = false;
  in.Grid = ChoosePrintGrid(1, {Letter, Letter}, 12240, 15840);
  in.Sheet = SheetOfPage(in.Grid, {}, Letter);
  EXPECT_EQ(in.Sheet, (TPrintSheet{15840, 12240, true}));
  // Each cell is 3300 x 5100 pixels. A page 3300 wide is about 4271 high, so some 414 pixels stay
  // free above it, and 414 - 150 = 264. Slot 2 is the first slot of the next side and falls on the
  // same cell as slot 0.
  const TRect expected[] = {{-150, 264, 3150, 4535}, {3150, 264, 6450, 4535}, {-150, 264, 3150, 4535}};
  for (int slot = 0; slot < 3; ++slot) {
    in.Slot = slot;
    p = PlacePageInSlot(in);
    EXPECT_EQ(p.Page, expected[slot]) << slot;
    EXPECT_EQ(p.SheetBox, (TRect{-150, -150, 6450, 4950}));
  }
}

// The factor is 1 as long as the page's margins cover the printer's minimum of 360, a quarter
// inch, on each side.
TEST(PrintMargins, TooSmallMarginsGiveTheShrinkFactor) {
  const TPrintGrid one = ChoosePrintGrid(0, {Letter}, 12240, 15840);
  TPageMarginsInfo page{Letter, 1440, 1440, 1440, 1440};
  EXPECT_EQ(MarginScale(one, {12240, 15840, false}, page, {360, 360, 360, 360}), 1.0);
  page.Left = 180;
  // The left margin is 180 short. Taking 360 off the width moves each edge in by 180 when the page
  // shrinks about its centre; the factor is about 0.97.
  EXPECT_DOUBLE_EQ(MarginScale(one, {12240, 15840, false}, page, {360, 360, 360, 360}), (12240.0 - 360) / 12240);
  // A cell with room above and below the page: the room counts as margin.
  page.Left = 1440;
  page.Top = 180;
  // Scaled to about 0.65, the page is some 10249 high in a cell of 12240. That leaves about 995
  // free above it, well over the 360 needed, so the small top margin alone must not shrink the
  // page.
  const TPrintGrid two = ChoosePrintGrid(1, {Letter, Letter}, 12240, 15840);
  EXPECT_EQ(MarginScale(two, SheetOfPage(two, {}, Letter), page, {360, 360, 360, 360}), 1.0);
}

TEST(PrintCutLines, SixteenPagesInBookletsCutBetweenPairsAndRows) {
  // Columns are 300 pixels wide and rows 400 high. Two neighbouring columns form a folded pair, so
  // 300 and 900 are folds and only 600 is cut, while the rows are cut apart at 400, 800 and 1200.
  const std::vector<TPoint> pixels = CutLinePixels({0, 0, 1200, 1600}, 4, 4, false);
  std::map<int, int> byX, byY;
  // The function returns loose dots, so lines are recognised by counting. A line puts hundreds of
  // dots on its own coordinate, while a crossing line adds only a few to any other, and the
  // threshold of 100 tells them apart.
  for (const TPoint& p : pixels) {
    ++byX[p.x];
    ++byY[p.y];
  }
  std::set<int> xs, ys;
  for (const auto& [x, count] : byX)
    if (count > 100) xs.insert(x);
  for (const auto& [y, count] : byY)
    if (count > 100) ys.insert(y);
  EXPECT_EQ(xs, (std::set<int>{600}));
  EXPECT_EQ(ys, (std::set<int>{400, 800, 1200}));
  // The lines are dotted on multiples of 3. For y = 400 and y = 800, which are not multiples
  // themselves, this means that x must be one.
  for (const TPoint& p : pixels) EXPECT_TRUE(p.x % 3 == 0 || p.y % 3 == 0);
  // One pair in a single row has nothing to cut apart.
  EXPECT_TRUE(CutLinePixels({0, 0, 1200, 1600}, 2, 1, false).empty());
}

TEST(PrintRanges, TypedRangesAndTheirFaults) {
  // First and last page of each section, counted from 0 and both included. Typed numbers count
  // from 1, so "7-14" becomes {6, 13} and "s2" takes the second entry, {5, 9}.
  const std::vector<std::pair<std::int32_t, std::int32_t>> sections = {{0, 4}, {5, 9}, {10, 14}};
  std::vector<std::pair<std::int32_t, std::int32_t>> r;
  ASSERT_TRUE(ParsePageRanges("1, 3;7-14", 15, sections, r));
  EXPECT_EQ(r, (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 0}, {2, 2}, {6, 13}}));
  r.clear();
  ASSERT_TRUE(ParsePageRanges("s2,15", 15, sections, r));
  EXPECT_EQ(r, (std::vector<std::pair<std::int32_t, std::int32_t>>{{5, 9}, {14, 14}}));
  r.clear();
  // Blank text is valid and gives no ranges, which differs from the failures below.
  EXPECT_TRUE(ParsePageRanges("   ", 15, sections, r));
  EXPECT_TRUE(r.empty());
  // The cases cover numbers outside the 15 pages or 3 sections, overflow, backward or open ranges
  // and empty items. Text that starts well, such as "1,", must fail as a whole and leave no range
  // behind.
  for (const char* bad : {"0", "99999999999", "5-3", "s0", "s4", ",,", "abc", "3-", "16", "1,", "-2", "1-2-3", "s"}) {
    r.clear();
    EXPECT_FALSE(ParsePageRanges(bad, 15, sections, r)) << bad;
    EXPECT_TRUE(r.empty()) << bad;
  }
}

TEST(PrintRanges, FilterAndReverse) {
  const std::vector<std::pair<std::int32_t, std::int32_t>> all = {{0, 4}};
  // Odd and even go by the page number counted from 1, so index 0 is odd. Without a filter or
  // reversal the ranges keep the order given, as {2, 3} before {0, 0} shows.
  EXPECT_EQ(ExpandPrintPageList(all, TPageFilter::Odd, true), (std::vector<std::int32_t>{4, 2, 0}));
  EXPECT_EQ(ExpandPrintPageList(all, TPageFilter::Even, false), (std::vector<std::int32_t>{1, 3}));
  EXPECT_EQ(ExpandPrintPageList({{2, 3}, {0, 0}}, TPageFilter::All, false), (std::vector<std::int32_t>{2, 3, 0}));
}

// Writes slots as page numbers from 1, with "-" for a negative slot, which stays empty.
std::string Slots(const std::vector<int>& s) {
  std::string out;
  for (const int p : s) out += (out.empty() ? "" : " ") + (p < 0 ? std::string("-") : std::to_string(p + 1));
  return out;
}

TEST(PrintBooklets, SheetOrderOfOneToSeventeenPages) {
  // With two pages a side the list reads front, back, front, back: 8 1 and 2 7 are the outer
  // sheet, 6 3 and 4 5 the inner one. With four a side, both fronts share one side and both backs
  // the other.
  EXPECT_EQ(Slots(BookletSlots(8, BookletSizeMax, 2, 2)), "8 1 2 7 6 3 4 5");
  EXPECT_EQ(Slots(BookletSlots(8, BookletSizeMax, 4, 2)), "8 1 6 3 2 7 4 5");
  // Six pages are filled up to eight; the missing 7 and 8 leave empty slots on the outer sheet.
  EXPECT_EQ(Slots(BookletSlots(6, BookletSizeMax, 2, 2)), "- 1 2 - 6 3 4 5");
  EXPECT_EQ(Slots(BookletSlots(1, BookletSizeMax, 2, 2)), "- 1 - -");
  // A booklet size of 4 starts a new booklet after each four pages, so ten pages make three, the
  // last padded with two empty slots.
  EXPECT_EQ(Slots(BookletSlots(10, 4, 2, 2)), "4 1 2 3 8 5 6 7 - 9 10 -");
  for (const int pages : {2, 4, 8, 16})
    for (int n = 1; n <= 17; ++n) {
      SCOPED_TRACE(std::to_string(pages) + " " + std::to_string(n));
      const std::vector<int> s = BookletSlots(n, BookletSizeMax, pages, pages == 2 ? 2 : pages == 16 ? 4 : 2);
      // Both sides of each sheet must be filled up, and below, each page must appear exactly once.
      EXPECT_EQ(s.size() % static_cast<std::size_t>(2 * pages), 0u);
      std::vector<int> printed;
      std::copy_if(s.begin(), s.end(), std::back_inserter(printed), [](int p) { return p >= 0; });
      std::sort(printed.begin(), printed.end());
      std::vector<int> every(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) every[static_cast<std::size_t>(i)] = i;
      EXPECT_EQ(printed, every);
    }
  // The first argument is the booklet's index. Of 10 pages in booklets of 8, the second holds the
  // remaining 2, rounded up to a folded sheet's 4.
  EXPECT_EQ(BookletPageCount(0, 6, BookletSizeMax), 8);
  EXPECT_EQ(BookletPageCount(0, 10, 8), 8);
  EXPECT_EQ(BookletPageCount(1, 10, 8), 4);
}

// In a plan D and E enclose a document, P0:3 is the prompt before the first pass with three
// sheets, B is a blank side and "-" an empty slot. The feed mode sets the order of each pass and
// which half goes first. An odd number of sides adds a B for each copy to the first pass, and a
// job that fits one side needs no prompts.
TEST(PrintSequences, OrderOfPagesPromptsAndDocuments) {
  struct Case {
    const char* name;
    TPrintPlanInput in;
    const char* plan;
  } cases[] = {
      {"collated", {.Pages = 2, .Copies = 2}, "D 1 2 1 2 E"},
      {"uncollated", {.Pages = 2, .Collate = false, .Copies = 2}, "D 1 1 2 2 E"},
      {"duplex collated: a document a copy", {.Pages = 2, .DuplexPrinter = true, .Copies = 2}, "D 1 2 E D 1 2 E"},
      {"manual, feed 1", {.Pages = 5, .FeedMode = 1, .TwoSided = true}, "P0:3 D 1 3 5 B E P1:3 D 4 2 E"},
      {"manual, feed 0", {.Pages = 5, .FeedMode = 0, .TwoSided = true}, "P0:3 D B 5 3 1 E P1:3 D 4 2 E"},
      {"manual, feed 3", {.Pages = 4, .FeedMode = 3, .TwoSided = true}, "P0:2 D 4 2 E P1:2 D 3 1 E"},
      {"manual uncollated",
       {.Pages = 3, .FeedMode = 1, .TwoSided = true, .Collate = false, .Copies = 2, .TypedCopies = 2},
       "P0:4 D 1 1 3 3 B B E P1:4 D 2 2 E"},
      {"manual, one page", {.Pages = 1, .TwoSided = true, .Copies = 2}, "D + 1 + 1 E"},
      {"manual 2-up", {.Pages = 5, .PagesPerSide = 2, .Columns = 2, .FeedMode = 1, .TwoSided = true},
       "P0:2 D 1 2 5 - B E P1:2 D 3 4 E"},
      {"manual 2-up fits one side", {.Pages = 2, .PagesPerSide = 2, .Columns = 2, .TwoSided = true}, "D 1 2 E"},
      {"booklet on a duplex printer",
       {.Pages = 8, .PagesPerSide = 2, .Columns = 2, .DuplexPrinter = true, .TwoSided = true, .Booklets = true},
       "D 8 C1 1 C1 2 C0 7 C0 6 C1 3 C1 4 C0 5 C0 E"},
      {"booklet by hand, feed 1",
       {.Pages = 8, .PagesPerSide = 2, .Columns = 2, .FeedMode = 1, .TwoSided = true, .Booklets = true},
       "P0:2 D 8 1 6 3 E P1:2 D 4 C1 5 C1 2 C1 7 C1 E"},
  };
  for (const Case& c : cases) {
    std::vector<TPrintStep> steps;
    ASSERT_TRUE(PlanPrintJob(c.in, steps)) << c.name;
    EXPECT_EQ(PlanText(steps), c.plan) << c.name;
  }
  std::vector<TPrintStep> steps;
  // Booklet pages stand in pairs, so three columns are refused.
  EXPECT_FALSE(PlanPrintJob({.Pages = 4, .PagesPerSide = 6, .Columns = 3, .TwoSided = true, .Booklets = true}, steps));
}

// A printer of two papers whose calls are counted.
class TCountingPrinting : public platform::TRecordingPrinting {
 public:
  // Tenths of a millimetre: Letter, then A4.
  std::vector<std::pair<int, int>> PaperSizes(const std::string&) override { return {{2159, 2794}, {2100, 2970}}; }
  std::string DefaultPrinter() override { return defaultPrinter; }
  TRect MinimumMargins(const platform::TPrinterSettings& s) override {
    ++marginQueries;
    // Thousandths of an inch, with the wider pair changing sides when the sheet is turned.
    return s.Orientation == 2 ? TRect{500, 250, 500, 250} : TRect{250, 500, 250, 500};
  }
  std::string defaultPrinter = "Recorder";
  int marginQueries = 0;
};

TEST(PrinterPaper, FittingPaperIsTheSmallestThatHoldsTheSize) {
  const std::vector<std::pair<int, int>> papers = {{2970, 4200}, {2159, 2794}, {2100, 2970}, {1480, 2100}};
  EXPECT_EQ(FindFittingPrinterPaper(papers, 2100, 2970), (std::pair<int, int>{2100, 2970}));
  // One tenth of a millimetre too large in both directions still fits A4, so rounding does not
  // push a size to the next paper.
  EXPECT_EQ(FindFittingPrinterPaper(papers, 2101, 2971), (std::pair<int, int>{2100, 2970}));
  EXPECT_EQ(FindFittingPrinterPaper(papers, 1000, 1000), (std::pair<int, int>{1480, 2100}));
  EXPECT_EQ(FindFittingPrinterPaper(papers, 3000, 3000), std::nullopt);
  // Not smaller both ways: the earlier one stays.
  EXPECT_EQ(FindFittingPrinterPaper({{2159, 2794}, {2100, 2970}}, 2000, 2000), (std::pair<int, int>{2159, 2794}));
}

TEST(PrinterPaper, CustomSizesGetAFormOfTheirOwnForTheJob) {
  TCountingPrinting printing;
  {
    // The block ends the life of the forms object before the calls are checked, since its
    // destruction deletes the form it added.
    TPrinterForms forms(printing, "Recorder");
    platform::TPrinterSettings job;
    job.Printer = "Recorder";
    // 110 x 220 mm.
    const platform::TPrinterSettings custom = SheetSettings(job, 6236, 12472, false, 0, forms, std::nullopt);
    EXPECT_EQ(custom.FormName, "_qzl_110000 x 220000");
    EXPECT_EQ(platform::PaperOf(custom, printing.AddedForms).Width, 110000);
    // The same size again finds the added form.
    EXPECT_EQ(SheetSettings(job, 6236, 12472, true, 0, forms, std::nullopt).FormName, "_qzl_110000 x 220000");
    EXPECT_EQ(forms.Added().size(), 1u);
    // Standard sizes use the printer's paper code and add no form; the duplex value passed in is
    // carried over.
    for (const auto& [w, h, code] : {std::tuple{11905, 16838, platform::PaperA4}, {12240, 15840, platform::PaperLetter}}) {
      const platform::TPrinterSettings s = SheetSettings(job, w, h, false, 0, forms, 2);
      EXPECT_EQ(s.PaperSize, code);
      EXPECT_TRUE(s.FormName.empty());
      EXPECT_EQ(s.Duplex, 2);
    }
  }
  EXPECT_EQ(printing.Calls, (std::vector<std::string>{"AddForm _qzl_110000 x 220000", "DeleteForm _qzl_110000 x 220000"}));
  EXPECT_TRUE(printing.AddedForms.empty());
}

TEST(PrinterPaper, DuplexOfTheSheet) {
  // The second and fourth arguments each exchange 2 and 3, so setting both cancels out. The first
  // and third must both be true for either value; one alone gives 1, and neither gives no value at
  // all.
  EXPECT_EQ(SheetDuplex(true, 0, true, false), 2);
  EXPECT_EQ(SheetDuplex(true, 0, true, true), 3);
  EXPECT_EQ(SheetDuplex(true, 1, true, false), 3);
  EXPECT_EQ(SheetDuplex(true, 1, true, true), 2);
  EXPECT_EQ(SheetDuplex(true, 0, false, true), 1);
  EXPECT_EQ(SheetDuplex(false, 0, true, true), 1);
  EXPECT_EQ(SheetDuplex(false, 0, false, true), std::nullopt);
}

TEST(PrinterPaper, MinimumMarginsAreAskedOncePerPaperOfTheDefaultPrinter) {
  TCountingPrinting printing;
  TMinMarginsCache cache;
  // 250 thousandths of an inch are 360 twentieths of a point. The repeated call below must not
  // reach the printer again.
  EXPECT_EQ(cache.Get(printing, 12240, 15840, false), (TRect{360, 720, 360, 720}));
  EXPECT_EQ(cache.Get(printing, 12240, 15840, false), (TRect{360, 720, 360, 720}));
  EXPECT_EQ(printing.marginQueries, 1);
  EXPECT_EQ(cache.Get(printing, 12240, 15840, true), (TRect{720, 360, 720, 360}));
  EXPECT_EQ(printing.marginQueries, 2);
  // The cache holds one default printer's margins. Going to another and back asks twice more, 2 +
  // 2 = 4.
  printing.defaultPrinter = "Other";
  cache.Get(printing, 12240, 15840, false);
  printing.defaultPrinter = "Recorder";
  cache.Get(printing, 12240, 15840, false);
  EXPECT_EQ(printing.marginQueries, 4);
  printing.defaultPrinter.clear();
  // Without a default printer the answer is an empty rectangle and nothing is asked.
  EXPECT_EQ(cache.Get(printing, 12240, 15840, false), TRect{});
  EXPECT_EQ(printing.marginQueries, 4);
}

}  // namespace
