// The print job's arithmetic, without a printer: the pages-per-sheet layouts and the choice of
// their grid, where a page lands on its sheet side, the page ranges the user types and the list
// of pages they give, the booklet imposition, and the order of the calls of every printing
// sequence (copies, manual two-sided passes with the prompts between them, booklets).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/Core.h"

namespace print {

// ---- pages per sheet side

inline constexpr int PrintLayoutCount = 6;
struct TPrintLayout {
  const char* Label;  // "1 page" .. "16 pages"
  int PagesPerSide;
  std::vector<std::pair<int, int>> Grids;  // columns x rows, in order of preference
  bool WithBooklets;
};
// Index 0..5; an index outside gives the one-page layout.
const TPrintLayout& PrintLayout(int index);

// A page's setup as the grid and the placement see it: its size in twips as laid out and
// whether it is landscape.
struct TPrintPage {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  bool Landscape = false;
};

struct TPrintGrid {
  int Columns = 1;
  int Rows = 1;
  int PagesPerSide = 1;
  bool SheetLandscape = false;
  std::int32_t SheetWidth = 0;  // twips, in the sheet's orientation (N > 1)
  std::int32_t SheetHeight = 0;
  bool AllLandscape = false;  // every page of the list is landscape
};

// The grid of the layout for the pages: the largest page (landscape pages upright unless all
// are landscape) on a sheet of (sheetWidth, sheetHeight) (the chosen paper, else the first
// page's size), portrait before landscape, each candidate grid in order; the strictly largest
// scale wins. With one page per side: 1 x 1 and nothing else.
TPrintGrid ChoosePrintGrid(int layout, const std::vector<TPrintPage>& pages, std::int32_t sheetWidth,
                           std::int32_t sheetHeight);

// A landscape page among upright ones on an N-up sheet: laid out upright and turned a quarter
// turn counter-clockwise.
bool IsRotatedPage(const TPrintGrid& grid, const TPrintPage& page);

// The sheet a page is printed on (twips, in its orientation).
struct TPrintSheet {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  bool Landscape = false;
  friend bool operator==(const TPrintSheet&, const TPrintSheet&) = default;
};
// paper: the chosen actual paper (portrait size; Width 0: the document's page size).
TPrintSheet SheetOfPage(const TPrintGrid& grid, const TPrintSheet& paper, const TPrintPage& page);

// The page's scale on its sheet: the largest at which it fits one cell.
double PageScale(const TPrintGrid& grid, const TPrintSheet& sheet, const TPrintPage& page);

// Where the page of a slot lands, in device pixels from the printable area's corner: its
// top-left corner and size, and the sheet box (for cut lines).
struct TSlotPlacement {
  TRect Page;
  TRect SheetBox;
};
struct TPlacementInput {
  TPrintGrid Grid;
  TPrintSheet Sheet;
  TPrintPage Page;
  bool PaperChosen = false;  // an actual paper size other than the document's
  double ExtraScale = 1;
  int Slot = 0;  // the job's slot counter
  int DpiX = 600, DpiY = 600;
  int PhysicalOffsetX = 0, PhysicalOffsetY = 0, PhysicalHeight = 0;
};
TSlotPlacement PlacePageInSlot(const TPlacementInput& in);

// The smallest scale that keeps every page's margins (twips; header and footer distances where
// the page has them) inside the printer's minimal margins (twips) on its sheet; 1 when all fit.
struct TPageMarginsInfo {
  TPrintPage Page;
  std::int32_t Left = 0, Right = 0, Top = 0, Bottom = 0;  // the margins that matter, twips
};
double MarginScale(const TPrintGrid& grid, const TPrintSheet& sheet, const TPageMarginsInfo& page,
                   const TRect& minMargins);

// The dotted cut lines of a booklet sheet side: the device pixels to invert.
std::vector<TPoint> CutLinePixels(const TRect& sheetBox, int columns, int rows, bool edges);

// ---- page ranges

// The text of the pages box: items separated by "," or ";" (spaces ignored), each a page
// number, a range "a-b" or a section "sN" (its pages). pageCount counts the envelope pages;
// sectionPages gives each section's first and last page index (0-based). False at the first
// item that is not valid (nothing is added then); an empty text adds nothing.
bool ParsePageRanges(const std::string& text, std::int32_t pageCount,
                     const std::vector<std::pair<std::int32_t, std::int32_t>>& sectionPages,
                     std::vector<std::pair<std::int32_t, std::int32_t>>& ranges);

enum class TPageFilter : std::uint8_t { All, Odd, Even };
// The 0-based page indices of the ranges, in order, through the filter (odd: page numbers 1, 3,
// 5 ...), reversed at the end when asked.
std::vector<std::int32_t> ExpandPrintPageList(const std::vector<std::pair<std::int32_t, std::int32_t>>& ranges,
                                              TPageFilter filter, bool reverse);

// ---- booklets

inline constexpr std::int32_t BookletSizeMax = 2147483647;
// The pages of booklet b of a list of n pages.
int BookletPageCount(int b, int n, std::int32_t bookletSize);
// The imposition: positions into the page list two by two in folding order (-1: an empty
// slot), extended to a multiple of 2 x pagesPerSide, then dealt onto the sheet sides of the
// grid (odd sides mirror each row's pairs).
std::vector<int> BookletSlots(int n, std::int32_t bookletSize, int pagesPerSide, int columns);

// ---- the printing sequences

struct TPrintStep {
  enum TKind : std::uint8_t {
    StartDoc,
    EndDoc,
    Slot,      // Value: a position into the page list; -1 an empty slot
    SkipSlot,  // the slot counter moves on by one without a page
    Blank,     // a blank sheet side
    Prompt,    // the two-sided prompt: Value the side (0, 1), Sheets
    CutLines,  // Value: the cut-lines flag set after the slot before
  };
  TKind Kind;
  int Value = 0;
  int Sheets = 0;
  friend bool operator==(const TPrintStep&, const TPrintStep&) = default;
};

struct TPrintPlanInput {
  int Pages = 0;  // n: the count of the page list
  int PagesPerSide = 1;
  int Columns = 1;
  bool DuplexPrinter = false;
  int FeedMode = 0;
  bool TwoSided = false;
  bool Booklets = false;
  std::int32_t BookletSize = BookletSizeMax;
  bool Collate = true;
  int Copies = 1;       // the copies the program makes itself
  int TypedCopies = 1;  // as typed in the dialog (counts sheets for the prompt)
};
// The steps of the job in order. Booklets on a grid of odd columns cannot be printed: false.
bool PlanPrintJob(const TPrintPlanInput& in, std::vector<TPrintStep>& steps);

// Readable form of a plan for tests and traces: "D" start, "E" end, page numbers, "-" empty
// slot, "+" skipped slot, "B" blank side, "P0"/"P1" prompts with their sheets "P0:3", "C1"/"C0".
std::string PlanText(const std::vector<TPrintStep>& steps);

}  // namespace print
