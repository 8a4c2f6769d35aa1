// Tracking operations and mouse selection units: object resizing (limits, proportions, damaged
// objects, the size text and the committed scales), word-wise selection extension, column
// selections over rows without characters, the selection units of presses and moves, the
// click slop and triple clicks.
#include <optional>

#include "document/Pictures.h"
#include "foundation/Options.h"
#include "tests/view/HitTestSupport.h"
#include "view/MouseSelection.h"
#include "view/Tracking.h"

namespace {

using namespace viewtest;

class ResizeTest : public HitFixture {
 protected:
  TDocPicture picture{&doc};
  // A picture at (100, 100), 1 inch square (96 x 96 pixels) unless told; pressed exactly on
  // the edges the handle moves unless a press point is given.
  view::TResizeState Start(std::uint8_t handle, std::int32_t w = 1440, std::int32_t h = 1440,
                           std::optional<TPoint> press = std::nullopt) {
    picture.ObjWidth = w;
    picture.ObjHeight = h;
    const TRect r{100, 100, 100 + doc.ScaledTwipsToPixelsX(w, picture.ScaleX),
                  100 + doc.ScaledTwipsToPixelsY(h, picture.ScaleY)};
    TPoint at{handle == 3 || handle == 5 || handle == 8 ? r.right : r.left,
              handle >= 6 ? r.bottom : r.top};
    return view::StartObjectResize(doc, picture, TDocPosition{}, handle, r, press.value_or(at));
  }
  static TRect Track(view::TResizeState& s, TPoint p) {
    view::TrackObjectResize(s, p);
    return s.TrackRect;
  }
};

TEST_F(ResizeTest, EdgesFollowThePointerWithinFiveAndAThousandPercent) {
  picture.ObjectFlag = 0;
  struct Case {
    std::uint8_t handle;
    TPoint to;
    TRect expected;
  };
  // Limits: 5 % of 96 pixels is 5 (72 twips), 1000 % is 960.
  const Case cases[] = {
      {8, {150, 170}, {100, 100, 150, 170}},
      {8, {101, 101}, {100, 100, 105, 105}},
      {8, {5000, 5000}, {100, 100, 1060, 1060}},
      {1, {190, 190}, {190, 190, 196, 196}},
      {1, {194, 195}, {191, 191, 196, 196}},
      {1, {-5000, 40}, {-764, 40, 196, 196}},
      {2, {10, 150}, {100, 150, 196, 196}},
      {4, {20, 5}, {20, 100, 196, 196}},
      {5, {300, 5}, {100, 100, 300, 196}},
      {7, {10, -50}, {100, 100, 196, 105}},
      {3, {120, 120}, {100, 120, 120, 196}},
      {6, {140, 300}, {140, 100, 196, 300}},
  };
  for (const Case& c : cases) {
    view::TResizeState s = Start(c.handle);
    const TRect r = Track(s, c.to);
    EXPECT_EQ(r.left, c.expected.left) << int(c.handle);
    EXPECT_EQ(r.top, c.expected.top) << int(c.handle);
    EXPECT_EQ(r.right, c.expected.right) << int(c.handle);
    EXPECT_EQ(r.bottom, c.expected.bottom) << int(c.handle);
  }
  // The pointer's offset from the handle's edge at the press is kept.
  view::TResizeState s = Start(8, 1440, 1440, TPoint{190, 193});
  EXPECT_EQ(Track(s, TPoint{240, 243}).right, 246);
  // The release commits scales within 5 .. 1000 %.
  std::int32_t sx = 0, sy = 0;
  s = Start(8);
  Track(s, TPoint{101, 5000});
  view::ResizeScales(doc, s, sx, sy);
  EXPECT_EQ(sx, 5);
  EXPECT_EQ(sy, 1000);
}

TEST_F(ResizeTest, CornersKeepTheProportionsEdgesDoNot) {
  picture.ObjectFlag = 1;
  // 2 : 1 at 100 %.
  view::TResizeState s = Start(8, 2880, 1440);
  EXPECT_EQ(Track(s, TPoint{200, 140}).bottom, 150) << "too wide: the height follows";
  EXPECT_EQ(s.TrackRect.right, 200);
  s = Start(8, 2880, 1440);
  EXPECT_EQ(Track(s, TPoint{150, 180}).right, 260) << "too narrow: the width follows";
  s = Start(1, 2880, 1440);
  const TRect r = Track(s, TPoint{192, 150});
  EXPECT_EQ(r.right, 292);
  EXPECT_EQ(r.bottom, 196);
  EXPECT_EQ(r.top, 146) << "the dragged side moves";
  s = Start(5, 2880, 1440);
  EXPECT_EQ(Track(s, TPoint{150, 0}).bottom, 196) << "an edge handle changes one side";
  // The scales count in the ratio: 200 % wide, 100 % high is 4 : 1.
  picture.ScaleX = 200;
  s = Start(8, 1440, 1440);
  ASSERT_EQ(s.OriginalRect.Width(), 192);
  EXPECT_EQ(Track(s, TPoint{300, 196}).bottom, 200);
}

TEST_F(ResizeTest, DamagedObjectsWithoutHeightOrScaleKeepNoProportions) {
  picture.ObjectFlag = 1;
  for (int variant = 0; variant < 3; ++variant) {
    picture.ScaleX = variant == 2 ? 0 : 100;
    picture.ScaleY = variant == 1 ? 0 : 100;
    view::TResizeState s = Start(8, 1440, variant == 0 ? 0 : 1440);
    const TRect r = Track(s, TPoint{150, 130});
    EXPECT_EQ(r.right, 150) << variant;
    EXPECT_EQ(r.bottom, variant == 0 ? 101 : 130) << variant;
    std::int32_t sx = 0, sy = 0;
    view::ResizeScales(doc, s, sx, sy);
    EXPECT_GE(sy, 5);
    EXPECT_LE(sy, 1000);
    EXPECT_FALSE(view::ResizeStatusText(doc, s).empty());
  }
}

TEST_F(ResizeTest, TheSizeTextGivesPercentagesOfTheUnscaledSize) {
  picture.ObjectFlag = 0;
  // Shown at 150 % x 100 %: the outline starts at that size.
  picture.ScaleX = 150;
  view::TResizeState s = Start(8);
  EXPECT_EQ(view::ResizeStatusText(doc, s), "Picture size: 150% on width, 100% on height");
  Track(s, TPoint{148, 388});
  EXPECT_EQ(view::ResizeStatusText(doc, s), "Picture size: 50% on width, 300% on height");
}

class SelectionTest : public HitFixture {
 protected:
  view::TMouseSelection state;
  TDocRange Selected() { return doc.Selection.First(); }
  void Expect(std::int32_t sp, std::int32_t so, std::int32_t ep, std::int32_t eo, const char* what) {
    const TDocRange r = Selected();
    EXPECT_EQ(r.Start.Par, sp) << what;
    EXPECT_EQ(r.Start.Offset, so) << what;
    EXPECT_EQ(r.End.Par, ep) << what;
    EXPECT_EQ(r.End.Offset, eo) << what;
  }
  TDocPosition At(std::int32_t par, std::int32_t offset) {
    TDocPosition p;
    MakePosition(par, offset, p);
    return p;
  }
};

TEST_F(SelectionTest, ExtendingWordByWordAndCharacterWise) {
  LinesPerPage(10);
  Par("alpha beta gamma");
  Par("second line");
  Paginate();
  // From inside "alpha" to inside "gamma": whole words.
  Options()->Edit.SelWholeWords = true;
  view::StartCharacterSelection(doc, state, At(0, 2), false);
  view::ExtendSelectionTo(doc, state, At(0, 13), false);
  Expect(0, 0, 0, 16, "whole words");
  EXPECT_EQ(doc.Caret.Offset, 16);
  // Within one word the ends stay where they are.
  view::ExtendSelectionTo(doc, state, At(0, 4), false);
  Expect(0, 2, 0, 4, "inside one word");
  // The word unit of a double click on "beta": back before it keeps beta whole.
  doc.SetSelection(0, 6, 0, 10, 2);
  state.Unit = view::suWord;
  state.DragAnchorStart = At(0, 6);
  state.DragAnchorEnd = At(0, 10);
  view::ExtendSelectionTo(doc, state, At(0, 1), false);
  Expect(0, 0, 0, 10, "dragged back before the double-clicked word");
  EXPECT_EQ(doc.Caret.Offset, 0);
  EXPECT_EQ(doc.Anchor.Offset, 10);
  // Without whole words: from the anchor exactly.
  Options()->Edit.SelWholeWords = false;
  view::StartCharacterSelection(doc, state, At(0, 2), false);
  view::ExtendSelectionTo(doc, state, At(0, 13), false);
  Expect(0, 2, 0, 13, "character-wise");
  // Ctrl adds a further range.
  view::ExtendSelectionTo(doc, state, At(1, 3), true);
  EXPECT_GE(doc.Selection.Count(), 1);
}

TEST_F(SelectionTest, ColumnBlocksRememberTheRowsWithoutCharacters) {
  LinesPerPage(10);
  Par("abcdefghijkl");
  Par("ab");
  Par("abcdefghijkl");
  Paginate();
  view::TLine& l0 = First(*doc.Par(0));
  view::TColumnSelection column;
  view::TColumnSelectionInfo info;
  info.ColumnAnchor = At(0, 4);
  info.ColumnCurrent = At(2, 7);
  info.ColumnAnchorX = Edge(l0, 4) + 1;
  info.ColumnCurrentX = Edge(l0, 7) + 1;
  ASSERT_TRUE(view::TrackColumnSelection(doc, column, info));
  ASSERT_EQ(doc.Selection.Count(), 2);
  EXPECT_EQ(doc.Selection.BlockSelection, 1);
  EXPECT_EQ(doc.Selection.GetRange(0)->Start.Offset, 4);
  EXPECT_EQ(doc.Selection.GetRange(0)->End.Offset, 7);
  EXPECT_EQ(doc.Selection.GetRange(1)->Start.Par, 2);
  EXPECT_EQ(column.EmptyRows, std::vector<std::int32_t>{0}) << "the short line after range 0";
  EXPECT_EQ(column.Info.ColumnTop.Offset, 0);
  EXPECT_EQ(column.Info.ColumnBottom.Offset, doc.Par(2)->CharCount());
  EXPECT_FALSE(view::TrackColumnSelection(doc, column, info)) << "nothing moved";
  // Upwards from the anchor the block is the same.
  info.ColumnCurrent = At(0, 7);
  info.ColumnAnchor = At(2, 4);
  EXPECT_TRUE(view::TrackColumnSelection(doc, column, info));
  EXPECT_EQ(doc.Selection.Count(), 2);
}

TEST_F(SelectionTest, UnitsOfPressesAndMoves) {
  LinesPerPage(10);
  Par("First one. Second, here. Third.");
  Par("another paragraph");
  Par("last paragraph");
  Paginate();
  // Sentence: a Ctrl+click selects it, moving on extends by sentences.
  view::StartSentenceSelection(doc, state, At(0, 13));
  const TDocRange second = Selected();
  EXPECT_EQ(second.Start.Offset, 11);
  view::TDocHitInfo hit = Hit(OnLine(First(*doc.Par(0)), Edge(First(*doc.Par(0)), 27), 2));
  view::TrackSelection(doc, state, hit, false);
  EXPECT_EQ(Selected().Start.Offset, 11);
  EXPECT_GT(Selected().End.Offset, second.End.Offset);
  // Line unit from the selection bar, dragged down two paragraphs.
  view::StartLineSelection(doc, state, First(*doc.Par(1)), false);
  Expect(1, 0, 1, First(*doc.Par(1)).CharCount, "the line");
  hit = Hit(OnLine(First(*doc.Par(2)), 4, 2));
  view::TrackSelection(doc, state, hit, false);
  Expect(1, 0, 2, First(*doc.Par(2)).CharCount, "down to the hit line's end");
  EXPECT_EQ(doc.Anchor.Par, 1);
  // Paragraph unit dragged upwards: from the hit paragraph to the anchor's end.
  view::StartParagraphSelection(doc, state, 2, false);
  hit = Hit(OnLine(First(*doc.Par(0)), 4, 2));
  view::TrackSelection(doc, state, hit, false);
  Expect(0, 0, 2, doc.Par(2)->CharCount(), "whole paragraphs");
  EXPECT_EQ(doc.Caret.Par, 0);
  // A double click right of a comma selects the comma alone; inside a word the word.
  view::TLine& l = First(*doc.Par(0));
  view::StartWordSelection(doc, state, Hit(OnLine(l, Edge(l, 18), 2)), false);
  Expect(0, 17, 0, 18, "the comma");
  view::StartWordSelection(doc, state, Hit(OnLine(l, Edge(l, 13) + 1, 2)), false);
  Expect(0, 11, 0, 17, "the word");
  EXPECT_EQ(state.Unit, view::suWord);
}

TEST(MouseClicks, TheTwoPixelRuleAndTripleClicks) {
  struct Case {
    TPoint to;
    bool moved;
  };
  for (const Case& c : {Case{{101, 101}, false}, Case{{102, 100}, true}, Case{{100, 98}, true}, Case{{99, 99}, false}})
    EXPECT_EQ(view::MovedFromPress(TPoint{100, 100}, c.to), c.moved) << c.to.x << "," << c.to.y;
  view::TClickCounter clicks;
  EXPECT_FALSE(clicks.IsTripleTime(1000, 500));
  clicks.DoubleClicked(1000);
  EXPECT_TRUE(clicks.IsTripleTime(1400, 500));
  EXPECT_FALSE(clicks.IsTripleTime(1600, 500));
  clicks.Moved();
  clicks.Moved();
  EXPECT_TRUE(clicks.IsTripleTime(1100, 500)) << "two moves still allow it";
  clicks.Moved();
  EXPECT_FALSE(clicks.IsTripleTime(1100, 500)) << "the third move ends it";
}

TEST_F(SelectionTest, AltPressStartsAColumnSelectionOnlyWithTheLeftButtonAlone) {
  LinesPerPage(10);
  Par("abcdef");
  Paginate();
  const view::TDocHitInfo hit = Hit(OnLine(First(*doc.Par(0)), 20, 2));
  view::TColumnSelection column;
  EXPECT_FALSE(view::StartColumnSelection(doc, column, hit, view::mkLButton | view::mkShift, true));
  EXPECT_FALSE(view::StartColumnSelection(doc, column, hit, view::mkLButton, false));
  ASSERT_TRUE(view::StartColumnSelection(doc, column, hit, view::mkLButton, true));
  EXPECT_TRUE(SamePosition(column.Info.ColumnAnchor, hit.Pos));
  EXPECT_EQ(column.Info.ColumnAnchorX, hit.X);
  EXPECT_TRUE(SamePosition(doc.Caret, hit.Pos));
}

}  // namespace
