/*
 * Tests where the caret lands, how keyboard moves build and drop a selection, and where word
 * movement stops. The tests drive the fixture's document and read two kinds of result: the
 * document's own caret, anchor, selection and formats, and the counters of the fake services,
 * which note scrolls, caret shows and spell checks. Counters run on through a test, so several
 * expectations compare with a count saved earlier. Offsets count characters only; the tags between
 * them take no place.
 */
#include <gtest/gtest.h>

#include "foundation/Options.h"
#include "tests/document/CaretFixture.h"

namespace {

using namespace caretfixture;

class CaretTest : public TCaretFixture {
 protected:
  // Paragraph pBreak as two lines: "abc" + page break, then "def" + mark.
  void BreakIntoLines() {
    // The old lines must go before the new ones are appended, and the flag marks the handmade
    // layout as valid. Offset 4 then belongs to both lines, as the end of the first and the start
    // of the second, so only a position's Line tells them apart.
    TPar& par = *Doc->Par(pBreak);
    par.FreeLines();
    auto first = std::make_unique<TLine>(par, 1000, 0);
    first->FirstChar = 0;
    first->CharCount = 4;
    auto second = std::make_unique<TLine>(par, 1000, 1);
    second->FirstChar = 4;
    second->CharCount = 4;
    par.AppendLine(std::move(first));
    par.AppendLine(std::move(second));
    par.SetFlagBits(pflLinesValid);
  }
  // Asks from the given position without moving the caret. Each caller first places the caret in
  // the story it asks about, because movement is bounded by a story.
  TDocPosition NextWord(std::int32_t par, std::int32_t offset) {
    TDocPosition to;
    Doc->GetNextWordStart(Pos(par, offset), to);
    return to;
  }
  TDocPosition PrevWord(std::int32_t par, std::int32_t offset) {
    TDocPosition to;
    Doc->GetPrevWordStart(Pos(par, offset), to);
    return to;
  }
};

TEST_F(CaretTest, SetCaretClampsParagraphAndOffset) {
  struct TCase {
    std::int32_t Par, Offset, ExpectedPar, ExpectedOffset;
  };
  // Paragraph and offset are limited separately: paragraph -2 becomes 0 while offset 3 stays, and
  // 500 becomes the last paragraph.
  const TCase cases[] = {
      {pWords, 4, pWords, 4},
      {pWords, 999, pWords, 31},  // at most the length (after the mark, kept there by flag 2)
      {pWords, -5, pWords, 0},    // a negative offset is raised to 0
      {-2, 3, 0, 3},
      {500, 2, pHeader, 2},
  };
  for (const TCase& c : cases) {
    Doc->SetCaret(c.Par, c.Offset, 0, 2);
    EXPECT_EQ(Doc->Caret.Par, c.ExpectedPar) << c.Par << "/" << c.Offset;
    EXPECT_EQ(Doc->Caret.Offset, c.ExpectedOffset) << c.Par << "/" << c.Offset;
  }
}

TEST_F(CaretTest, ACaretAfterABreakThatEndsItsLineStepsBack) {
  BreakIntoLines();
  Doc->PlaceCaret(Pos(pBreak, 4, 0), 0);  // resolved to the line the break ends
  EXPECT_EQ(Doc->Caret.Offset, 3);
  Doc->PlaceCaret(Pos(pBreak, 4, 1), 0);  // the start of the next line
  EXPECT_EQ(Doc->Caret.Offset, 4);
  Doc->PlaceCaret(Pos(pBreak, 4, 0), 2);  // kept after the break
  EXPECT_EQ(Doc->Caret.Offset, 4);
  // With a selection the rule waits for the mouse.
  Doc->SetSelection(pWords, 0, pWords, 2, 0);
  Doc->PlaceCaret(Pos(pBreak, 4, 0), 0);
  EXPECT_EQ(Doc->Caret.Offset, 4);
}

TEST_F(CaretTest, PlacementRefreshesFormatsTheSystemCaretAndTheInterface) {
  // Without a window the fake returns no system caret, and the checks on its place and height
  // would have nothing to read.
  Services.HasWindow = true;
  Doc->ScrollOrigin.X = 0;
  Doc->ScrollOrigin.Y = 0;
  // Both are set beforehand so that their clearing by the placement can be seen.
  Doc->SetFlag(dsCaretUnplaced, true);
  Doc->FindInSelection = 1;
  const int requests = Shell.Requests;
  Doc->SetCaret(pFormats, 3, 0, 0);
  EXPECT_EQ(Doc->SelCharFormat.Bold, 1);
  EXPECT_EQ(Doc->SelParFormat, Doc->Par(pFormats)->Format);
  EXPECT_TRUE(Services.Caret.Exists());
  EXPECT_EQ(Services.Caret.Height(), 16);
  // The fake puts the caret at 10 per character and 20 per paragraph, and the text area's origin
  // is added: 3 * 10 + 5 = 35 across, 0 + 7 down.
  EXPECT_EQ(Services.Caret.X(), 3 * 10 + Services.Origin.x);
  EXPECT_EQ(Services.Caret.Y(), Services.Origin.y);
  EXPECT_EQ(Services.CaretShows, 1);
  EXPECT_EQ(Services.Scrolls, 1);
  EXPECT_EQ(Services.LastScrollMode, 0);
  EXPECT_EQ(Shell.Requests, requests + 1);
  EXPECT_FALSE(Doc->Flag(dsCaretUnplaced));
  EXPECT_EQ(Doc->FindInSelection, 0);

  // The typing code's format is kept while flag 29 is set.
  Doc->SelCharFormat.Bold = 7;
  Doc->PushFlagOn(dsKeepSelCharFormat);
  Doc->SetCaret(pFormats, 1, 0, 0);
  Doc->PopFlag();
  EXPECT_EQ(Doc->SelCharFormat.Bold, 7);

  // No scrolling while flag 32 is set; mode 3 with flag 34.
  Doc->PushFlagOn(dsNoCaretScroll);
  Doc->SetCaret(pFormats, 2, 0, 0);
  Doc->PopFlag();
  // The first placement and the one with the kept format scrolled; this one added nothing.
  EXPECT_EQ(Services.Scrolls, 2);
  Doc->PushFlagOn(dsSingleTypingStep);
  Doc->SetCaret(pFormats, 4, 0, 0);
  Doc->PopFlag();
  EXPECT_EQ(Services.LastScrollMode, 3);
}

TEST_F(CaretTest, UnchangedPlacementWithFlagOneScrollsOnlyWhenTheCaretIsOutOfView) {
  Doc->SetCaret(pWords, 3, 0, 0);
  const int scrolls = Services.Scrolls;
  Doc->SetCaret(pWords, 3, 0, 1);
  EXPECT_EQ(Services.Scrolls, scrolls);
  // The position is the same as before, so the view alone now decides about scrolling.
  Services.InView = false;
  Doc->SetCaret(pWords, 3, 0, 1);
  EXPECT_EQ(Services.Scrolls, scrolls + 1);
}

TEST_F(CaretTest, ShiftRightThenShiftLeftBackToTheAnchorLeavesNoSelection) {
  Doc->SetCaret(pWords, 3, 0, 0);
  const int requests = Shell.Requests;
  // False as the second argument extends from the anchor, which stays at 3 while the caret moves;
  // true, further down, moves without selecting.
  Doc->MoveCaretTo(Pos(pWords, 4), false, vkRight);
  EXPECT_TRUE(Doc->HasSingleRangeSelection());
  EXPECT_EQ(Doc->Caret.Offset, 4);
  EXPECT_EQ(Doc->Anchor.Offset, 3);
  EXPECT_GT(Shell.Requests, requests);
  Doc->MoveCaretTo(Pos(pWords, 5), false, vkRight);
  EXPECT_EQ(Doc->Selection.First().End.Offset, 5);
  Doc->MoveCaretTo(Pos(pWords, 4), false, vkLeft);
  Doc->MoveCaretTo(Pos(pWords, 3), false, vkLeft);
  // Back at the anchor both ends meet, and the selection disappears rather than staying as an
  // empty range.
  EXPECT_FALSE(Doc->HasSelection());
  EXPECT_EQ(Doc->Caret.Par, pWords);
  EXPECT_EQ(Doc->Caret.Offset, 3);

  // A plain move collapses a selection.
  Doc->MoveCaretTo(Pos(pWords, 6), false, vkRight);
  Doc->MoveCaretTo(Pos(pWords, 8), true, vkRight);
  EXPECT_FALSE(Doc->HasSelection());
  EXPECT_EQ(Doc->Caret.Offset, 8);
  EXPECT_FALSE(Doc->Flag(dsKeyboardScroll));
}

TEST_F(CaretTest, WordMovement) {
  Doc->SetCaret(pWords, 0, 0, 0);
  struct TCase {
    bool Next;
    std::int32_t Par, Offset, ToPar, ToOffset;
    const char* What;
  };
  // "a, b don't go www.ex.com/p now" + mark (31 characters); URLs are not known here.
  const TCase cases[] = {
      {true, pWords, 0, pWords, 1, "from a: stops at the comma"},
      {true, pWords, 1, pWords, 3, "past the comma and the blank to b"},
      {true, pWords, 5, pWords, 9, "don't stops after the apostrophe"},
      {true, pWords, 14, pWords, 17, "a dot run stops a word"},
      {true, pWords, 17, pWords, 18, ""},
      {true, pWords, 30, pBreak, 0, "from the mark to the next paragraph"},
      {true, pBreak, 0, pBreak, 3, "abc up to the page break"},
      {true, pBreak, 3, pBreak, 4, "over the page break alone"},
      {false, pWords, 3, pWords, 1, "from b back to the comma"},
      {false, pWords, 1, pWords, 0, ""},
      {false, pWords, 10, pWords, 9, "back over t: the apostrophe ends a word"},
      {false, pWords, 9, pWords, 5, "then to the start of don"},
      {false, pWords, 0, pNested, 8, "offset 0: the mark of the previous paragraph"},
      {false, pBreak, 4, pBreak, 3, "before the page break"},
      {false, 0, 0, 0, 0, "the start of the story stays"},
  };
  for (const TCase& c : cases) {
    const TDocPosition to = c.Next ? NextWord(c.Par, c.Offset) : PrevWord(c.Par, c.Offset);
    EXPECT_EQ(to.Par, c.ToPar) << c.What << " from " << c.Par << "/" << c.Offset;
    EXPECT_EQ(to.Offset, c.ToOffset) << c.What << " from " << c.Par << "/" << c.Offset;
  }
}

TEST_F(CaretTest, WordMovementStaysInTheCaretStory) {
  Doc->SetCaret(pHighlight, 0, 0, 0);
  const std::int32_t length = Len(pHighlight);
  // This is the last paragraph of the main text, so there is no next paragraph to enter and the
  // end of the story is the place after its mark.
  EXPECT_EQ(NextWord(pHighlight, length - 1).Offset, length);  // after the mark
  Doc->SetCaret(pWords, 999, 0, 0);  // without flag 2 the caret steps back before the mark
  EXPECT_EQ(Doc->Caret.Offset, Len(pWords) - 1);
  Doc->SetCaret(pHighlight, 0, 0, 0);
  const TDocPosition stay = NextWord(pHighlight, length);
  EXPECT_EQ(stay.Par, pHighlight);
  EXPECT_EQ(stay.Offset, length);

  // The footnote story consists of paragraphs 7 and 8. Backward from the start of 7 and forward
  // from the mark of 8 must both stay inside it, although other paragraphs adjoin.
  Doc->SetCaret(pFootnote, 2, 0, 0);
  EXPECT_EQ(PrevWord(pFootnote, 0).Par, pFootnote);
  EXPECT_EQ(PrevWord(pFootnote, 0).Offset, 0);
  EXPECT_EQ(NextWord(pFootnote2, Len(pFootnote2) - 1).Offset, Len(pFootnote2));
  // A language tool's search spans main text and notes.
  Doc->PushFlagOn(dsNavigateNotes);
  EXPECT_EQ(PrevWord(pFootnote, 0).Par, pHighlight);
  EXPECT_EQ(NextWord(pFootnote2, Len(pFootnote2) - 1).Par, pEndnote);
  Doc->PopFlag();
}

TEST_F(CaretTest, WebAddressesAreOneWordWhenTheOptionIsOn) {
  // The fake knows only the addresses listed here; this one covers offsets 14 up to, not
  // including, 26.
  Services.Urls.push_back(Range(pWords, 14, pWords, 26));  // www.ex.com/p
  Doc->SetCaret(pWords, 0, 0, 0);
  EXPECT_EQ(NextWord(pWords, 15).Offset, 27);  // past the address and the blank
  EXPECT_EQ(PrevWord(pWords, 22).Offset, 14);  // back to the address's start

  Options()->Edit.TreatURLsAsWords = false;
  const std::int32_t offOn15 = NextWord(pWords, 15).Offset;
  const std::int32_t offBack = PrevWord(pWords, 22).Offset;
  // Now the dots divide the address again: forward from 15 stops at the dot at 17, and backward
  // from 22 stops at 21, where "com" begins.
  EXPECT_EQ(offOn15, 17);
  EXPECT_EQ(offBack, 21);
}

TEST_F(CaretTest, APendingWordIsCheckedWhenTheCaretLeavesIt) {
  // The word is "don't", from 5 to 10. A caret inside it or right at its end has not left it yet;
  // offset 11 is the first that triggers the check.
  Doc->PendingSpellWord = {pWords, 5, 5, 1};
  Doc->SetCaret(pWords, 7, 0, 0);
  EXPECT_EQ(Services.SpellChecks, 0);
  Doc->SetCaret(pWords, 10, 0, 0);  // the word's end
  EXPECT_EQ(Services.SpellChecks, 0);
  Doc->SetCaret(pWords, 11, 0, 0);
  EXPECT_EQ(Services.SpellChecks, 1);
}

TEST_F(CaretTest, TheRecordingSystemCaretCountsHides) {
  platform::TRecordingCaret caret;
  // Showing a caret that does not exist is ignored and not recorded, which is why the creation is
  // the first call in the list below.
  caret.Show();
  EXPECT_TRUE(caret.Calls.empty());
  caret.Create(2, 16, 3);
  EXPECT_FALSE(caret.IsVisible());
  caret.Show();
  EXPECT_TRUE(caret.IsVisible());
  // Hides add up, as with the Windows caret: two of them need two shows, so a single one leaves it
  // hidden.
  caret.Hide();
  caret.Hide();
  caret.Show();
  EXPECT_FALSE(caret.IsVisible());
  caret.Destroy();
  EXPECT_FALSE(caret.Exists());
  EXPECT_EQ(caret.Calls.front(), "create 2x16/3");
}

}  // namespace
