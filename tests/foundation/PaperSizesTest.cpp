/*
 * Pins the predefined paper table and the lookups built on it: display names, a size match with
 * tolerance, an envelope-only match and the printer code. Sizes are in twips, 1440 to the inch, so
 * US Letter is 12240 x 15840. A miss is reported differently by each search: the general one falls
 * back to the custom row, index 35, while the envelope one returns -1.
 */
#include <climits>
#include <cstring>

#include <gtest/gtest.h>

#include "foundation/PaperSizes.h"

TEST(PaperSizes, TableMarksBothFiguresOfEveryPredefinedName) {
  for (int i = 0; i < PredefinedPaperSizeCount; ++i) {
    int marks = 0;
    for (const char* p = PredefinedPages[i].Name; *p; ++p) marks += *p == '^';
    EXPECT_EQ(marks, 4) << i;
    EXPECT_GT(PredefinedPages[i].Width, 0) << i;
    EXPECT_LE(PredefinedPages[i].Width, PredefinedPages[i].Height) << i;
  }
  for (int i = FirstEnvelopeSize; i <= LastEnvelopeSize; ++i) {
    EXPECT_NE(std::strstr(PredefinedPages[i].Name, "Envelope"), nullptr) << i;
  }
  // The custom row has to lie outside the range of the first loop, since its width of -1 would
  // fail the positive-width check there.
  const TPredefinedPageInfo& custom = PredefinedPages[CustomPaperSize];
  EXPECT_EQ(custom.Width, -1);
  EXPECT_EQ(custom.Height, -1);
  EXPECT_EQ(custom.PaperCode, 0);
  EXPECT_STREQ(custom.Name, "custom");
}

TEST(PaperSizes, NamesSwapTheMarkedFiguresInLandscape) {
  struct Case { int index; bool landscape; const char* want; };
  const Case cases[] = {
      {0, false, "US Letter, 8 1/2 x 11 in"},
      {0, true, "US Letter, 11 x 8 1/2 in"},
      {5, true, "Executive, 10 1/2 x 7 1/4 in"},
      {6, false, "Folio, 8 1/2 x 13 inch"},
      {9, true, "A4 Sheet, 297 x 210 mm"},
      {18, true, "6 3/4 Envelope, 6 1/2 x 3 5/8 in"},
      {31, true, "E65 (or DL) Envelope, 220 x 110 mm"},
      {34, false, "Italian Envelope, 110 x 230 mm"},
      {35, false, "custom"},
      {35, true, "custom"},
      {36, false, ""},
      {-1, true, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetPaperSizeName(c.index, c.landscape), c.want) << c.index << " " << c.landscape;
  }
}

TEST(PaperSizes, FindPaperSizeMatchesWithin20TwipsInEitherOrientation) {
  struct Case { int width, height, want; };
  // A4 is 11905 x 16838, so 11925 and 16818 are both exactly 20 off and still match. The INT_MIN
  // and INT_MAX rows need care in the comparison: INT_MIN - 11905 does not fit in an int.
  const Case cases[] = {
      {11906, 16839, 9},   // A4, a twip off
      {16838, 11905, 9},   // A4 landscape
      {11930, 16838, 35},  // 25 twips off
      {11925, 16818, 9},   // exactly 20 off on both sides
      {11926, 16838, 35},  // 21 off
      {12240, 15840, 0},
      {15840, 12240, 0},
      {6236, 12472, 31},
      {0, 0, 35},
      {-1, -1, 35},  // the custom row itself is never matched
      {INT_MIN, INT_MAX, 35},
      {INT_MAX, INT_MIN, 35},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindPaperSize(c.width, c.height), c.want) << c.width << " x " << c.height;
  }
}

TEST(PaperSizes, FindEnvelopeSizeLooksAtEnvelopeRowsOnly) {
  EXPECT_EQ(FindEnvelopeSize(11905, 16838), -1);  // A4
  EXPECT_EQ(FindEnvelopeSize(12240, 15840), -1);  // US Letter
  EXPECT_EQ(FindEnvelopeSize(6236, 12472), 31);
  EXPECT_EQ(FindEnvelopeSize(12472, 6236), 31);
  EXPECT_EQ(FindEnvelopeSize(5580, 12780), 13);
  EXPECT_EQ(FindEnvelopeSize(6236, 13039), 34);
  EXPECT_EQ(FindEnvelopeSize(INT_MIN, INT_MIN), -1);
}

TEST(PaperSizes, PaperCodeOfTheMatchedRow) {
  EXPECT_EQ(GetPaperSizeCode(11905, 16838), 9);
  EXPECT_EQ(GetPaperSizeCode(15840, 12240), 1);
  // Code 0 does not mean that nothing matched: E4 has its own row and shares this value with the
  // custom row.
  EXPECT_EQ(GetPaperSizeCode(12472, 17575), 0);  // E4: no printer code
  EXPECT_EQ(GetPaperSizeCode(5220, 9360), 38);
  EXPECT_EQ(GetPaperSizeCode(1000, 1000), 0);    // custom
}
