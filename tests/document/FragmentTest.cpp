#include "document/Fragment.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/FormatRecords.h"

namespace {

TDocPosition Pos(int par, int offset, int page = 0, int line = 0) { return {par, offset, page, line}; }
TDocRange Range(int p1, int o1, int p2, int o2) { return {Pos(p1, o1), Pos(p2, o2)}; }

std::string Str(const TCompoundFragment& f) {
  std::string s;
  for (int i = 0; i < f.Count(); ++i) {
    const TDocRange& r = *f.GetRange(i);
    if (!s.empty()) s += " ";
    s += "(" + std::to_string(r.Start.Par) + "," + std::to_string(r.Start.Offset) + ")-(" +
         std::to_string(r.End.Par) + "," + std::to_string(r.End.Offset) + ")";
  }
  return s;
}

TCompoundFragment Make(std::initializer_list<TDocRange> ranges) {
  TCompoundFragment f;
  f.SetCount(0);
  for (const TDocRange& r : ranges) f.InsertRange(f.Count(), r);
  return f;
}

TEST(FragmentTest, FreshAndClearedFragmentsAreCaretOnly) {
  TCompoundFragment f;
  EXPECT_EQ(f.Count(), 1);
  EXPECT_TRUE(f.IsCaretOnly());
  EXPECT_EQ(Str(f), "(0,0)-(0,0)");
  f.SetSingleRange(1, 2, 3, 4);
  f.BlockSelection = 1;
  EXPECT_FALSE(f.IsCaretOnly());
  f.Clear();
  EXPECT_TRUE(f.IsCaretOnly());
  EXPECT_EQ(f.BlockSelection, 0);
  EXPECT_EQ(Str(f), "(0,0)-(0,0)");
  // Deleting the last range leaves the cleared state, never an empty array.
  f.DeleteRange(0);
  EXPECT_EQ(f.Count(), 1);
}

TEST(FragmentTest, SingleRangeKeepsPageAndLine) {
  TCompoundFragment f = Make({{Pos(0, 0, 3, 4), Pos(0, 1, 5, 6)}, Range(2, 0, 2, 1)});
  f.BlockSelection = 1;
  f.SetSingleRange(7, 1, 8, 2);
  EXPECT_EQ(Str(f), "(7,1)-(8,2)");
  EXPECT_EQ(f.First().Start.Page, 3);
  EXPECT_EQ(f.First().End.Line, 6);
  EXPECT_EQ(f.BlockSelection, 0);
}

TEST(FragmentTest, AssignEqualsBounds) {
  TCompoundFragment a = Make({Range(0, 1, 0, 4), Range(2, 0, 3, 5)});
  a.BlockSelection = 1;
  TCompoundFragment b;
  b.Assign(a);
  EXPECT_TRUE(b.Equals(a));
  EXPECT_EQ(b.BlockSelection, 1);
  TDocRange bounds;
  b.GetBounds(bounds);
  EXPECT_TRUE(RangesEqual(bounds, Range(0, 1, 3, 5)));
  b.Last().End.Offset = 6;
  EXPECT_FALSE(b.Equals(a));
  TCompoundFragment copy(a);
  EXPECT_TRUE(copy.Equals(a));
}

TEST(FragmentTest, InsertOwnRangeWhileTheBlockGrows) {
  TCompoundFragment f = Make({Range(1, 2, 3, 4)});
  for (int i = 0; i < 40; ++i) f.InsertRange(0, f.Last());  // the source lies in the block
  EXPECT_EQ(f.Count(), 41);
  EXPECT_TRUE(RangesEqual(f.First(), Range(1, 2, 3, 4)));
  EXPECT_TRUE(IsPositionInFragment(Pos(2, 0), f));
  EXPECT_FALSE(IsPositionInFragment(Pos(3, 4), f));
}

TEST(FragmentTest, Normalize) {
  const struct {
    std::initializer_list<TDocRange> in;
    const char* out;
  } cases[] = {
      {{Range(0, 0, 0, 10), Range(0, 5, 0, 7)}, "(0,0)-(0,10)"},
      {{Range(0, 0, 0, 5), Range(0, 5, 0, 9)}, "(0,0)-(0,9)"},
      {{Range(0, 0, 0, 0), Range(0, 0, 0, 0)}, "(0,0)-(0,0)"},
      {{Range(0, 3, 0, 3), Range(0, 7, 0, 7)}, "(0,3)-(0,3)"},
      {{Range(0, 1, 0, 2), Range(0, 4, 0, 4), Range(1, 0, 1, 3)}, "(0,1)-(0,2) (1,0)-(1,3)"},
      {{Range(0, 0, 0, 4), Range(0, 2, 1, 0), Range(0, 9, 2, 0)}, "(0,0)-(2,0)"},
  };
  for (const auto& k : cases) {
    TCompoundFragment f = Make(k.in);
    f.Normalize();
    EXPECT_EQ(Str(f), k.out);
  }
}

TEST(FragmentTest, AdjustForTextReplace) {
  // 3 characters at offset 4 replaced by 1.
  TCompoundFragment f = Make({Range(0, 2, 0, 6), Range(0, 10, 1, 3)});
  f.AdjustForTextReplace(Pos(0, 4), 3, 1);
  EXPECT_EQ(Str(f), "(0,2)-(0,4) (0,8)-(1,3)");
  // Growing moves the ends after the replaced text; an end at the position stays.
  TCompoundFragment g = Make({Range(0, 4, 0, 9)});
  g.AdjustForTextReplace(Pos(0, 4), 2, 5);
  EXPECT_EQ(Str(g), "(0,4)-(0,12)");
  // Replacing by nothing: 5 and 6 lay inside and become 4 (that range is empty and goes);
  // 8 and 9 move back by 3.
  TCompoundFragment h = Make({Range(0, 5, 0, 6), Range(0, 8, 0, 9)});
  h.AdjustForTextReplace(Pos(0, 4), 3, 0);
  EXPECT_EQ(Str(h), "(0,5)-(0,6)");
  TCompoundFragment same = Make({Range(0, 5, 0, 6)});
  same.AdjustForTextReplace(Pos(0, 0), 2, 2);
  EXPECT_EQ(Str(same), "(0,5)-(0,6)");
}

TEST(FragmentTest, AdjustForMove) {
  // Paragraph 1, offsets 2..5 moved to paragraph 3, offset 0 (inserted as 3,0..3,3).
  TCompoundFragment f = Make({Range(1, 0, 1, 3), Range(1, 6, 2, 1), Range(3, 0, 3, 4)});
  f.AdjustForMove(Range(1, 2, 1, 5), Range(3, 0, 3, 3));
  // End 1,3 falls inside the deleted text: 1,2. End 1,6 moves back to 1,3. The range that
  // starts where the text goes in takes it in: its end moves by 3.
  EXPECT_EQ(Str(f), "(1,0)-(1,2) (1,3)-(2,1) (3,0)-(3,7)");

  // Whole paragraphs: deleting paragraphs 1..2 pulls later ones up; inserting two paragraphs
  // pushes later ones down.
  TCompoundFragment g = Make({Range(4, 1, 4, 2)});
  g.AdjustForMove(Range(1, 0, 3, 0), Range(0, 0, 0, 0));
  EXPECT_EQ(Str(g), "(2,1)-(2,2)");
  TCompoundFragment h = Make({Range(0, 5, 4, 2)});
  h.AdjustForMove(Range(9, 0, 9, 0), Range(0, 3, 2, 1));
  EXPECT_EQ(Str(h), "(2,3)-(6,2)");

  TCompoundFragment unchanged = Make({Range(0, 1, 0, 2)});
  unchanged.AdjustForMove(Range(0, 0, 0, 5), Range(0, 0, 0, 5));
  EXPECT_EQ(Str(unchanged), "(0,1)-(0,2)");
}

TEST(FragmentTest, PostActions) {
  TPostActions a;
  EXPECT_EQ(a.ReformatAll, 0);
  EXPECT_EQ(a.ReformatFromPar, NotSet);
  EXPECT_EQ(a.ReformatFromPage, NotSet);
  EXPECT_TRUE(a.Selection.IsCaretOnly());
  a.ReformatAll = 1;
  a.ReformatFromPar = 4;
  a.ReformatFromPage = 2;
  a.Caret = Pos(3, 1);
  a.Selection.SetSingleRange(1, 0, 2, 0);
  a.Selection.BlockSelection = 1;

  TPostActions b;
  b.Assign(a);
  EXPECT_EQ(b.ReformatAll, 1);
  EXPECT_EQ(b.ReformatFromPar, 4);
  EXPECT_EQ(b.ReformatFromPage, 2);
  EXPECT_TRUE(SamePosition(b.Caret, Pos(3, 1)));
  EXPECT_TRUE(b.Selection.Equals(a.Selection));
  EXPECT_EQ(b.Selection.BlockSelection, 1);

  b.Reset();
  EXPECT_EQ(b.ReformatAll, 0);
  EXPECT_EQ(b.ReformatFromPar, NotSet);
  EXPECT_TRUE(b.Selection.IsCaretOnly());
  EXPECT_TRUE(SamePosition(b.Caret, Pos(3, 1)));  // the caret stays
}

}  // namespace
