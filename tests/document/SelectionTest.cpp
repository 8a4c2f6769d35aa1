/*
 * Checks how a document's selection is stored, changed and queried. SetSelection clamps, orders
 * and normalises the ends, then replaces the selection or, with flag 4, adds a range to it; the
 * tests read back the stored ranges, the merged character and paragraph formats, and the repaints
 * and refresh requests noted by the fixture's services. The later tests ask about note texts and
 * about fields over several paragraphs. Some of them rewrite paragraphs of the document between
 * cases, so there the order of the cases matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/document/CaretFixture.h"

namespace {

using namespace caretfixture;

class SelectionTest : public TCaretFixture {
 protected:
  // Hands out a copy. An emptied selection still holds a zeroed range 0, so Sel() can be called
  // after clearing; other indexes must be below Count().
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
    // Cases whose ends meet after normalising are kept as a zeroed range, not as an empty range at
    // the place found. With offsets 50 and 999 in paragraph 0, both are cut to its length of 12,
    // so nothing lies between them.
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
  // The anchor is set even though nothing is selected, so the place of the empty selection is not
  // lost.
  EXPECT_EQ(Doc->Anchor.Par, pWords);
  EXPECT_EQ(Doc->Anchor.Offset, 3);
}

TEST_F(SelectionTest, AddModeRemovesTouchedRangesAndKeepsOrder) {
  Doc->SetSelection(pWords, 0, pWords, 2, 0);
  Doc->SetSelection(pWords, 10, pWords, 12, 4);
  // Added last, but stored between the other two: without flag 8 the ranges are kept in document
  // order.
  Doc->SetSelection(pWords, 5, pWords, 7, 4);
  ASSERT_EQ(Doc->Selection.Count(), 3);
  ExpectRange(Sel(1), pWords, 5, pWords, 7, "sorted in");
  EXPECT_FALSE(Doc->IsSelectionContiguous());

  // A range over two ranges replaces both.
  Doc->SetSelection(pWords, 6, pWords, 11, 4);
  ASSERT_EQ(Doc->Selection.Count(), 2);
  // The new range is stored as given: 5 to 7 and 10 to 12 are removed, not united with it into 5
  // to 12.
  ExpectRange(Sel(1), pWords, 6, pWords, 11);

  // Ctrl+click inside a range takes it away; on the last range the selection empties.
  Doc->SetSelection(pWords, 8, pWords, 8, 4);
  ASSERT_EQ(Doc->Selection.Count(), 1);
  ExpectRange(Sel(), pWords, 0, pWords, 2);
  Doc->SetSelection(pWords, 1, pWords, 1, 4);
  EXPECT_FALSE(Doc->HasSelection());
}

TEST_F(SelectionTest, AddingARangeMergesOnlyItsFormats) {
  Doc->SetSelection(pFormats, 0, pFormats, 2, 0);
  Doc->SetSelection(pWords, 0, pWords, 4, 4);
  Doc->SelCharFormat.Kerning = 77;  // a marker that only a full recomputation drops
  // Merging the new range into the current format compares 77 with the added text's own kerning
  // and finds them different, which gives NotSet. Computing the format afresh from the ranges
  // would have dropped the 77 and given the default.
  Doc->SetSelection(pHighlight, 0, pHighlight, 2, 4);
  EXPECT_EQ(Doc->SelCharFormat.Kerning, NotSet);  // merged with the added range
  Doc->UpdateSelectionFormat();
  // Ranges in any order, some sorted in between: the merged formats are those of all ranges.
  for (const std::int32_t p : {pBreak, pNote, pNested, pPicture}) {
    Doc->SetSelection(p, 1, p, 3, 4);
    // Copied before UpdateSelectionFormat overwrites both: the formats merged step by step must
    // equal those computed from scratch.
    const TCharFormat merged = Doc->SelCharFormat;
    const TParFormat mergedPar = Doc->SelParFormat;
    Doc->UpdateSelectionFormat();
    EXPECT_TRUE(CharFormatsEqual(merged, Doc->SelCharFormat)) << p;
    EXPECT_EQ(mergedPar, Doc->SelParFormat) << p;
  }
  // After ranges added with flag 8 (formats left alone) the next add recomputes everything.
  Doc->SetSelection(pPicture, 0, pPicture, 1, 4 | 8);
  Doc->SelCharFormat.Kerning = 77;
  Doc->SetSelection(pHighlight, 2, pHighlight, 3, 4);
  // The default value tells the two ways apart: merging into the marker would give NotSet.
  EXPECT_EQ(Doc->SelCharFormat.Kerning, DefaultCharFormat.Kerning);
  // A range that takes others away recomputes everything.
  Doc->SelCharFormat.Kerning = 77;
  Doc->SetSelection(pFormats, 1, pWords, 2, 4);
  // Nine ranges stood before. The new one runs from pFormats to pWords and takes away the ranges
  // in pFormats, pNote, pNested and pWords, which leaves five and itself. Ranges that merely meet
  // at an end, such as 0 to 2 and 2 to 3 in pHighlight, do not take each other away.
  EXPECT_EQ(Doc->Selection.Count(), 6);
  EXPECT_NE(Doc->SelCharFormat.Kerning, 77);
  EXPECT_NE(Doc->SelCharFormat.Kerning, NotSet);
}

TEST_F(SelectionTest, RangesKeptOutOfOrderAreStillFoundWhenOneIsAdded) {
  // Flag 8 keeps an overlapping range unsorted at the front; a later add without it must
  // still take away every range it meets.
  Doc->SetSelection(pWords, 10, pWords, 12, 0);
  Doc->SetSelection(pWords, 20, pWords, 22, 4);
  Doc->SetSelection(pWords, 11, pWords, 21, 4 | 8 | 16);
  ASSERT_EQ(Doc->Selection.Count(), 3);
  // Meets 11 to 21 but neither of the others, so one range goes and one comes. As 11 to 21 stands
  // in front of 10 to 12, a search that relied on document order could miss it.
  Doc->SetSelection(pWords, 15, pWords, 16, 4);
  ASSERT_EQ(Doc->Selection.Count(), 3);
  ExpectRange(Sel(0), pWords, 10, pWords, 12);
  ExpectRange(Sel(1), pWords, 15, pWords, 16);
  ExpectRange(Sel(2), pWords, 20, pWords, 22);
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
  // Written straight into the selection: one character each with one character between, so no two
  // touch. The last runs from 65532 to 65533.
  for (std::int32_t i = 0; i < 32767; ++i) *Doc->Selection.GetRange(i) = Range(pWords, 2 * i, pWords, 2 * i + 1);
  // Starts at 65536, behind the others, so it takes none away and would be number 32768. At the
  // limit the new range is refused and the stored ones stay.
  Doc->SetSelection(pWords, 2 * 32767 + 2, pWords, 2 * 32767 + 4, 4);
  EXPECT_EQ(Doc->Selection.Count(), 32767);
  ExpectRange(Doc->Selection.Last(), pWords, 2 * 32766, pWords, 2 * 32766 + 1);
}

TEST_F(SelectionTest, ExtendingMergesOnlyTheAddedPartAndShrinkingRecomputesOnlyWhenNeeded) {
  // "ab" then Shift+Right over bold c.
  Doc->SetSelection(pFormats, 0, pFormats, 2, 0);
  EXPECT_EQ(Doc->SelCharFormat.Bold, 0);
  Doc->SelCharFormat.Kerning = 77;  // a marker that only a full recomputation drops
  // Moving one end takes in just c, which is bold: merged with the 0 of "ab" this gives NotSet.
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
  // Just d leaves the selection, and its format was that of the whole selection, so the old result
  // stands: Italic stays 0 although c is italic by now.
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
  // The end of a range is exclusive: 3 is the picture, 4 is already behind it.
  EXPECT_FALSE(Doc->IsPositionSelected(Pos(pPicture, 4)));

  Doc->SetSelection(pFormats, 0, pFormats, 2, 0);
  Doc->SetSelection(pFootnote, 0, pFootnote, 4, 4);
  // One range is in the main text and one in the footnotes, so no single story can be named and
  // the result is 255. For IsSelectionInNotes, one range in a note story is enough.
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
  // The apostrophe does not end a word: "don't" runs from 5 to 10, so a range that stops at 8, in
  // front of the apostrophe, is not whole.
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
  // JoinAdjacentRanges works on a copy here. The end of pFormats, behind its mark, and offset 0 of
  // pNote are the same place in the text, so the two ranges become one.
  TCompoundFragment f(Doc->Selection);
  Doc->JoinAdjacentRanges(f);
  ASSERT_EQ(f.Count(), 1);
  ExpectRange(f.First(), pFormats, 3, pNote, 2);
}

TEST_F(SelectionTest, StandardRangesOfTheStories) {
  TDocRange r;
  Doc->GetDocumentRange(r);
  // The stories follow one another in the paragraph list: main text, footnotes, endnotes, header.
  // The three ranges checked first start at 0, 0 and differ in the story they end with.
  ExpectRange(r, 0, 0, pHeader, Len(pHeader), "document");
  Doc->GetMainTextRange(r);
  ExpectRange(r, 0, 0, pHighlight, Len(pHighlight), "main text");
  Doc->GetTextAndNotesRange(r);
  ExpectRange(r, 0, 0, pEndnote, Len(pEndnote), "text and notes");
  Doc->SetCaret(pFootnote2, 1, 0, 0);
  Doc->GetCaretStoryRange(r);
  ExpectRange(r, pFootnote, 0, pFootnote2, Len(pFootnote2), "caret story");
  // SelectAll stays in the story of the caret: from pFootnote2 it selects both footnotes and
  // nothing of the main text.
  Doc->SelectAll();
  ExpectRange(Sel(), pFootnote, 0, pFootnote2, Len(pFootnote2), "select all");
  std::unique_ptr<TCompoundFragment> copy = Doc->CreateSelectionFragment();
  EXPECT_TRUE(copy->Equals(Doc->Selection));
  Doc->ClearSelection(0);
  copy = Doc->CreateSelectionFragment();
  ExpectRange(copy->First(), pFootnote2, 0, pFootnote2, 0, "caret paragraph");
}

TEST_F(SelectionTest, EditedHeaderRangeComesFromItsContainerTags) {
  // The container is only ever named by its handle here, so any address stands in for it;
  // the fixture's tags use handles up to fEndText, which the first registrations take.
  alignas(16) static unsigned char objects[fEndText + 1][16];
  for (std::int32_t i = 0; i < fEndText; ++i) Doc->FieldHandles.Register(reinterpret_cast<TField*>(objects[i]));
  TField* header = reinterpret_cast<TField*>(objects[fEndText]);
  const std::int32_t handle = Doc->FieldHandles.Register(header);
  ASSERT_GT(handle, fEndText);
  TContent().Start(handle).Text("head").Mark().End(handle).SetInto(*Doc->Par(pHeader));
  Doc->EditedHeaderFooter = header;
  TDocRange r;
  Doc->GetEditedHeaderFooterRange(r);
  ExpectRange(r, pHeader, 0, pHeader, Len(pHeader), "edited header");
  Doc->GetCaretStoryRange(r);
  ExpectRange(r, pHeader, 0, pHeader, Len(pHeader), "caret story while editing it");
  // The address is no real TField, so the document must not keep it beyond this test.
  Doc->EditedHeaderFooter = nullptr;
  Doc->FieldHandles.UnregisterObject(header);
}

TEST_F(SelectionTest, InvertingGivesTheGapsInTextAndNotes) {
  TCompoundFragment f;
  f.SetSingleRange(pFormats, 2, pFormats, 4);
  f.InsertRange(1, Range(pNote, 0, pEndnote, Len(pEndnote)));
  // Rewrites the fragment as what it leaves out between the start of the main text and the end of
  // the endnotes. The second range reaches that end, so no gap follows it, and the header does not
  // count.
  Doc->InvertFragment(f);
  ASSERT_EQ(f.Count(), 2);
  ExpectRange(*f.GetRange(0), 0, 0, 0, 2, "before the first range");
  ExpectRange(*f.GetRange(1), 0, 4, 0, Len(0), "up to the next range, at the end of the paragraph");
}

TEST_F(SelectionTest, ChangesRepaintLaidOutLinesAndRequestARefresh) {
  // Lines must be laid out before they can be repainted. The wide layout gives pNote and pNested
  // one line each, which makes two drawn lines for a selection over both.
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
  // item serves as an address to compare. A new selection clears PanelStyle unless
  // dsPanelNavigation is on while the selection is made.
  Doc->PanelStyle = &item;
  Doc->PushFlagOn(dsPanelNavigation);
  Doc->SetSelection(0, 1, 0, 2, 0);
  Doc->PopFlag();
  EXPECT_EQ(Doc->PanelStyle, &item);
  Doc->SetSelection(0, 1, 0, 3, 0);
  EXPECT_EQ(Doc->PanelStyle, nullptr);
}

// ---- notes and fields across paragraphs

// Footnote paragraphs 7 and 8 as one note text; with an end tag or without one (a damaged
// note text that runs on to the end of its story).
void JoinFootnotes(TDoc& doc, bool withEnd) {
  // Both paragraphs get new content, which also removes the second note's own tags. The start tag
  // is in pFootnote and the end tag behind the last mark of pFootnote2, so the mark of pFootnote
  // is now inside the note. Tags take no offset: each paragraph has 8 characters and its mark, 9
  // together.
  TContent().Start(fFootText1).Text("note one").Mark().SetInto(*doc.Par(pFootnote));
  TContent c;
  c.Text("note two").Mark();
  if (withEnd) c.End(fFootText1);
  c.SetInto(*doc.Par(pFootnote2));
}

TEST_F(SelectionTest, RangesHoldingTheFinalMarkOfANoteText) {
  struct TCase {
    TDocRange R;
    bool Includes;
    const char* What;
  };
  // "note one" + mark (9 characters), "note two" + mark, endnote "end" + mark.
  const TCase cases[] = {
      {Range(pFootnote, 0, pFootnote, 8), false, "up to the mark"},
      {Range(pFootnote, 2, pFootnote, 9), true, "over the mark"},
      {Range(pFootnote, 8, pFootnote2, 2), true, "from the mark into the next note"},
      {Range(pEndnote, 3, pEndnote, 4), true, "the endnote's mark alone"},
      {Range(pEndnote, 3, pEndnote, 3), false, "empty at the mark"},
      {Range(pHighlight, 0, pFootnote, 9), true, "ends in a note story"},
      {Range(pEndnote, 0, pHeader, 2), true, "starts in a note story"},
      {Range(pFormats, 0, pHighlight, Len(pHighlight)), false, "main text"},
      {Range(pFormats, 0, pHeader, 2), false, "over the notes, but neither end in them"},
      {Range(pNote, 3, pNote, 5), false, "over the note reference"},
  };
  // A range counts when one of its ends is in a note story and it holds the last mark of a note
  // text. That is why a range from the main text to the header gives false although it covers the
  // notes.
  for (const TCase& c : cases) EXPECT_EQ(Doc->RangeIncludesNoteEndMark(c.R), c.Includes) << c.What;

  // A note text over two paragraphs: the first paragraph's mark is not its last character.
  JoinFootnotes(*Doc, true);
  EXPECT_FALSE(Doc->RangeIncludesNoteEndMark(Range(pFootnote, 0, pFootnote, 9)));
  EXPECT_TRUE(Doc->RangeIncludesNoteEndMark(Range(pFootnote, 0, pFootnote2, 9)));
}

TEST_F(SelectionTest, SelectionHoldingTheFinalMarkOfANoteText) {
  struct TRangeSpec {
    TDocRange R;
    std::uint8_t Flags;
  };
  struct TCase {
    std::vector<TRangeSpec> Ranges;
    bool Includes;
    const char* What;
  };
  const TCase cases[] = {
      {{{Range(pFormats, 0, pFormats, Len(pFormats)), 0}}, false, "main text only"},
      {{{Range(pFormats, 0, pFormats, 2), 0}, {Range(pFootnote2, 5, pFootnote2, 9), 4}}, true,
       "a second range over a footnote's mark"},
      {{{Range(pFootnote, 1, pFootnote, 3), 0}, {Range(pEndnote, 0, pEndnote, 2), 4}}, false,
       "ranges in notes short of the marks"},
      // The second range covers the marks but starts and ends outside the notes: it counts
      // because the other range lies in a note story.
      {{{Range(pFootnote, 1, pFootnote, 3), 0}, {Range(pFormats, 0, pHeader, 2), 4 | 8}}, true,
       "every range is tested once one lies in the notes"},
      {{{Range(pFormats, 0, pHeader, 2), 0}}, false, "one range around the notes"},
  };
  for (const TCase& c : cases) {
    // Flags 0 on a case's first range replaces what the case before left; 4 adds to it.
    for (const TRangeSpec& r : c.Ranges)
      Doc->SetSelection(r.R.Start.Par, r.R.Start.Offset, r.R.End.Par, r.R.End.Offset, r.Flags);
    // Makes sure that no range was lost. Flag 8 matters in the fourth case, where the second range
    // runs over the first and would otherwise take it away.
    ASSERT_EQ(Doc->Selection.Count(), static_cast<std::int32_t>(c.Ranges.size())) << c.What;
    EXPECT_EQ(Doc->SelectionIncludesNoteEndMark(), c.Includes) << c.What;
  }
}

TEST_F(SelectionTest, StartAtTheLastCharacterOfANoteText) {
  struct TCase {
    bool Joined;  // footnotes 7 and 8 one note text
    std::int32_t Par, Offset;
    bool AtEnd;
    const char* What;
  };
  const TCase cases[] = {
      {false, pFootnote, 8, true, "before the footnote's mark"},
      {false, pFootnote, 7, false, "one character earlier"},
      {false, pFootnote, 9, false, "after the mark"},
      {false, pEndnote, 3, true, "before the endnote's mark"},
      {false, pNote, 3, false, "at the note reference in the text"},
      {false, pFormats, Len(pFormats) - 1, false, "a main-text mark"},
      {true, pFootnote, 8, false, "a mark inside a note text over two paragraphs"},
      {true, pFootnote2, 8, true, "its final mark"},
  };
  for (const TCase& c : cases) {
    // The document is not rebuilt between cases and nothing splits the notes again, so the joined
    // cases must stay at the end of the table.
    if (c.Joined) JoinFootnotes(*Doc, true);
    EXPECT_EQ(Doc->IsAtNoteTextEnd(Range(c.Par, c.Offset, c.Par, c.Offset + 1)), c.AtEnd) << c.What;
  }

  // Without footnotes or endnotes nothing is a note's end.
  TDoc plain(true);
  // The tags of a note text are there, but this document has no note stories, so the mark before
  // the end tag does not count.
  TContent().Start(fFootText1).Text("x").Mark().End(fFootText1).SetInto(*plain.Par(0));
  EXPECT_FALSE(plain.IsAtNoteTextEnd(Range(0, 1, 0, 2)));
}

TEST_F(SelectionTest, NoteTextsOfAStoryInOrder) {
  struct TExpected {
    std::int32_t Field;
    std::int32_t Sp, So, Ep, Eo;
  };
  struct TCase {
    int Shape;  // 0 as built, 1 footnotes joined, 2 joined without an end tag
    int Story;
    std::vector<TExpected> Notes;
    const char* What;
  };
  const std::int32_t n = 9;  // "note one" / "note two" with their marks
  const TCase cases[] = {
      {0, stFootnotes, {{fFootText1, pFootnote, 0, pFootnote, n}, {fFootText2, pFootnote2, 0, pFootnote2, n}},
       "two footnotes"},
      {0, stEndnotes, {{fEndText, pEndnote, 0, pEndnote, 4}}, "one endnote"},
      {0, stMain, {}, "no note story"},
      {1, stFootnotes, {{fFootText1, pFootnote, 0, pFootnote2, n}}, "one note over two paragraphs"},
      {2, stFootnotes, {{fFootText1, pFootnote, 0, pFootnote2, n}}, "no end tag: to the story's end"},
  };
  for (const TCase& c : cases) {
    // The cases share one document, so a case with shape 0 placed after the others would see the
    // joined footnotes.
    if (c.Shape > 0) JoinFootnotes(*Doc, c.Shape == 1);
    std::vector<TDoc::TNoteTextExtent> list(3);  // cleared first
    Doc->ListNoteTexts(list, c.Story);
    ASSERT_EQ(list.size(), c.Notes.size()) << c.What;
    for (std::size_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(list[i].Field, c.Notes[i].Field) << c.What;
      ExpectRange(list[i].Range, c.Notes[i].Sp, c.Notes[i].So, c.Notes[i].Ep, c.Notes[i].Eo, c.What);
    }
  }
}

TEST_F(SelectionTest, FieldsCutAtParagraphsOfARange) {
  // A bookmark from pWords offset 2 to after "p" of pPicture; pBreak lies wholly inside it.
  TContent().Text("a,").Start(fBookmark).Text(" b don't go www.ex.com/p now").Mark().SetInto(*Doc->Par(pWords));
  TContent().Text("p").End(fBookmark).Text("ic").Picture(1).Mark().SetInto(*Doc->Par(pPicture));
  struct TCase {
    TDocRange R;
    bool Cuts;
    const char* What;
  };
  const TCase cases[] = {
      {Range(pFormats, 0, pNested, 3), false, "fields within one paragraph"},
      {Range(pWords, 0, pWords, 1), false, "before the bookmark starts"},
      {Range(pWords, 0, pWords, 3), true, "over its start"},
      {Range(pPicture, 0, pPicture, 1), true, "over its end"},
      {Range(pPicture, 1, pPicture, 3), false, "after its end"},
      {Range(pBreak, 0, pBreak, 2), false, "inside it, no paragraph with an edge"},
      {Range(pNote, 0, pHighlight, 1), true, "around it"},
      {Range(pWords, 5, pWords, 5), true, "a caret inside it in its first paragraph"},
      {Range(pWords, 1, pWords, 1), false, "a caret before it"},
      {Range(pFootnote, 0, pEndnote, 4), false, "notes of one paragraph each"},
      {Range(-5, 0, 4000, 0), true, "ends outside the document are clamped"},
  };
  // What counts is the edge of a field over several paragraphs. A range inside the bookmark
  // without an edge in its paragraphs cuts nothing, while one around the whole bookmark does
  // count. In the paragraph that holds the start, a place behind it counts too.
  for (const TCase& c : cases) EXPECT_EQ(Doc->RangeCutsComplexExtent(c.R), c.Cuts) << c.What;

  JoinFootnotes(*Doc, true);
  // The range lies inside the joined note, but pFootnote2 holds the note's end, so its paragraph
  // has an edge.
  EXPECT_TRUE(Doc->RangeCutsComplexExtent(Range(pFootnote2, 0, pFootnote2, 2)));
}

// The caret service puts paragraph p at y = 20 p; the view is 100 pixels high from y = 100,
// so paragraphs 5 to 9 are visible.
TEST_F(SelectionTest, GoingToTheSelectionPicksTheFirstHiddenRangeBelowTheView) {
  TFakeWindow window;
  window.Height = 100;
  platform::TScopedService scoped(DocWindowServicesSlot, window);
  struct TCase {
    std::vector<TDocRange> Ranges;
    bool Moves;
    std::int32_t Par, Offset, Hint;
    const char* What;
  };
  const TCase cases[] = {
      {{Range(pPicture, 0, pPicture, 2)}, false, 0, 0, 0, "everything visible: the caret stays"},
      {{Range(pFormats, 1, pFormats, 3), Range(pPicture, 0, pPicture, 2)}, true, pFormats, 1, 0,
       "only a range above the view: its start"},
      {{Range(pNote, 1, pNote, 3), Range(pWords, 0, pWords, 2)}, true, pNote, 1, 0,
       "two above: the first one's start"},
      {{Range(pFormats, 1, pFormats, 3), Range(pFootnote2, 1, pFootnote2, 3), Range(pHeader, 1, pHeader, 3)},
       true, pHeader, 3, LastLineHint, "the first hidden range below the view: its end"},
  };
  for (const TCase& c : cases) {
    Doc->SetSelection(0, 0, 0, 0, 2);
    for (std::size_t i = 0; i < c.Ranges.size(); ++i) {
      const TDocRange& r = c.Ranges[i];
      Doc->SetSelection(r.Start.Par, r.Start.Offset, r.End.Par, r.End.Offset, i == 0 ? 0 : 4);
    }
    ASSERT_EQ(Doc->Selection.Count(), static_cast<std::int32_t>(c.Ranges.size())) << c.What;
    const TCompoundFragment before(Doc->Selection);
    // This is at y = 80, above the view, and is neither end of a range in the table, so a caret
    // that stayed can be told from one that moved.
    Doc->SetCaret(pBreak, 2, 0, 0);
    Doc->ScrollOrigin.Y = 100;
    Services.ViewHeight = 100;
    Services.LocateHints.clear();
    Services.Paginations = 0;

    Doc->GoToSelection();
    // Set back before the next case changes the selection and the caret.
    Services.ViewHeight = 0;
    EXPECT_EQ(Services.Paginations, 1) << c.What;
    EXPECT_TRUE(Doc->Selection.Equals(before)) << c.What;
    if (c.Moves) {
      EXPECT_EQ(Doc->Caret.Par, c.Par) << c.What;
      EXPECT_EQ(Doc->Caret.Offset, c.Offset) << c.What;
      ASSERT_FALSE(Services.LocateHints.empty()) << c.What;
      // Going to a start locates the caret with hint 0, going to an end with LastLineHint, so the
      // last entry shows which end was chosen.
      EXPECT_EQ(Services.LocateHints.back(), c.Hint) << c.What;
      EXPECT_EQ(Doc->CaretY, c.Par * 20) << c.What;  // measured again at the new caret
    } else {
      EXPECT_EQ(Doc->Caret.Par, pBreak) << c.What;
      EXPECT_EQ(Doc->Caret.Offset, 2) << c.What;
      EXPECT_TRUE(Services.LocateHints.empty()) << c.What;
    }
  }
}

}  // namespace
