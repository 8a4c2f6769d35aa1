/*
 * Holds the table of predefined page sizes and answers questions about it: what a row is called,
 * which row a page size belongs to and which printer code goes with it. The size lookups share one
 * linear search that accepts either orientation, over all sizes or over the envelope rows alone.
 * The paper code lookup builds on the general search, whose fallback is itself a valid row, so its
 * result can index the table directly. Nothing here changes after start-up.
 */
#include "foundation/PaperSizes.h"

#include <cstdlib>

// The row order is part of the interface: the index constants in the header point into it, so the
// first envelope must stay at row 13 and "custom" must stay last. Sizes are twips, 1440 to the
// inch, so 8 1/2 in is 12240 and 210 mm is 11905. A name needs exactly two marked figures, width
// before height, for the landscape swap to work.
const TPredefinedPageInfo PredefinedPages[PredefinedPaperSizeCount + 1] = {
    {12240, 15840, 1, "US Letter, ^8 1/2^ x ^11^ in"},
    {12240, 20160, 5, "US Legal, ^8 1/2^ x ^14^ in"},
    {24480, 31680, 0, "C Sheet, ^17^ x ^22^ in"},
    {15840, 24480, 3, "Tabloid, ^11^ x ^17^ in"},
    {7920, 12240, 6, "Statement, ^5 1/2^ x ^8 1/2^ in"},
    {10440, 15120, 7, "Executive, ^7 1/4^ x ^10 1/2^ in"},
    {12240, 18720, 14, "Folio, ^8 1/2^ x ^13^ inch"},
    {12189, 15591, 15, "Quarto, ^215^ x ^275^ mm"},
    {16838, 23811, 8, "A3 sheet, ^297^ x ^420^ mm"},
    {11905, 16838, 9, "A4 Sheet, ^210^ x ^297^ mm"},
    {8391, 11905, 11, "A5 sheet, ^148^ x ^210^ mm"},
    {14173, 20069, 12, "B4 sheet, ^250^ x ^354^ mm"},
    {10318, 14570, 13, "B5 sheet, ^182^ x ^257^ mm"},
    {5580, 12780, 19, "#9 Envelope, ^3 7/8^ x ^8 7/8^ in"},
    {5940, 13680, 20, "#10 Envelope, ^4 1/8^ x ^9 1/2^ in"},
    {6480, 14940, 21, "#11 Envelope, ^4 1/2^ x ^10 3/8^ in"},
    {6840, 15840, 22, "#12 Envelope, ^4 3/4^ x ^11^ in"},
    {7200, 16560, 23, "#14 Envelope, ^5^ x ^11 1/2^ in"},
    {5220, 9360, 38, "6 3/4 Envelope, ^3 5/8^ x ^6 1/2^ in"},
    {5580, 10800, 37, "Monarch Envelope, ^3 7/8^ x ^7 1/2^ in"},
    {18369, 25965, 29, "C3 Envelope, ^324^ x ^458^ mm"},
    {12983, 18369, 30, "C4 Envelope, ^229^ x ^324^ mm"},
    {9184, 12983, 28, "C5 Envelope, ^162^ x ^229^ mm"},
    {6463, 9184, 31, "C6 Envelope, ^114^ x ^162^ mm"},
    {6463, 12983, 32, "C65 Envelope, ^114^ x ^229^ mm"},
    {14173, 20013, 33, "B4 Envelope, ^250^ x ^353^ mm"},
    {9978, 14173, 34, "B5 Envelope, ^176^ x ^250^ mm"},
    {7087, 9978, 35, "B6 Envelope, ^125^ x ^176^ mm"},
    {12472, 17575, 0, "E4 Envelope, ^220^ x ^310^ mm"},
    {8787, 12472, 0, "E5 Envelope, ^155^ x ^220^ mm"},
    {6236, 8787, 0, "E6 Envelope, ^110^ x ^155^ mm"},
    {6236, 12472, 27, "E65 (or DL) Envelope, ^110^ x ^220^ mm"},
    {8787, 12643, 0, "M5 Envelope, ^155^ x ^223^ mm"},
    {6350, 12643, 0, "M65 Envelope, ^112^ x ^223^ mm"},
    {6236, 13039, 36, "Italian Envelope, ^110^ x ^230^ mm"},
    {-1, -1, 0, "custom"},
};

namespace {

bool Near(int a, int b) {
  // 64 bits: page sizes from files may be anything.
  return std::llabs(static_cast<long long>(a) - b) <= PaperSizeTolerance;
}

// The second pair of tests takes the page turned by 90 degrees, so 16838 x 11905 matches the A4
// row as well.
bool Matches(const TPredefinedPageInfo& row, int width, int height) {
  return (Near(row.Width, width) && Near(row.Height, height)) ||
         (Near(row.Height, width) && Near(row.Width, height));
}

// The lowest matching row wins. Both bounds are inclusive and must stay below the custom row,
// whose -1 x -1 would otherwise match pages of nearly no size.
int FindInRows(int first, int last, int width, int height) {
  for (int i = first; i <= last; ++i) {
    if (Matches(PredefinedPages[i], width, height)) return i;
  }
  return -1;
}

}  // namespace

AnsiString GetPaperSizeName(int index, bool landscape) {
  if (index < 0 || index > CustomPaperSize) return AnsiString();
  AnsiString name = PredefinedPages[index].Name;
  if (landscape) {
    // Marks m0..m3 enclose the width (m0, m1) and the height (m2, m3).
    std::size_t m[4];
    std::size_t from = 0;
    int found = 0;
    for (; found < 4; ++found) {
      m[found] = name.find('^', from);
      if (m[found] == AnsiString::npos) break;
      from = m[found] + 1;
    }
    // Only a name with all four marks is rearranged, so "custom" passes unchanged. For A4, "210"
    // and "297" change places while the text around them stays, which gives "A4 Sheet, 297 x 210
    // mm" once the marks are dropped below.
    if (found == 4) {
      const AnsiString first = name.substr(m[0] + 1, m[1] - m[0] - 1);
      const AnsiString second = name.substr(m[2] + 1, m[3] - m[2] - 1);
      name = name.substr(0, m[0] + 1) + second + name.substr(m[1], m[2] - m[1] + 1) + first +
             name.substr(m[3]);
    }
  }
  AnsiString result;
  result.reserve(name.size());
  for (char c : name) {
    if (c != '^') result += c;
  }
  return result;
}

int FindPaperSize(int width, int height) {
  const int i = FindInRows(0, PredefinedPaperSizeCount - 1, width, height);
  return i < 0 ? CustomPaperSize : i;
}

int FindEnvelopeSize(int width, int height) {
  return FindInRows(FirstEnvelopeSize, LastEnvelopeSize, width, height);
}

int GetPaperSizeCode(int width, int height) {
  return PredefinedPages[FindPaperSize(width, height)].PaperCode;
}
