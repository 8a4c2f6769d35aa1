/*
 * Checks comparison, containment, intersection and difference of document positions and ranges.
 * Paragraph and offset decide each outcome, while page and line travel along with whichever
 * position is taken over. Ranges are half-open: the start belongs to them, the end does not. Pos
 * and Range build the inputs, and Str turns results into short text to compare.
 */
#include "document/Positions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TDocPosition Pos(int par, int offset, int page = 0, int line = 0) { return {par, offset, page, line}; }
TDocRange Range(int p1, int o1, int p2, int o2) { return {Pos(p1, o1), Pos(p2, o2)}; }

// Page and line are left out, so ranges that print alike may still differ there; tests that care
// check those fields directly.
std::string Str(const TDocRange& r) {
  return "(" + std::to_string(r.Start.Par) + "," + std::to_string(r.Start.Offset) + ")-(" +
         std::to_string(r.End.Par) + "," + std::to_string(r.End.Offset) + ")";
}

TEST(PositionsTest, MakeSetsOnlyParAndOffset) {
  TDocPosition p = Pos(9, 9, 4, 5);
  MakePosition(1, 2, p);
  EXPECT_EQ(p.Par, 1);
  EXPECT_EQ(p.Offset, 2);
  EXPECT_EQ(p.Page, 4);
  EXPECT_EQ(p.Line, 5);
  TDocRange r{Pos(0, 0, 3, 3), Pos(0, 0, 6, 6)};
  MakeRange(1, 2, 3, 4, r);
  EXPECT_EQ(Str(r), "(1,2)-(3,4)");
  EXPECT_EQ(r.Start.Page, 3);
  EXPECT_EQ(r.End.Line, 6);

  TDocSpan span{Pos(2, 5, 7, 8), 4, 1};
  MakeRangeFromSpan(span, r);
  EXPECT_EQ(Str(r), "(2,5)-(2,9)");
  EXPECT_EQ(r.End.Page, 7);
  EXPECT_EQ(r.End.Line, 8);
}

TEST(PositionsTest, Comparisons) {
  EXPECT_EQ(ComparePositions(Pos(3, 5, 1), Pos(3, 5, 7)), 0);
  EXPECT_EQ(ComparePositions(Pos(3, 5), Pos(3, 6)), -1);
  EXPECT_EQ(ComparePositions(Pos(4, 0), Pos(3, 100)), 1);
  EXPECT_TRUE(IsRangeEmpty({Pos(2, 2, 1, 1), Pos(2, 2, 5, 5)}));
  EXPECT_FALSE(IsRangeEmpty(Range(2, 2, 3, 2)));
  EXPECT_TRUE(RangesEqual({Pos(1, 1, 9), Pos(2, 2)}, Range(1, 1, 2, 2)));
  EXPECT_FALSE(RangesEqual(Range(1, 1, 2, 2), Range(1, 1, 2, 3)));

  TDocRange r = Range(1, 3, 2, 4);
  EXPECT_TRUE(IsPositionInRange(Pos(1, 3), r));
  // Even offset 1000 of paragraph 1 is inside, because the range runs on into paragraph 2.
  EXPECT_TRUE(IsPositionInRange(Pos(1, 1000), r));
  EXPECT_FALSE(IsPositionInRange(Pos(2, 4), r));  // the end is outside
  EXPECT_FALSE(IsPositionInRange(Pos(1, 2), r));

  TDocRange ranges[] = {Range(0, 0, 0, 5), Range(3, 0, 3, 2)};
  EXPECT_TRUE(IsPositionInRanges(Pos(3, 1), ranges, 2));
  EXPECT_FALSE(IsPositionInRanges(Pos(0, 5), ranges, 2));
  // (0,1) lies in the first range, yet with a count of 0 no range is looked at.
  EXPECT_FALSE(IsPositionInRanges(Pos(0, 1), ranges, 0));
}

TEST(PositionsTest, Intersect) {
  TDocRange out;
  // Ranges that only touch do not intersect, but the output is still filled: later start and
  // earlier end are both (1,5).
  EXPECT_FALSE(IntersectRanges(&out, Range(1, 0, 1, 5), Range(1, 5, 1, 9)));
  EXPECT_EQ(Str(out), "(1,5)-(1,5)");
  EXPECT_TRUE(IntersectRanges(nullptr, Range(1, 0, 1, 5), Range(1, 4, 1, 9)));
  TDocRange a{Pos(1, 0), Pos(3, 0, 8, 9)};
  TDocRange b{Pos(2, 0, 4, 4), Pos(4, 0)};
  EXPECT_TRUE(IntersectRanges(&out, a, b));
  EXPECT_EQ(Str(out), "(2,0)-(3,0)");
  EXPECT_EQ(out.Start.Page, 4);  // whole positions
  EXPECT_EQ(out.End.Line, 9);
  EXPECT_FALSE(IntersectRanges(&out, Range(1, 0, 1, 2), Range(5, 0, 6, 0)));
}

TEST(PositionsTest, SymmetricDifference) {
  struct Case {
    TDocRange a, b;
    std::string want;
  } cases[] = {
      {Range(1, 0, 1, 10), Range(1, 5, 1, 15), "(1,0)-(1,5) (1,10)-(1,15)"},
      {Range(1, 5, 1, 15), Range(1, 0, 1, 10), "(1,0)-(1,5) (1,10)-(1,15)"},
      {Range(1, 0, 1, 10), Range(1, 0, 1, 10), ""},
      {Range(1, 3, 1, 3), Range(2, 3, 2, 3), ""},
      {Range(1, 3, 1, 3), Range(1, 0, 1, 10), "(1,0)-(1,10)"},
      {Range(1, 0, 1, 10), Range(4, 4, 4, 4), "(1,0)-(1,10)"},
      {Range(1, 0, 1, 4), Range(1, 6, 1, 9), "(1,0)-(1,4) (1,6)-(1,9)"},
      {Range(1, 0, 1, 6), Range(1, 6, 1, 9), "(1,0)-(1,6) (1,6)-(1,9)"},  // touching
      {Range(1, 0, 1, 4), Range(1, 0, 1, 9), "(1,4)-(1,9)"},              // equal starts
      {Range(1, 0, 1, 9), Range(1, 0, 1, 4), "(1,4)-(1,9)"},
      {Range(1, 0, 1, 9), Range(1, 3, 1, 9), "(1,0)-(1,3)"},              // equal ends
      {Range(1, 3, 1, 9), Range(1, 0, 1, 9), "(1,0)-(1,3)"},
      {Range(1, 0, 3, 0), Range(1, 5, 2, 0), "(1,0)-(1,5) (2,0)-(3,0)"},  // inside
  };
  for (const Case& c : cases) {
    TDocRange r1, r2;
    // The result is the number of ranges, so r1 and r2 are read only as far as it says.
    int n = RangeSymmetricDifference(c.a, c.b, r1, r2);
    std::string got = n == 0 ? "" : n == 1 ? Str(r1) : Str(r1) + " " + Str(r2);
    EXPECT_EQ(got, c.want) << Str(c.a) << " " << Str(c.b);
  }
  // Positions keep the page and line of the end they came from.
  TDocRange a{Pos(1, 0, 1, 0), Pos(1, 10, 2, 3)};
  TDocRange b{Pos(1, 5, 1, 7), Pos(1, 15, 3, 1)};
  TDocRange r1, r2;
  ASSERT_EQ(RangeSymmetricDifference(a, b, r1, r2), 2);
  EXPECT_EQ(r1.End.Line, 7);
  EXPECT_EQ(r2.Start.Page, 2);
  EXPECT_EQ(r2.Start.Line, 3);
  EXPECT_EQ(r2.End.Page, 3);
}

}  // namespace
