/*
 * Works out the geometry and the order of a print job as plain calculation, without touching a
 * printer. ChoosePrintGrid picks the grid, and SheetOfPage, PageScale, PlacePageInSlot and
 * MarginScale all build on it, so they must be given the same grid to agree with each other. Sizes
 * come in as twips and placements leave as device pixels. For the order, page ranges are parsed
 * and expanded into a list, and PlanPrintJob writes the steps over positions in that list, with
 * BookletSlots arranging them for booklets.
 */
#include "shell/PrintLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace print {

namespace {

// Each grid is given as columns, rows. Their order matters, because ChoosePrintGrid keeps the
// earlier one when two fit equally well.
const TPrintLayout Layouts[PrintLayoutCount] = {
    {"1 page", 1, {{1, 1}}, false},
    {"2 pages", 2, {{1, 2}, {2, 1}}, true},
    {"4 pages", 4, {{2, 2}}, true},
    {"6 pages", 6, {{2, 3}, {3, 2}}, false},
    {"8 pages", 8, {{2, 4}, {4, 2}}, true},
    {"16 pages", 16, {{2, 8}, {4, 4}, {8, 2}}, true},
};

// Nearest integer, halves to even.
std::int64_t Round(double x) { return static_cast<std::int64_t>(std::nearbyint(x)); }

// The page's width and height as it lies on the sheet, that is, swapped for a page that is turned.
std::pair<double, double> Upright(const TPrintGrid& grid, const TPrintPage& page) {
  if (IsRotatedPage(grid, page)) return {page.Height, page.Width};
  return {page.Width, page.Height};
}

}  // namespace

const TPrintLayout& PrintLayout(int index) { return Layouts[index >= 0 && index < PrintLayoutCount ? index : 0]; }

// Tries each grid of the layout on the upright and the turned sheet and keeps the one with the
// largest page scale. Two pages of 12240 x 15840 on a sheet of that size reach 0.5 upright, but
// 15840 / 12240 / 2 = 0.647 on the turned sheet with two columns, which wins.
TPrintGrid ChoosePrintGrid(int layout, const std::vector<TPrintPage>& pages, std::int32_t sheetWidth,
                           std::int32_t sheetHeight) {
  const TPrintLayout& l = PrintLayout(layout);
  TPrintGrid grid;
  grid.PagesPerSide = l.PagesPerSide;
  if (l.PagesPerSide == 1 || pages.empty()) return grid;
  // Must be set before the loop below, since Upright reads it through IsRotatedPage.
  grid.AllLandscape = std::all_of(pages.begin(), pages.end(), [](const TPrintPage& p) { return p.Landscape; });
  // The largest width and height may come from different pages, so the cell suits them all.
  // Starting at 1 keeps the divisions below away from zero.
  double maxWidth = 1, maxHeight = 1;
  for (const TPrintPage& p : pages) {
    const auto [w, h] = Upright(grid, p);
    maxWidth = std::max(maxWidth, w);
    maxHeight = std::max(maxHeight, h);
  }
  double best = -1;
  for (const bool landscape : {false, true}) {
    const std::int32_t small = std::min(sheetWidth, sheetHeight), large = std::max(sheetWidth, sheetHeight);
    const std::int32_t w = landscape ? large : small, h = landscape ? small : large;
    for (const auto& [columns, rows] : l.Grids) {
      const double scale = std::min(w / maxWidth / columns, h / maxHeight / rows);
      // On a tie the earlier candidate stays, so the upright sheet is preferred to the turned one.
      if (scale <= best) continue;
      best = scale;
      grid.Columns = columns;
      grid.Rows = rows;
      grid.SheetLandscape = landscape;
      grid.SheetWidth = w;
      grid.SheetHeight = h;
    }
  }
  return grid;
}

// A landscape page is turned only when it shares the job with portrait pages. If all pages are
// landscape, the grid is chosen for them as they are.
bool IsRotatedPage(const TPrintGrid& grid, const TPrintPage& page) {
  return grid.PagesPerSide > 1 && page.Landscape && !grid.AllLandscape;
}

// With several pages per side the answer does not depend on the page, so all slots of a side agree
// on their sheet. With one page per side a chosen paper follows the orientation of each page.
TPrintSheet SheetOfPage(const TPrintGrid& grid, const TPrintSheet& paper, const TPrintPage& page) {
  if (paper.Width > 0) {
    const bool landscape = grid.PagesPerSide > 1 ? grid.SheetLandscape : page.Landscape;
    const std::int32_t small = std::min(paper.Width, paper.Height), large = std::max(paper.Width, paper.Height);
    return landscape ? TPrintSheet{large, small, true} : TPrintSheet{small, large, false};
  }
  if (grid.PagesPerSide > 1) return {grid.SheetWidth, grid.SheetHeight, grid.SheetLandscape};
  return {page.Width, page.Height, page.Landscape};
}

// The factor that fits the page into one cell of the grid. It goes above 1 when the cell is larger
// than the page, and a page without a size gets 1.
double PageScale(const TPrintGrid& grid, const TPrintSheet& sheet, const TPrintPage& page) {
  const auto [w, h] = Upright(grid, page);
  if (w <= 0 || h <= 0) return 1;
  return std::min(sheet.Width / static_cast<double>(grid.Columns) / w,
                  sheet.Height / static_cast<double>(grid.Rows) / h);
}

TSlotPlacement PlacePageInSlot(const TPlacementInput& in) {
  const TPrintGrid& g = in.Grid;
  const double scale = PageScale(g, in.Sheet, in.Page);
  // Pixels per twip of the page, with the fit to the cell and the extra shrinking already
  // included.
  const double zoomX = in.DpiX * scale * in.ExtraScale / 1440, zoomY = in.DpiY * scale * in.ExtraScale / 1440;
  const auto pxX = [&](double twips) { return Round(twips * zoomX); };
  const auto pxY = [&](double twips) { return Round(twips * zoomY); };
  // The device counts from the corner of its printable area, so the paper's own corner lies at
  // minus the physical offset.
  std::int64_t x0 = -in.PhysicalOffsetX, y0 = -in.PhysicalOffsetY;
  // A landscape page on a paper taller than its sheet is moved down to the paper's lower edge:
  // 2400 pixels on a physical height of 2550 start 150 lower.
  if (g.PagesPerSide == 1 && !in.PaperChosen && in.Sheet.Landscape) {
    const std::int64_t sheetPixels = Round(in.Sheet.Height * in.DpiY / 1440.0);
    if (sheetPixels < in.PhysicalHeight)
      y0 += in.PhysicalHeight - Round(in.Sheet.Height * in.ExtraScale * in.DpiY / 1440.0);
  }
  std::int64_t boxLeft = x0, boxTop = y0;
  const auto [pw, ph] = Upright(g, in.Page);
  const std::int64_t pageW = pxX(pw), pageH = pxY(ph);
  // The slot number runs through the whole job. In a 2 x 2 grid slot 5 is place 1 on its side:
  // column 1, row 0. Places fill row by row.
  const int k = in.Slot % std::max(1, g.PagesPerSide);
  const int column = k % g.Columns, row = k / g.Columns;
  // Dividing by the scale cancels the one inside pxX, which leaves the sheet's width in pixels
  // reduced by ExtraScale alone.
  const std::int64_t sheetW = pxX(static_cast<double>(Round(in.Sheet.Width / scale)));
  const std::int64_t sheetH = pxY(static_cast<double>(Round(in.Sheet.Height / scale)));
  // Start of the cell plus half of the room the page leaves in it, which centres the page.
  x0 += Round(static_cast<double>(column) * sheetW / g.Columns) +
        Round((static_cast<double>(sheetW) / g.Columns - pageW) / 2);
  y0 += Round(static_cast<double>(row) * sheetH / g.Rows) + Round((static_cast<double>(sheetH) / g.Rows - pageH) / 2);
  const double extra = in.ExtraScale > 0 ? in.ExtraScale : 1;
  // Half of what the extra shrinking frees, so that the smaller sheet sits in the middle: 2550
  // pixels at 0.9 leave about 127 on each side.
  const std::int64_t dx = pxX(static_cast<double>(Round(in.Sheet.Width / scale / extra * (1 - extra) / 2)));
  const std::int64_t dy = pxY(static_cast<double>(Round(in.Sheet.Height / scale / extra * (1 - extra) / 2)));
  x0 += dx;
  y0 += dy;
  boxLeft += dx;
  boxTop += dy;
  // Held to half the 32-bit range, so that a width taken later as right minus left cannot
  // overflow.
  const auto i32 = [](std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min() / 2,
                                                              std::numeric_limits<std::int32_t>::max() / 2));
  };
  TSlotPlacement out;
  out.Page = {i32(x0), i32(y0), i32(x0 + pageW), i32(y0 + pageH)};
  out.SheetBox = {i32(boxLeft), i32(boxTop), i32(boxLeft + sheetW), i32(boxTop + sheetH)};
  return out;
}

// Returns how far the sheet must shrink around its centre so that the page's margins clear the
// unprintable border; 1 when they already do.
double MarginScale(const TPrintGrid& grid, const TPrintSheet& sheet, const TPageMarginsInfo& page,
                   const TRect& minMargins) {
  const double e = PageScale(grid, sheet, page.Page);
  const auto [pw, ph] = Upright(grid, page.Page);
  // Blank strip that centring leaves beside the page in its cell. It counts towards the margin and
  // is taken off the required minimum below.
  const double gx = (sheet.Width / static_cast<double>(grid.Columns) - pw * e) / 2;
  const double gy = (sheet.Height / static_cast<double>(grid.Rows) - ph * e) / 2;
  const bool rotated = IsRotatedPage(grid, page.Page);
  // The page's margins along the sheet's edges, in sheet twips.
  const double left = (rotated ? page.Top : page.Left) * e, right = (rotated ? page.Bottom : page.Right) * e;
  // A page turned counterclockwise has its top along the sheet's left edge, its right side at the
  // top, its bottom at the right and its left side at the bottom.
  const double top = (rotated ? page.Right : page.Top) * e, bottom = (rotated ? page.Left : page.Bottom) * e;
  double factor = 1;
  const auto edge = [&](double m, double r, double extent) {
    // Shrinking by f moves each edge inwards by extent * (1 - f) / 2, which has to cover r - m.
    // For an extent of 12240, a margin of 200 and a minimum of 360 the factor is (12240 - 320) /
    // 12240 = 0.974. The worst edge decides.
    if (m < r && extent > 0) factor = std::min(factor, (extent + 2 * m - 2 * r) / extent);
  };
  edge(left, minMargins.left - gx, sheet.Width);
  edge(right, minMargins.right - gx, sheet.Width);
  edge(top, minMargins.top - gy, sheet.Height);
  edge(bottom, minMargins.bottom - gy, sheet.Height);
  // The lower limit keeps the factor positive even when the minimum margins would use up the whole
  // sheet.
  return std::max(factor, 0.05);
}

// Returns single pixels, one in three along each line, which makes the lines dotted.
std::vector<TPoint> CutLinePixels(const TRect& box, int columns, int rows, bool edges) {
  std::vector<TPoint> out;
  const auto vertical = [&](int x) {
    for (int y = box.top; y < box.bottom; ++y)
      if (y % 3 == 0) out.push_back({x, y});
  };
  const auto horizontal = [&](int y) {
    for (int x = box.left; x < box.right; ++x)
      if (x % 3 == 0) out.push_back({x, y});
  };
  // Two neighbouring columns form one booklet leaf and must not be cut apart, so vertical lines
  // run only between pairs: with 4 columns after the second, with 8 after the second, fourth and
  // sixth.
  if (columns > 3) {
    const int step = static_cast<int>(Round((box.right - box.left) / static_cast<double>(columns)));
    for (int b = 1; b <= columns / 2 - 1; ++b) vertical(box.left + 2 * b * step);
  }
  const int step = static_cast<int>(Round((box.bottom - box.top) / static_cast<double>(std::max(1, rows))));
  for (int b = 1; b <= rows - 1; ++b) horizontal(box.top + b * step);
  if (edges) {
    vertical(box.left);
    // The right and bottom of the box are exclusive, so the last pixel inside is one less.
    vertical(box.right - 1);
    horizontal(box.top);
    horizontal(box.bottom - 1);
  }
  return out;
}

// ---- page ranges

namespace {

// A run of digits (no sign), saturated far above any page count; 0 for anything else.
std::int64_t Number(const std::string& s) {
  if (s.empty()) return 0;
  std::int64_t v = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') return 0;
    // The cap is applied at every digit, so the next multiplication by ten cannot overflow however
    // long the input is.
    v = std::min<std::int64_t>(v * 10 + (c - '0'), std::int64_t{1} << 40);
  }
  return v;
}

}  // namespace

// Reads items such as "2-5" or "s2", separated by commas or semicolons. The output is extended
// only when every item is valid; after a false return it is unchanged.
bool ParsePageRanges(const std::string& text, std::int32_t pageCount,
                     const std::vector<std::pair<std::int32_t, std::int32_t>>& sectionPages,
                     std::vector<std::pair<std::int32_t, std::int32_t>>& ranges) {
  std::string s;
  for (const char c : text.substr(0, 1024))
    if (c != ' ') s += c;
  // Blank text is valid and adds nothing, which the print job takes as every page.
  if (s.empty()) return true;
  std::vector<std::pair<std::int32_t, std::int32_t>> found;
  std::size_t start = 0;
  // The comparison includes the end of the text, so a trailing separator yields one more, empty
  // item, and "3," is refused.
  while (start <= s.size()) {
    std::size_t end = s.find_first_of(",;", start);
    if (end == std::string::npos) end = s.size();
    const std::string item = s.substr(start, end - start);
    start = end + 1;
    if (!item.empty() && (item[0] == 's' || item[0] == 'S')) {
      const std::int64_t section = Number(item.substr(1));
      if (section < 1 || section > static_cast<std::int64_t>(sectionPages.size())) return false;
      const auto& pages = sectionPages[static_cast<std::size_t>(section - 1)];
      // A section whose page pair is negative or reversed has nothing to print and makes the whole
      // text invalid.
      if (pages.first < 0 || pages.first > pages.second) return false;
      found.push_back(pages);
      continue;
    }
    const std::size_t dash = item.find('-');
    // A missing or malformed number reads as 0, so "-5", "3-" and "1-2-3" all fail the test below.
    const std::int64_t a = Number(item.substr(0, dash));
    const std::int64_t b = dash == std::string::npos ? a : Number(item.substr(dash + 1));
    if (a < 1 || a > b || b > pageCount) return false;
    // Typed numbers count from 1 and the ranges from 0: "2-5" is stored as 1 and 4.
    found.emplace_back(static_cast<std::int32_t>(a - 1), static_cast<std::int32_t>(b - 1));
  }
  ranges.insert(ranges.end(), found.begin(), found.end());
  return true;
}

// Pages named twice are listed twice. The indices count from 0, so odd page numbers are the even
// indices. Reversal comes last and turns the whole list, not each range.
std::vector<std::int32_t> ExpandPrintPageList(const std::vector<std::pair<std::int32_t, std::int32_t>>& ranges,
                                              TPageFilter filter, bool reverse) {
  std::vector<std::int32_t> out;
  for (const auto& [first, last] : ranges)
    for (std::int32_t j = first; j <= last; ++j)
      if (filter == TPageFilter::All || (filter == TPageFilter::Odd) == (j % 2 == 0)) out.push_back(j);
  if (reverse) std::reverse(out.begin(), out.end());
  return out;
}

// ---- booklets

int BookletPageCount(int b, int n, std::int32_t bookletSize) {
  const std::int64_t size = std::max(4, bookletSize);
  const std::int64_t booklets = (n + size - 1) / size;
  // Every booklet but the last is full; the last is rounded up to whole folded sheets of four
  // pages. Ten pages in booklets of 8 give 8 and then (2 + 3) / 4 * 4 = 4.
  if (b < booklets - 1) return static_cast<int>(size);
  const std::int64_t rest = n - b * size;
  return static_cast<int>((rest + 3) / 4 * 4);
}

// Returns list positions in printing order, -1 for an empty place. Eight pages in one booklet, two
// per side, give 7 0, 1 6, 5 2, 3 4: the outermost pages share the first side, and the folded
// stack reads in order.
std::vector<int> BookletSlots(int n, std::int32_t bookletSize, int pagesPerSide, int columns) {
  const std::int64_t size = std::max(4, bookletSize);
  const int booklets = static_cast<int>((n + size - 1) / size);
  std::vector<int> f;
  for (int b = 0; b < booklets; ++b) {
    const int p = BookletPageCount(b, n, bookletSize);
    const int base = static_cast<int>(b * size);
    for (int i = 0; i < p / 2; ++i) {
      const int outer = base + p - 1 - i, inner = base + i;
      // The outer page changes sides from one pair to the next, because front and back of a sheet
      // are mirrored.
      f.push_back(i % 2 == 0 ? outer : inner);
      f.push_back(i % 2 == 0 ? inner : outer);
    }
  }
  // Done after the pairing, so the places that fill up the last booklet stay where they are and
  // are simply left empty.
  for (int& position : f)
    if (position >= n) position = -1;
  // Fills up to whole sheets, both sides counted, so the two passes of manual printing cover the
  // same sheets.
  const int n2 = 2 * std::max(1, pagesPerSide);
  while (f.size() % static_cast<std::size_t>(n2) != 0) f.push_back(-1);
  const int sides = static_cast<int>(f.size()) / std::max(1, pagesPerSide);
  // Places on one side are a whole pile of pairs apart, so after cutting each pile holds
  // consecutive pairs and the piles can be laid on one another.
  const int stride = 2 * sides, h = std::max(1, columns / 2);
  std::vector<int> s;
  for (int side = 0; side < sides; ++side)
    for (int i = 0; i < pagesPerSide / 2; ++i) {
      // On a back side the pairs within a row are mirrored, so that each lies behind its own
      // front: with four columns, pairs 0 and 1 change places.
      const int m = side % 2 == 0 ? i : i - i % h + (h - 1 - i % h);
      const std::size_t at = static_cast<std::size_t>(2 * side + m * stride);
      s.push_back(f[at]);
      s.push_back(f[at + 1]);
    }
  return s;
}

// ---- sequences

namespace {

// Appends steps to the caller's list and refers to the input without copying it, so both must
// outlive the plan.
class TPlan {
 public:
  TPlan(const TPrintPlanInput& in, std::vector<TPrintStep>& steps) : in_(in), steps_(steps) {}
  void Start() { steps_.push_back({TPrintStep::StartDoc}); }
  void End() { steps_.push_back({TPrintStep::EndDoc}); }
  // Numbers beyond the last page become empty slots, which lets callers loop over whole sides
  // without checking the end.
  void Slot(int i) { steps_.push_back({TPrintStep::Slot, i < in_.Pages ? i : -1}); }
  void Position(int p) { steps_.push_back({TPrintStep::Slot, p}); }
  void Skip() { steps_.push_back({TPrintStep::SkipSlot}); }
  void Blank() { steps_.push_back({TPrintStep::Blank}); }
  void Cut(bool on) { steps_.push_back({TPrintStep::CutLines, on ? 1 : 0}); }
  void Prompt(int side, int sheets) { steps_.push_back({TPrintStep::Prompt, side, sheets}); }

  // One pass of single pages: each item (a list index, -1 a blank side) c times in a row, or the
  // whole pass c times when collated.
  void Pass(const std::vector<int>& items) {
    const int c = std::max(1, in_.Copies);
    const auto one = [&](int item) { item < 0 ? Blank() : Slot(item); };
    if (in_.Collate) {
      for (int k = 0; k < c; ++k)
        for (const int item : items) one(item);
    } else {
      for (const int item : items)
        for (int k = 0; k < c; ++k) one(item);
    }
  }

 private:
  const TPrintPlanInput& in_;
  std::vector<TPrintStep>& steps_;
};

bool Odd(int v) { return v % 2 != 0; }

// The sides of a first pass and of a second pass by the feed mode.
std::vector<int> FirstPassSides(int sides, int feed) {
  std::vector<int> out;
  // Sides count from 0, so even ones are fronts. With four sides, feed modes 0 to 3 give 2 0, 0 2,
  // 1 3 and 3 1.
  if (feed == 1 || feed == 2) {
    for (int s = 0; s < sides; ++s)
      if ((Odd(s) && feed == 2) || (!Odd(s) && feed == 1)) out.push_back(s);
  } else {
    for (int s = sides - 1; s >= 0; --s)
      if ((Odd(s) && feed == 3) || (!Odd(s) && feed == 0)) out.push_back(s);
  }
  return out;
}
std::vector<int> SecondPassSides(int sides, int feed) {
  std::vector<int> out;
  // Takes the sides the first pass left out, from the last one down: for four sides 3 1 in modes 0
  // and 1, and 2 0 in modes 2 and 3.
  for (int s = sides - 1; s >= 0; --s)
    if ((Odd(s) && (feed == 0 || feed == 1)) || (!Odd(s) && (feed == 2 || feed == 3))) out.push_back(s);
  return out;
}

}  // namespace

// Writes the whole job as steps, one branch for each way of printing, and returns false only for
// booklets on a grid with an odd number of columns. Without pages the list stays empty and the
// result is true.
bool PlanPrintJob(const TPrintPlanInput& in, std::vector<TPrintStep>& steps) {
  steps.clear();
  TPlan plan(in, steps);
  const int n = in.Pages, N = std::max(1, in.PagesPerSide), c = std::max(1, in.Copies);
  const int t = std::max(1, in.TypedCopies), feed = in.FeedMode & 3;
  const auto slots = [&] {
    for (int i = 0; i < n; ++i) plan.Slot(i);
  };
  const auto uncollated = [&] {
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < c; ++k) plan.Slot(i);
  };
  if (n <= 0) return true;
  if (in.DuplexPrinter && !(in.TwoSided && in.Booklets)) {
    plan.Start();
    if (in.Collate) {
      for (int k = 1; k <= c; ++k) {
        slots();
        // Each collated copy is a document of its own, so on a printer that prints both sides the
        // next copy does not begin on the back of the last sheet.
        if (k < c) {
          plan.End();
          plan.Start();
        }
      }
    } else {
      uncollated();
    }
    plan.End();
    return true;
  }
  if (!in.TwoSided) {
    plan.Start();
    if (in.Collate)
      for (int k = 0; k < c; ++k) slots();
    else
      uncollated();
    plan.End();
    return true;
  }
  if (in.Booklets) {
    // The two halves of a folded sheet must lie side by side, which takes an even number of
    // columns.
    if (Odd(in.Columns)) return false;
    const std::vector<int> s = BookletSlots(n, in.BookletSize, N, in.Columns);
    const int sides = static_cast<int>(s.size()) / N;
    // The request for cut lines follows every slot, because the job switches them off after
    // drawing them once per side.
    const auto side = [&](int k, bool cut) {
      for (int j = k * N; j < k * N + N; ++j) {
        plan.Position(s[static_cast<std::size_t>(j)]);
        if (cut) plan.Cut(true);
      }
    };
    if (in.DuplexPrinter) {
      plan.Start();
      for (int k = 0; k < c; ++k)
        for (std::size_t j = 0; j < s.size(); ++j) {
          plan.Position(s[j]);
          // Cut lines are wanted on the first side of each sheet only; sides with an odd number
          // switch them off.
          plan.Cut((static_cast<int>(j) / N) % 2 == 0);
        }
    } else if (n == 1) {
      plan.Start();
      for (int k = 0; k < c; ++k) {
        // A single page goes into the second place, the right half of the folded sheet, and no
        // second pass or prompt is needed.
        plan.Skip();
        plan.Slot(0);
      }
    } else {
      // Eight slots at two per side make 8 / 4 = 2 sheets per copy, multiplied by the copies for
      // the prompt.
      const int sheets = static_cast<int>(s.size()) / (2 * N) * t;
      plan.Prompt(0, sheets);
      plan.Start();
      for (int k = 0; k < c; ++k)
        for (const int sd : FirstPassSides(sides, feed)) side(sd, false);
      plan.End();
      plan.Prompt(1, sheets);
      plan.Start();
      for (int k = 0; k < c; ++k)
        for (const int sd : SecondPassSides(sides, feed)) side(sd, true);
    }
    plan.End();
    return true;
  }
  if (N > 1) {
    // Everything fits on one side, so there is nothing to print on the back and no prompt.
    if (N >= n) {
      plan.Start();
      for (int k = 0; k < c; ++k) slots();
      plan.End();
      return true;
    }
    const int sides = (n + N - 1) / N;
    // True when the pages end on the front of the last sheet: 5 pages at 2 per side leave 5 % 4 =
    // 1, which lies between 1 and 2.
    const bool blankBack = n % (2 * N) >= 1 && n % (2 * N) <= N;
    const int sheets = (n + 2 * N - 1) / (2 * N) * t;
    const auto side = [&](int sd) {
      for (int i = sd * N; i < sd * N + N; ++i) plan.Slot(i);
    };
    plan.Prompt(0, sheets);
    plan.Start();
    for (int k = 0; k < c; ++k) {
      const bool forwards = feed == 1 || feed == 2;
      if (!forwards && blankBack) plan.Blank();
      for (const int sd : FirstPassSides(sides, feed)) side(sd);
      if (forwards && blankBack) plan.Blank();
    }
    plan.End();
    plan.Prompt(1, sheets);
    plan.Start();
    for (int k = 0; k < c; ++k)
      for (const int sd : SecondPassSides(sides, feed)) side(sd);
    plan.End();
    return true;
  }
  if (n == 1) {
    plan.Start();
    for (int k = 0; k < c; ++k) {
      plan.Skip();
      plan.Slot(0);
    }
    plan.End();
    return true;
  }
  const int sheets = (n + 1) / 2 * t;
  // List positions for each pass, in the same order by feed mode as the sides above. Four pages in
  // mode 1 give 0 2 first and then 3 1.
  std::vector<int> first, second;
  if (feed == 0 || feed == 3) {
    if (Odd(n)) first.push_back(-1);
    for (int i = n - 1; i >= 0; --i)
      if ((feed == 3 && Odd(i)) || (feed == 0 && !Odd(i))) first.push_back(i);
  } else {
    for (int i = 0; i < n; ++i)
      if ((feed == 2 && Odd(i)) || (feed == 1 && !Odd(i))) first.push_back(i);
    if (Odd(n)) first.push_back(-1);
  }
  for (int i = n - 1; i >= 0; --i)
    if ((Odd(i) && (feed == 0 || feed == 1)) || (!Odd(i) && (feed == 2 || feed == 3))) second.push_back(i);
  plan.Prompt(0, sheets);
  plan.Start();
  plan.Pass(first);
  plan.End();
  plan.Prompt(1, sheets);
  plan.Start();
  plan.Pass(second);
  plan.End();
  return true;
}

// Writes a plan as short text, with pages counted from 1 and "-" for an empty slot. Two pages
// printed two-sided by hand in feed mode 0 read "P0:1 D 1 E P1:1 D 2 E".
std::string PlanText(const std::vector<TPrintStep>& steps) {
  std::string out;
  for (const TPrintStep& s : steps) {
    if (!out.empty()) out += ' ';
    switch (s.Kind) {
      case TPrintStep::StartDoc: out += 'D'; break;
      case TPrintStep::EndDoc: out += 'E'; break;
      case TPrintStep::Slot: out += s.Value < 0 ? std::string("-") : std::to_string(s.Value + 1); break;
      case TPrintStep::SkipSlot: out += '+'; break;
      case TPrintStep::Blank: out += 'B'; break;
      case TPrintStep::Prompt: out += "P" + std::to_string(s.Value) + ":" + std::to_string(s.Sheets); break;
      case TPrintStep::CutLines: out += "C" + std::to_string(s.Value); break;
    }
  }
  return out;
}

}  // namespace print
