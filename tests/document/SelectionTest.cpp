#include <gtest/gtest.h>

#include "tests/document/CaretFixture.h"

namespace {

using namespace caretfixture;

class SelectionTest : public TCaretFixture {
 protected:
  TDocRange Sel(std::int32_t i = 0) const { return *Doc->Selection.GetRange(i); }
  void ExpectRange(const TDocRange& r, std::int32_t sp, std::int32_t so, std::int32_t ep, std::int32_t eo,
                   const char* what = "") {
    EXPECT_EQ(r.Start.Par, sp) << what;
    EXPECT_EQ(r.Start.Offset, so) << what;
    EXPECT_EQ(r.End.Par, ep) << what;
    EXPECT_EQ(r.End.Offset, eo) << what;
  }
};

TEST_F(SelectionTest, EndsAreClampedOrderedAndNormalised) {
  struct TCase {
    std::int32_t Sp, So, Ep, Eo;  // given
    std::int32_t Xsp, Xso, Xep, Xeo;  // stored
    const char* What;
  };
  const std::int32_t last = 10;  // paragraphs 0..10
  const TCase cases[] = {
      {0, 2, 0, 5, 0, 2, 0, 5, "plain range"},
      {0, 5, 0, 2, 0, 2, 0, 5, "reversed ends are ordered"},
      {0, 12, 2, 0, 1, 0, 1, 10, "after a mark to offset 0: next start, previous end"},
      {0, 12, 1, 0, 1, 0, 1, 0, "nothing between: an empty range at the start"},
      {0, 50, 0, 999, 1, 0, 1, 0, "offsets past the length are clamped"},
      {-3, -7, 0, 3, 0, 0, 0, 3, "negative paragraph and offset are clamped"},
      {pWords, 2, 4000, 99, pWords, 2, last, 5, "a paragraph past the end is the last one"},
  };
  for (const TCase& c : cases) {
    Doc->SetSelection(c.Sp, c.So, c.Ep, c.Eo, 0);
    if (c.Xsp == c.Xep && c.Xso == c.Xeo) {
      EXPECT_FALSE(Doc->HasSelection()) << c.What;
      ExpectRange(Sel(), 0, 0, 0, 0, c.What);  // zeroed
    } else {
      ASSERT_EQ(Doc->Selection.Count(), 1) << c.What;
      ExpectRange(Sel(), c.Xsp, c.Xso, c.Xep, c.Xeo, c.What);
      EXPECT_EQ(Sel().Start.Line, LastLineHint) << c.What;
      EXPECT_EQ(Sel().End.Line, 0) << c.What;
    }
  }
}

TEST_F(SelectionTest, EqualEndsLeaveNoSelection) {
  Doc->SetSelection(pWords, 3, pWords, 3, 0);
  EXPECT_FALSE(Doc->HasSelection());
  EXPECT_FALSE(Doc->HasSingleRangeSelection());
  ExpectRange(Sel(), 0, 0, 0, 0);
  EXPECT_EQ(Doc->Anchor.Par, pWords);
  EXPECT_EQ(Doc->Anchor.Offset, 3);
}

TEST_F(SelectionTest, AddModeRemovesTouchedRangesAndKeepsOrder) {
  Doc->SetSelection(pWords, 0, pWords, 2, 0);
  Doc->SetSelection(pWords, 10, pWords, 12, 4);
  Doc->SetSelection(pWords, 5, pWords, 7, 4);
  ASSERT_EQ(Doc->Selection.Count(), 3);
  ExpectRange(Sel(1), pWords, 5, pWords, 7, "sorted in");
  EXPECT_FALSE(Doc->IsSelectionContiguous());

  // A range over two ranges replaces both.
  Doc->SetSelection(pWords, 6, pWords, 11, 4);
  ASSERT_EQ(Doc->Selection.Count(), 2);
  ExpectRange(Sel(1), pWords, 6, pWords, 11);

  // Ctrl+click inside a range takes it away; on the last range the selection empties.
  Doc->SetSelection(pWords, 8, pWords, 8, 4);
  ASSERT_EQ(Doc->Selection.Count(), 1);
  ExpectRange(Sel(), pWords, 0, pWords, 2);
  Doc->SetSelection(pWords, 1, pWords, 1, 4);
  EXPECT_FALSE(Doc->HasSelection());
}

TEST_F(SelectionTest, AddFirstWithoutSortingAndTheRangeLimit) {
  Doc->SetSelection(pWords, 10, pWords, 12, 0);
  Doc->SetSelection(pWords, 20, pWords, 22, 4 | 8 | 16);
  ASSERT_EQ(Doc->Selection.Count(), 2);
  ExpectRange(Sel(0), pWords, 20, pWords, 22, "flag 16 puts it first");

  // A long paragraph with the most ranges a selection holds.
  std::string text(2 * 32767 + 10, 'x');
  TContent().Text(text).Mark().SetInto(*Doc->Par(pWords));
  Doc->Selection.SetCount(32767);
  for (std::int32_t i = 0; i < 32767; ++i) *Doc->Selection.GetRange(i) = Range(pWords, 2 * i, pWords, 2 * i + 1);
  Doc->SetSelection(pWords, 2 * 32767 + 2, pWords, 2 * 32767 + 4, 4);
  EXPECT_EQ(Doc->Selection.Count(), 32767);
  ExpectRange(Doc->Selection.Last(), pWords, 2 * 32766, pWords, 2 * 32766 + 1);
}

TEST_F(SelectionTest, ExtendingMergesOnlyTheAddedPartAndShrinkingRecomputesOnlyWhenNeeded) {
  // "ab" then Shift+Right over bold c.
  Doc->SetSelection(pFormats, 0, pFormats, 2, 0);
  EXPECT_EQ(Doc->SelCharFormat.Bold, 0);
  Doc->SelCharFormat.Kerning = 77;  // a marker that only a full recomputation drops
  Doc->SetSelection(pFormats, 0, pFormats, 3, 0);
  EXPECT_EQ(Doc->SelCharFormat.Bold, NotSet);
  EXPECT_EQ(Doc->SelCharFormat.Kerning, NotSet);  // merged with the added c: 77 differs
  // Shrinking over a character of another format recomputes.
  Doc->SetSelection(pFormats, 0, pFormats, 2, 0);
  EXPECT_EQ(Doc->SelCharFormat.Bold, 0);
  EXPECT_EQ(Doc->SelCharFormat.Kerning, DefaultCharFormat.Kerning);

  // Shrinking over a character of the same format keeps the current format: c turns
  // italic behind the selection's back, and only a full recomputation would see it.
  Doc->SetSelection(pFormats, 2, pFormats, 4, 0);
  EXPECT_EQ(Doc->SelCharFormat.Bold, 1);
  TContent()
      .Text("ab").Attr(cfBold, 1).Attr(cfItalic, 1).Text("c").Attr(cfItalic, 0).Text("d").Attr(cfBold, 0)
      .Text(" link").Text("xy").Mark()
      .SetInto(*Doc->Par(pFormats));
  Doc->SetSelection(pFormats, 2, pFormats, 3, 0);
  EXPECT_EQ(Doc->SelCharFormat.Italic, 0);
  Doc->SetSelection(pFormats, 1, pFormats, 4, 0);  // both ends moved: computed afresh
  EXPECT_EQ(Doc->SelCharFormat.Italic, NotSet);
  // Moving the start back merges the added part.
  Doc->SetSelection(pFormats, 3, pFormats, 1, 0);
  EXPECT_EQ(Doc->SelCharFormat.Bold, NotSet);
  EXPECT_EQ(Doc->SelParFormat, Doc->Par(pFormats)->Format);
}

TEST_F(SelectionTest, QueriesAboutTheSelection) {
  EXPECT_FALSE(Doc->HasSelection());
  EXPECT_EQ(Doc->GetSelectionStory(), stMain);
  Doc->SetSelection(pPicture, 3, pPicture, 4, 0);
  EXPECT_TRUE(Doc->IsSingleObjectSelected());
  EXPECT_TRUE(Doc->SelectionHasObjects(nullptr));
  EXPECT_FALSE(Doc->IsWholeWordRange(Sel()));
  EXPECT_TRUE(Doc->IsPositionSelected(Pos(pPicture, 3)));
  EXPECT_FALSE(Doc->IsPositionSelected(Pos(pPicture, 4)));

  Doc->SetSelection(pFormats, 0, pFormats, 2, 0);
  Doc->SetSelection(pFootnote, 0, pFootnote, 4, 4);
  EXPECT_EQ(Doc->GetSelectionStory(), 255);
  EXPECT_TRUE(Doc->IsSelectionInNotes());
  EXPECT_FALSE(Doc->SelectionHasObjects(nullptr));
  Doc->SetSelection(pEndnote, 0, pEndnote, 2, 0);
  EXPECT_EQ(Doc->GetSelectionStory(), stEndnotes);

  struct TWordCase {
    TDocRange R;
    bool Whole;
    const char* What;
  };
  // "a, b don't go www.ex.com/p now"
  const TWordCase words[] = {
      {Range(pWords, 0, pWords, 1), true, "from offset 0 to before the comma"},
      {Range(pWords, 5, pWords, 10), true, "don't up to the blank"},
      {Range(pWords, 5, pWords, 8), false, "ends inside a word"},
      {Range(pWords, 6, pWords, 10), false, "starts inside a word"},
      {Range(pWords, 27, pWords, 31), true, "up to the paragraph's full length"},
      {Range(pWords, 4, pWords, 4), false, "empty"},
  };
  for (const TWordCase& c : words) EXPECT_EQ(Doc->IsWholeWordRange(c.R), c.Whole) << c.What;

  EXPECT_FALSE(Doc->RangeHasSpecialCharacters(Range(pWords, 0, pWords, 5)));
  EXPECT_TRUE(Doc->RangeHasSpecialCharacters(Range(pWords, 29, pBreak, 0)));  // the mark
  EXPECT_TRUE(Doc->RangeHasSpecialCharacters(Range(pBreak, 2, pBreak, 4)));   // the page break
}

TEST_F(SelectionTest, AdjacentRangesAcrossAParagraphMarkAreOneStretch) {
  Doc->SetSelection(pFormats, 3, pFormats, Len(pFormats), 0);
  Doc->SetSelection(pNote, 0, pNote, 2, 4);
  ASSERT_EQ(Doc->Selection.Count(), 2);
  EXPECT_TRUE(Doc->IsSelectionContiguous());
  TCompoundFragment f(Doc->Selection);
  Doc->JoinAdjacentRanges(f);
  ASSERT_EQ(f.Count(), 1);
  ExpectRange(f.First(), pFormats, 3, pNote, 2);
}

TEST_F(SelectionTest, StandardRangesOfTheStories) {
  TDocRange r;
  Doc->GetDocumentRange(r);
  ExpectRange(r, 0, 0, pHeader, Len(pHeader), "document");
  Doc->GetMainTextRange(r);
  ExpectRange(r, 0, 0, pHighlight, Len(pHighlight), "main text");
  Doc->GetTextAndNotesRange(r);
  ExpectRange(r, 0, 0, pEndnote, Len(pEndnote), "text and notes");
  Doc->SetCaret(pFootnote2, 1, 0, 0);
  Doc->GetCaretStoryRange(r);
  ExpectRange(r, pFootnote, 0, pFootnote2, Len(pFootnote2), "caret story");
  Doc->SelectAll();
  ExpectRange(Sel(), pFootnote, 0, pFootnote2, Len(pFootnote2), "select all");
  std::unique_ptr<TCompoundFragment> copy = Doc->CreateSelectionFragment();
  EXPECT_TRUE(copy->Equals(Doc->Selection));
  Doc->ClearSelection(0);
  copy = Doc->CreateSelectionFragment();
  ExpectRange(copy->First(), pFootnote2, 0, pFootnote2, 0, "caret paragraph");
}

TEST_F(SelectionTest, InvertingGivesTheGapsInTextAndNotes) {
  TCompoundFragment f;
  f.SetSingleRange(pFormats, 2, pFormats, 4);
  f.InsertRange(1, Range(pNote, 0, pEndnote, Len(pEndnote)));
  Doc->InvertFragment(f);
  ASSERT_EQ(f.Count(), 2);
  ExpectRange(*f.GetRange(0), 0, 0, 0, 2, "before the first range");
  ExpectRange(*f.GetRange(1), 0, 4, 0, Len(0), "up to the next range, at the end of the paragraph");
}

TEST_F(SelectionTest, ChangesRepaintLaidOutLinesAndRequestARefresh) {
  for (std::int32_t p = 0; p < Doc->ParCount(); ++p) Doc->Par(p)->Reformat(true, 10000);
  Services.DrawnLines.clear();
  const int requests = Shell.Requests;
  Doc->SetSelection(pNote, 1, pNested, 2, 0);
  EXPECT_EQ(Services.DrawnLines.size(), 2u);
  EXPECT_TRUE(Doc->Flag(dsLinesRepainted));
  EXPECT_EQ(Shell.Requests, requests + 1);
  EXPECT_EQ(Services.Selections, 1);

  Services.DrawnLines.clear();
  Doc->PushFlagOn(dsQuietClearSelection);
  Doc->SetSelection(pFormats, 1, pFormats, 2, 1);
  Doc->PopFlag();
  EXPECT_TRUE(Services.DrawnLines.empty());
  EXPECT_EQ(Shell.Requests, requests + 1);  // flag 1: no request
}

TEST_F(SelectionTest, PanelItemsAreForgottenOutsidePanelNavigation) {
  int item = 0;
  Doc->PanelStyle = &item;
  Doc->PushFlagOn(dsPanelNavigation);
  Doc->SetSelection(0, 1, 0, 2, 0);
  Doc->PopFlag();
  EXPECT_EQ(Doc->PanelStyle, &item);
  Doc->SetSelection(0, 1, 0, 3, 0);
  EXPECT_EQ(Doc->PanelStyle, nullptr);
}

}  // namespace
