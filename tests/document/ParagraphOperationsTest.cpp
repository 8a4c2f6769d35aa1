// Joining, splitting, sorting and moving paragraphs through opcodes 19-22: the results, the
// refusals and messages, and Undo giving back the document.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "document/CharFormatAt.h"
#include "document/Fields.h"
#include "document/LayoutServices.h"
#include "document/OperationBodies.h"
#include "document/ParagraphOperations.h"
#include "foundation/Content.h"
#include "foundation/StrUtils.h"
#include "platform/Locale.h"
#include "platform/ServiceSlot.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/RecordingProgress.h"

namespace {

using namespace editingtest;
using Strings = std::vector<std::string>;

// Joins the paragraphs from first to last, both counted from 0 and both included. The call goes
// through ExecuteOperation rather than to a join function, so the tests also see the refusals, the
// messages and the undo step. For a single paragraph the selection matters too: with all its text
// selected its lines are joined, with part of one line selected that line is set apart.
void Join(TDoc& doc, std::int32_t first, std::int32_t last) {
  TJoinParagraphsParams p;
  p.First = first;
  p.Last = last;
  doc.ExecuteOperation(ocJoinParagraphs, &p);
}
void Split(TDoc& doc, std::int32_t first, std::int32_t last) {
  TSplitParagraphsParams p;
  p.First = first;
  p.Last = last;
  doc.ExecuteOperation(ocSplitParagraphs, &p);
}
// The flag goes over as 1 or 0. As in Join and Split, the range comes from the parameters, so no
// selection has to be set first.
void Sort(TDoc& doc, std::int32_t first, std::int32_t last, bool descending) {
  TSortParagraphsParams p;
  p.First = first;
  p.Last = last;
  p.Descending = descending ? 1 : 0;
  doc.ExecuteOperation(ocSortParagraphs, &p);
}
// Takes no range: the operation moves the selected paragraphs, or the caret's paragraph when
// nothing is selected. The caret or selection must therefore be set before the call. Direction -1
// moves up, 1 moves down.
void Move(TDoc& doc, std::int32_t direction) {
  TMoveParagraphsParams p;
  p.Direction = direction;
  doc.ExecuteOperation(ocMoveParagraphs, &p);
}

// Selects all the text from first to last. CharCount counts the paragraph mark, so CharCount() - 1
// is the position in front of the mark of the last paragraph: for "abc" the selection runs from 0
// to 3.
void SelectPars(TDoc& doc, std::int32_t first, std::int32_t last) {
  doc.Caret.Par = first;
  doc.Caret.Offset = 0;
  doc.SetSelection(first, 0, last, doc.Par(last)->CharCount() - 1, 2);
}

// Puts a recording presenter in the message dialog's slot, so that a test can read the texts an
// operation would have shown, or find that it showed none.
class ParagraphOperations : public EditingTest {
 protected:
  // Members are initialised in the order of their declaration, not of this list. boxes has to stay
  // declared above presenter_, so that it exists before the slot refers to it and is destroyed
  // after presenter_.
  ParagraphOperations() : presenter_(platform::MessageDialogPresenterSlot, boxes) {
    // A fixed language keeps the tests from depending on the language setting of the machine they
    // run on.
    platform::SetUserDefaultLanguage(0x0409);
  }
  testsupport::TRecordingPresenter boxes;

 private:
  platform::TScopedService<platform::IMessageDialogPresenter> presenter_;
};

// Blank paragraphs are kept and end a run of joined ones: A, blank, B, C gives A, blank, "B C". A
// space is put in only where the joint has none: "one" and "two " get one between them, while "two
// " and "three" use the one already there.
TEST_F(ParagraphOperations, JoinKeepsBlankParagraphsAsSeparators) {
  struct Case {
    const char* what;
    Strings pars;
    Strings expected;
    // The paragraph in which the selection ends after the join, which is the last paragraph of the
    // result. Four paragraphs joined to three give 2.
    std::int32_t selectionLast;
  } cases[] = {
      {"three paragraphs, one space at each joint", {"one", "two ", "three"}, {"one two three\x02"}, 0},
      {"a blank paragraph separates", {"A", "", "B", "C"}, {"A\x02", "\x02", "B C\x02"}, 2},
      {"blanks only count as blank", {"A", " \x0c", "B", "C", "D"}, {"A\x02", " \x0c\x02", "B C D\x02"}, 2},
  };
  for (const Case& c : cases) {
    auto doc = NewDocWithSpecials(c.pars);
    const auto before = Snapshot(*doc);
    Join(*doc, 0, static_cast<std::int32_t>(c.pars.size()) - 1);
    EXPECT_EQ(Texts(*doc), c.expected) << c.what;
    ASSERT_TRUE(doc->HasSelection()) << c.what;
    EXPECT_EQ(doc->Selection.First().Start.Par, 0) << c.what;
    EXPECT_EQ(doc->Selection.Last().End.Par, c.selectionLast) << c.what;
    doc->Undo(true);
    EXPECT_EQ(Snapshot(*doc), before) << c.what;
  }
  // The list collects over all cases, so this one check covers every join and undo above.
  EXPECT_TRUE(boxes.Texts.empty());
}

// With a single paragraph that is selected whole, the operation works on line breaks (code 7)
// instead of paragraph marks.
TEST_F(ParagraphOperations, JoinOfOneParagraphJoinsItsLines) {
  auto doc = NewDocWithSpecials({"a\x07" "b\x07\x07" "c"});
  const auto before = Snapshot(*doc);
  SelectPars(*doc, 0, 0);
  Join(*doc, 0, 0);
  EXPECT_EQ(Texts(*doc), Strings{"a b\x07\x07" "c\x02"}) << "lone breaks become spaces, double ones stay";
  EXPECT_TRUE(boxes.Texts.empty());
  doc->Undo(true);
  EXPECT_EQ(Snapshot(*doc), before);

  // Without line breaks there is nothing to join.
  auto plain = NewDocWithSpecials({"abc"});
  SelectPars(*plain, 0, 0);
  Join(*plain, 0, 0);
  // Exactly one text also shows that the successful join and its undo added none.
  ASSERT_EQ(boxes.Texts.size(), 1u);
  EXPECT_EQ(boxes.Texts[0], FormatMessageText(SingleParagraphMessage, {"join paragraphs"}));
  // A refused operation must leave no undo step, or the user's next Undo would seem to do nothing.
  EXPECT_FALSE(plain->CanUndo());
}

// Formatted paragraphs joined: the joined paragraph is in normal form with every character in
// the format it had (long ones keep their checkpoints across the joint), and Undo and Redo
// give back each state byte for byte.
TEST_F(ParagraphOperations, JoinedFormattedParagraphsKeepTheirFormatsInNormalForm) {
  using testsupport::ContentBuilder;
  // Closes the paragraph with its mark and returns the raw content bytes. The cases therefore hold
  // content with tags, not plain text as in the other join test.
  auto P = [](ContentBuilder& b) { return testsupport::Bytes(b.ParEnd().bytes); };
  auto longText = [&](std::uint8_t code) {
    ContentBuilder b;
    // The 120 runs come to 4330 characters, each run with its own tag in front. The space at the
    // end of the last run means that no space has to be put in at the joint.
    for (int k = 0; k < 120; ++k) b.Tag(code, k % 3).Text("run of words " + std::to_string(k) + " in a long paragraph ");
    return P(b);
  };
  struct Case {
    const char* what;
    Strings pars;
  } cases[] = {
      {"no tags", {P(ContentBuilder().Text("one")), P(ContentBuilder().Text("two"))}},
      {"a space put in at the joint", {P(ContentBuilder().Tag(cfBold, 1).Text("x")), P(ContentBuilder().Tag(cfBold, 1).Text("y"))}},
      {"bold head", {P(ContentBuilder().Tag(cfBold, 1).Text("bold ")), P(ContentBuilder().Text("plain"))}},
      {"bold tail start",
       {P(ContentBuilder().Text("plain ")), P(ContentBuilder().Tag(cfBold, 1).Text("b").Tag(cfBold, 0).Text("c"))}},
      {"bold on both sides", {P(ContentBuilder().Tag(cfBold, 1).Text("x ")), P(ContentBuilder().Tag(cfBold, 1).Text("y"))}},
      {"mark formatted apart", {P(ContentBuilder().Text("a ").Tag(cfItalic, 1)), P(ContentBuilder().Text("b"))}},
      {"fonts and sizes",
       {P(ContentBuilder().Tag(cfFont, 3).Tag(cfFontSize, 24).Text("big ")),
        P(ContentBuilder().Tag(cfItalic, 1).Tag(cfFont, 3).Tag(cfFontSize, 20).Text("small"))}},
      {"raised text", {P(ContentBuilder().Tag(cfVertOffset, 3).Text("up ")), P(ContentBuilder().Text("level"))}},
      {"long paragraphs", {longText(cfBold), longText(cfItalic), longText(cfUnderline)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto doc = NewDoc();
    std::vector<std::vector<TCharFormat>> formats;
    for (std::size_t i = 0; i < c.pars.size(); ++i) {
      // A new document already has paragraph 0, so the first content goes there and only the later
      // ones are appended.
      TPar* par = i == 0 ? doc->Par(0) : doc->AppendNewPar(stMain);
      par->SetContent(Memory(c.pars[i]));
      // Normalising comes before the formats and the snapshot are taken, so that the comparison
      // after Undo starts from paragraphs in normal form.
      par->NormalizeTags();
      // One format for each character, the paragraph mark included, because CharCount counts it.
      formats.emplace_back(static_cast<std::size_t>(par->CharCount()));
      for (std::int32_t k = 0; k < par->CharCount(); ++k) par->GetCharFormatAt(k, formats.back()[static_cast<std::size_t>(k)]);
    }
    const auto before = Snapshot(*doc);
    Join(*doc, 0, static_cast<std::int32_t>(c.pars.size()) - 1);
    ASSERT_EQ(doc->ParCount(), 1);
    TPar& joined = *doc->Par(0);
    joined.NormalizeTags();
    TMemory renormalized;
    renormalized.Assign(joined.Content);
    // Normalising a copy of content that is in normal form must change nothing, so equal bytes
    // prove the form.
    NormalizeContent(renormalized, TNormalizeContext{});
    EXPECT_EQ(testsupport::Bytes(renormalized), testsupport::Bytes(joined.Content));
    // A second paragraph built from the content alone. If the joined paragraph carried over wrong
    // state besides its content, the two would report different formats for some character.
    TPar fresh(doc.get());
    fresh.SetContent(joined.Content);
    const std::int32_t count = joined.CharCount();
    // Only the first and last source paragraphs are compared by character. The middle one of the
    // long case is covered by the comparison with the fresh paragraph.
    const auto& head = formats.front();
    const auto& tail = formats.back();
    for (std::int32_t k = 0; k < count; ++k) {
      TCharFormat got, expected;
      joined.GetCharFormatAt(k, got);
      fresh.GetCharFormatAt(k, expected);
      ASSERT_EQ(got, expected) << "character " << k;
      // Counts from the end, 1 being the mark, because the length of what stands before the tail
      // depends on the spaces put in. "one" and "two" give 8 characters: 't' at 4 has fromEnd 4
      // and matches tail[0], and the mark at 7 matches tail[3]. The space put in at 3 belongs to
      // neither source and is checked against the fresh paragraph only.
      const auto fromEnd = static_cast<std::size_t>(count - k);
      // Leaves out the last entry of head: it is the format of the first paragraph's own mark,
      // which the join removes.
      if (static_cast<std::size_t>(k) + 1 < head.size()) {
        EXPECT_EQ(got, head[static_cast<std::size_t>(k)]) << "character " << k;
      }
      if (fromEnd <= tail.size()) {
        EXPECT_EQ(got, tail[tail.size() - fromEnd]) << "character " << k;
      }
    }
    const auto after = Snapshot(*doc);
    // The raw bytes are kept beside the snapshot, so that Redo is held to the same tags in the
    // same order.
    const std::string bytes = testsupport::Bytes(joined.Content);
    doc->Undo(true);
    EXPECT_EQ(Snapshot(*doc), before);
    doc->Redo();
    EXPECT_EQ(Snapshot(*doc), after);
    EXPECT_EQ(testsupport::Bytes(doc->Par(0)->Content), bytes);
  }
}

// The join decides every joint in one pass over the paragraph; the result is what deleting each
// lone break from the end with smart spacing gives, and one Undo restores the paragraph.
TEST_F(ParagraphOperations, JoiningLinesMatchesDeletingEachBreakWithSmartSpacing) {
  // Whether a space goes in depends on the characters on both sides, so the breaks stand next to
  // words, digits, punctuation, quotes, brackets, spaces, other breaks and both ends of the
  // paragraph.
  const char* const cases[] = {
      "one\x07two\x07three",      "one \x07 two",         "end.\x07  Next",        "a\x07\x07" "b\x07" "c",
      "\x07" "lead",              "trail\x07",            "x\x07 \x07 \x07y",     "12:\x07" "30",
      "(\x07" "a\x07)",           "\"\x07" "a\x07\"",    "a   \x07   b",         "\x07 \x07",
      "a\x0c\x07" "b",            "w\x07\x07\x07z\x07q", "one\x07 two  \x07three", " \x07 ",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    auto joined = NewDocWithSpecials({text});
    const auto before = Snapshot(*joined);
    SelectPars(*joined, 0, 0);
    Join(*joined, 0, 0);

    auto reference = NewDocWithSpecials({text});
    // Runs from the last character in front of the mark to the first, so a deletion does not shift
    // the breaks still to be visited. The text is fetched anew each turn because a deletion
    // changes it.
    for (std::int32_t i = reference->Par(0)->CharCount() - 2; i >= 0; --i) {
      const TMemory& plain = reference->Par(0)->PlainText;
      if (plain[i] != 7) continue;
      // A break is lone when neither neighbour is a break. When i + 2 reaches the size, the next
      // character is the paragraph mark and needs no test.
      const bool lone = (i == 0 || plain[i - 1] != 7) && (i + 2 >= plain.Size() || plain[i + 1] != 7);
      if (lone) {
        Delete(*reference, 0, i, 0, i + 1, ieSmartSpacing);
      } else {
        while (i > 0 && reference->Par(0)->PlainText[i - 1] == 7) --i;
      }
    }
    EXPECT_EQ(Texts(*joined), Texts(*reference));
    if (joined->CanUndo()) joined->Undo(true);
    EXPECT_EQ(Snapshot(*joined), before);
  }
}

// Marks at a joint stop smart spacing there, as they stop it at the seam of a deletion.
TEST_F(ParagraphOperations, JoiningLinesKeepsMarksAndTheirSpacing) {
  auto doc = NewDoc();
  TField* mark = testsupport::AddTestField(*doc, fkBookmark);
  const std::int32_t handle = doc->FieldHandles.HandleOf(mark);
  testsupport::ContentBuilder b;
  // The start tag stands directly before the first break and the end tag directly before the
  // second. Both breaks go and no space takes their place, hence "onetwothree".
  b.Text("one").Tag(tcExtentStart, handle).Special(7).Text("two").Tag(tcExtentEnd, handle).Special(7).Text("three").ParEnd();
  doc->Par(0)->SetContent(b.bytes);
  // The content was set directly, behind the back of the field bookkeeping, so the stored field
  // positions are marked as out of date.
  doc->SetFlag(dsFieldPositionsStale, true);
  const auto before = Snapshot(*doc);
  SelectPars(*doc, 0, 0);
  Join(*doc, 0, 0);
  EXPECT_EQ(Texts(*doc), Strings{"onetwothree\x02"});
  std::int32_t marks = 0;
  for (TContentCursor c(doc->Par(0)->Content); !c.AtEnd(); c.Next()) marks += c.IsExtentTag() ? 1 : 0;
  // Both the start and the end tag must survive; a lost one would leave half a bookmark.
  EXPECT_EQ(marks, 2);
  doc->Undo(true);
  EXPECT_EQ(Snapshot(*doc), before);
}

// With only part of a line selected, the join works the other way round: the breaks on both sides
// of that line become paragraph ends. The space in front of the second break goes, so "l2 " ends
// up as "l2".
TEST_F(ParagraphOperations, JoinMakesSelectedLinesAParagraph) {
  auto doc = NewDocWithSpecials({"l1\x07l2 \x07l3"});
  const auto before = Snapshot(*doc);
  doc->SetSelection(0, 3, 0, 4, 2);  // inside "l2"
  Join(*doc, 0, 0);
  EXPECT_EQ(Texts(*doc), (Strings{"l1\x02", "l2\x02", "l3\x02"}));
  doc->Undo(true);
  EXPECT_EQ(Snapshot(*doc), before);
}

TEST_F(ParagraphOperations, JoinShowsProgressBeyondFiftyParagraphs) {
  testsupport::TRecordingProgress<> progress;
  platform::TScopedService scope(OperationServicesSlot, static_cast<IOperationServices&>(progress));
  // The two counts lie on either side of the limit: 51 paragraphs show no progress, 52 do.
  for (const std::int32_t count : {51, 52}) {
    auto doc = NewDocWithSpecials(Strings(static_cast<std::size_t>(count), "w"));
    // One recorder serves both rounds, so what it noted is cleared before each.
    progress.Begun.clear();
    Join(*doc, 0, count - 1);
    EXPECT_EQ(doc->ParCount(), 1);
    // Each paragraph gives one "w", each joint one space, and one mark remains: 51 + 50 + 1 = 102.
    EXPECT_EQ(doc->Par(0)->CharCount(), count * 2);
    if (count == 51) {
      EXPECT_TRUE(progress.Begun.empty());
    } else {
      ASSERT_EQ(progress.Begun.size(), 1u);
      EXPECT_EQ(progress.Begun[0], "Performing join paragraphs ...");
      EXPECT_EQ(progress.Max, 51 + 5);
      EXPECT_EQ(progress.Ended, 1);
    }
  }
}

// Lines of a paragraph as layout would leave them, starting at the given characters.
void LayOut(TPar& par, const std::vector<std::int32_t>& starts) {
  // Earlier lines are dropped first, so a second call replaces the layout instead of adding to it.
  par.FreeLines();
  for (std::size_t k = 0; k < starts.size(); ++k) {
    auto line = std::make_unique<TLine>(par, 1000, static_cast<std::int32_t>(k));
    line->FirstChar = starts[k];
    // A line reaches to the start of the next, and the last one takes in the paragraph mark. The
    // starts must ascend from 0 for the lines to cover the paragraph: {0, 4, 8, 14} over 19
    // characters gives lengths 4, 4, 6 and 5.
    const std::int32_t end = k + 1 < starts.size() ? starts[k + 1] : par.CharCount();
    line->CharCount = end - starts[k];
    par.AppendLine(std::move(line));
  }
}

// Split takes its places from the lines of the layout, which the test sets by hand. The space at
// the end of a wrapped line goes, so "one " becomes "one". The second paragraph is in the range
// but has no lines set, and it stays whole.
TEST_F(ParagraphOperations, SplitMakesEachLineAParagraph) {
  auto doc = NewDocWithSpecials({"one two three four", "x"});
  LayOut(*doc->Par(0), {0, 4, 8, 14});
  const auto before = Snapshot(*doc);
  Split(*doc, 0, 1);
  EXPECT_EQ(Texts(*doc), (Strings{"one\x02", "two\x02", "three\x02", "four\x02", "x\x02"}));
  EXPECT_EQ(doc->Selection.First().Start.Par, 0);
  EXPECT_EQ(doc->Selection.Last().End.Par, 4);
  doc->Undo(true);
  EXPECT_EQ(Snapshot(*doc), before);

  // A single paragraph without lines is left alone and records nothing.
  auto unlaid = NewDocWithSpecials({"one two"});
  Split(*unlaid, 0, 0);
  EXPECT_FALSE(unlaid->CanUndo());
}

// The split as it was made before: a paragraph break typed with smart spacing at each line
// start, from the last paragraph and line to the first (unrecorded).
void SplitByTypedBreaks(TDoc& doc, std::int32_t first, std::int32_t last) {
  TMemory cr;
  cr.AppendByte(13);
  // From the last paragraph to the first, since each break adds a paragraph and would shift the
  // numbers of those after it.
  for (std::int32_t p = last; p >= first; --p) {
    const TPar& par = *doc.Par(p);
    // All starts are collected before anything is inserted, because inserting changes the
    // paragraph they are read from.
    std::vector<std::int32_t> starts;
    for (std::int32_t k = 1; k < par.LineCount(); ++k) {
      const std::int32_t start = par.Line(k)->FirstChar;
      // Skips starts that would give an empty part or repeat a break: 0, the position of the mark,
      // and any start not beyond the one before. For a break, "ab" and a break with starts {0, 1,
      // 4}, the mark is at 4, so only 1 remains.
      if (start > 0 && start < par.CharCount() - 1 && (starts.empty() || start > starts.back())) starts.push_back(start);
    }
    // Backwards again, so that the offsets still to come stay valid.
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
      TDocPosition at;
      MakePosition(p, *it, at);
      doc.InsertText(cr, at, ieSmartSpacing);
    }
  }
}

// A paragraph from a short notation: "[" and "]" start and end a bookmark, "{" and "}" a
// field, "*" turns bold on and off, bytes below 32 are special characters.
void FillParagraph(TDoc& doc, TPar& par, const std::string& text, std::uint8_t mark) {
  // A bookmark and a field are added on every call, even when the notation uses neither, so counts
  // of fields include them.
  const std::int32_t bookmark = doc.FieldHandles.HandleOf(testsupport::AddTestField(doc, fkBookmark));
  const std::int32_t field = doc.FieldHandles.HandleOf(testsupport::AddTestField(doc, fkField));
  testsupport::ContentBuilder b;
  bool bold = false;
  for (const char ch : text) {
    // char may be signed; without the cast a byte above 127 would be negative and pass as a
    // special character below 32.
    const auto c = static_cast<std::uint8_t>(ch);
    if (ch == '[' || ch == '{')
      b.Tag(tcExtentStart, ch == '[' ? bookmark : field);
    else if (ch == ']' || ch == '}')
      b.Tag(tcExtentEnd, ch == ']' ? bookmark : field);
    else if (ch == '*')
      b.Tag(cfBold, (bold = !bold) ? 1 : 0);
    else if (c < 32)
      b.Special(c);
    else
      b.Text(std::string(1, ch));
  }
  b.Special(mark);
  par.SetContent(b.bytes);
  doc.SetFlag(dsFieldPositionsStale, true);
}

// The content bytes of every paragraph, tags included, for checks where equal text is not enough.
std::vector<std::string> RawContents(const TDoc& doc) {
  std::vector<std::string> out;
  for (std::int32_t p = 0; p < doc.ParCount(); ++p) out.push_back(testsupport::Bytes(doc.Par(p)->Content));
  return out;
}

constexpr std::uint8_t CellEnd = 4;  // the mark of a cell's last paragraph

// The split makes every paragraph in one step; its result is the one typing a break at each
// line start gave, marks, formats and smart spacing included, and one Undo gives back the bytes.
TEST_F(ParagraphOperations, SplitMatchesTypingABreakAtEachLine) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::int32_t> starts;
    // Sets bold in the typing format, so that a typing format different from the text around the
    // split is tried as well.
    bool boldTyping = false;
    std::uint8_t mark = pcParEnd;
  } cases[] = {
      {"words wrapped at spaces", "one two three four", {0, 4, 8, 14}},
      {"lone and double line breaks", "a\x07\x07" "b\x07" "c", {0, 2, 3, 5}},
      {"a break at the start and one at the end", "\x07" "ab\x07", {0, 1, 4}},
      {"spaces after a break go", "a\x07  b", {0, 2}},
      {"a line of spaces only", "a   b", {0, 2, 4}},
      {"only spaces in front of the first break", "   x", {0, 3}},
      {"marks behind a line's last space keep it", "one [two] three", {0, 4, 8}},
      {"a field from a line start", "one {two}\x07three", {0, 4, 8}},
      {"marks at the end of a line, spaces after it", "ab[\x07]  cd", {0, 3}},
      {"a mark behind the spaces at a line start keeps them", "ab\x07  [cd]", {0, 3}},
      {"marks at the paragraph's start", "[ ]x y", {0, 1}},
      {"bold across the splits, typing in bold", "one *two three* four", {0, 4, 8, 14}, true},
      {"the cell mark stays with the last part", "ab cd", {0, 3}, false, CellEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Builds the same document twice, once for the split and once for the typed breaks, so that
    // neither run sees changes made by the other.
    auto make = [&] {
      auto doc = NewDocWithSpecials({"", "p q"});
      FillParagraph(*doc, *doc->Par(0), c.text, c.mark);
      if (c.mark == CellEnd) doc->Par(0)->Format.InTable = 1;
      LayOut(*doc->Par(0), c.starts);
      // The second paragraph has two lines in every case, so each case also splits across more
      // than one paragraph.
      LayOut(*doc->Par(1), {0, 2});
      doc->TypingFormat = DefaultCharFormat;
      doc->TypingFormat.Bold = c.boldTyping ? 1 : 0;
      return doc;
    };
    auto split = make();
    const auto bytes = RawContents(*split);
    const auto before = Snapshot(*split);
    Split(*split, 0, 1);
    auto reference = make();
    SplitByTypedBreaks(*reference, 0, 1);
    EXPECT_EQ(Texts(*split), Texts(*reference));
    EXPECT_EQ(Snapshot(*split), Snapshot(*reference));
    EXPECT_EQ(split->Fields.size(), reference->Fields.size());
    // The range covers the whole document, so the selection must end in its last paragraph,
    // however many parts the case gives.
    EXPECT_EQ(split->Selection.Last().End.Par, split->ParCount() - 1);
    split->Undo(true);
    EXPECT_EQ(RawContents(*split), bytes);
    EXPECT_EQ(Snapshot(*split), before);
  }
}

// Typing a break took out the spaces around it even where a mark stood among them, and the mark
// with them; the split keeps such spaces and the mark.
TEST_F(ParagraphOperations, SplitKeepsSpacesWithAMarkAmongThem) {
  auto doc = NewDoc();
  FillParagraph(*doc, *doc->Par(0), "ab [ x] y", pcParEnd);
  LayOut(*doc->Par(0), {0, 4, 6});  // "ab  ", "x ", "y"
  const auto bytes = RawContents(*doc);
  const std::size_t fields = doc->Fields.size();
  Split(*doc, 0, 0);
  // The start tag stands between the two spaces of the first line and the end tag between "x" and
  // its space. Both lines keep their spaces, where a plain "one " would lose its own.
  EXPECT_EQ(Texts(*doc), (Strings{"ab  \x02", "x \x02", "y\x02"}));
  EXPECT_EQ(doc->Fields.size(), fields);
  std::int32_t marks = 0;
  for (std::int32_t p = 0; p < doc->ParCount(); ++p)
    for (TContentCursor c(doc->Par(p)->Content); !c.AtEnd(); c.Next()) marks += c.IsExtentTag() ? 1 : 0;
  EXPECT_EQ(marks, 2);
  doc->Undo(true);
  EXPECT_EQ(RawContents(*doc), bytes);
}

TEST_F(ParagraphOperations, SortAscendingDescendingAndUndo) {
  for (const bool descending : {false, true}) {
    auto doc = NewDocWithSpecials({"b", "a", "C"});
    const auto before = Snapshot(*doc);
    Sort(*doc, 0, 2, descending);
    // "C" sorts after "b" although its character code is lower, so the order is that of the
    // letters and not of the bytes.
    EXPECT_EQ(Texts(*doc), descending ? (Strings{"C\x02", "b\x02", "a\x02"}) : (Strings{"a\x02", "b\x02", "C\x02"}));
    doc->Undo(true);
    EXPECT_EQ(Snapshot(*doc), before);
  }
  EXPECT_TRUE(boxes.Texts.empty());
}

// Sorting stays within groups: z and y outside the table, then x and w inside it. "v" holds the
// cell's end mark and stays last although it would sort before "w", since moving it would take the
// end of the cell with it.
TEST_F(ParagraphOperations, SortGroupsEndAtTablesAndCellEnds) {
  auto doc = NewDocWithSpecials({"z", "y", "x", "w", "v"});
  for (std::int32_t p = 2; p <= 4; ++p) doc->Par(p)->Format.InTable = 1;
  // The cell's last paragraph ends in mark code 4.
  doc->Par(4)->SetContent(testsupport::ContentBuilder().Text("v").Special(4).bytes);
  Sort(*doc, 0, 4, false);
  EXPECT_EQ(Texts(*doc), (Strings{"y\x02", "z\x02", "w\x02", "x\x02", "v\x04"}));
}

TEST_F(ParagraphOperations, SortRefusals) {
  // A single paragraph, a page break, a bookmark cut by the range.
  auto single = NewDocWithSpecials({"b", "a"});
  Sort(*single, 1, 1, false);
  auto broken = NewDocWithSpecials({"b", "a\x08" "c", "a"});
  const auto brokenBefore = Snapshot(*broken);
  Sort(*broken, 0, 2, false);
  EXPECT_EQ(Snapshot(*broken), brokenBefore);

  auto marked = NewDoc();
  TField* bookmark = testsupport::AddTestField(*marked, fkBookmark);
  const std::int32_t h = marked->FieldHandles.HandleOf(bookmark);
  marked->Par(0)->SetContent(testsupport::ContentBuilder().Text("d").ParEnd().bytes);
  // Both tags lie within the range, but in different paragraphs. Sorted, "b" with the end tag
  // would come before "cx" with the start tag, so the sort is refused.
  marked->AppendNewPar(stMain)->SetContent(testsupport::ContentBuilder().Text("c").Tag(tcExtentStart, h).Text("x").ParEnd().bytes);
  marked->AppendNewPar(stMain)->SetContent(testsupport::ContentBuilder().Text("b").Tag(tcExtentEnd, h).ParEnd().bytes);
  marked->AppendNewPar(stMain)->SetContent(testsupport::ContentBuilder().Text("a").ParEnd().bytes);
  marked->SetFlag(dsFieldPositionsStale, true);
  const auto markedBefore = Snapshot(*marked);
  Sort(*marked, 0, 3, false);
  EXPECT_EQ(Snapshot(*marked), markedBefore);
  // A bookmark around the range is no obstacle.
  auto around = NewDoc();
  const std::int32_t a = around->FieldHandles.HandleOf(testsupport::AddTestField(*around, fkBookmark));
  around->Par(0)->SetContent(testsupport::ContentBuilder().Tag(tcExtentStart, a).Text("s").ParEnd().bytes);
  around->AppendNewPar(stMain)->SetContent(testsupport::ContentBuilder().Text("b").ParEnd().bytes);
  around->AppendNewPar(stMain)->SetContent(testsupport::ContentBuilder().Text("a").ParEnd().bytes);
  around->AppendNewPar(stMain)->SetContent(testsupport::ContentBuilder().Text("e").Tag(tcExtentEnd, a).ParEnd().bytes);
  around->SetFlag(dsFieldPositionsStale, true);
  Sort(*around, 1, 2, false);
  EXPECT_EQ(Texts(*around)[1], "a\x02");

  // Four sorts after the same recorder was set up, but three messages: the one inside the
  // surrounding bookmark went through without any.
  ASSERT_EQ(boxes.Texts.size(), 3u);
  EXPECT_EQ(boxes.Texts[0], FormatMessageText(SingleParagraphMessage, {"sort paragraphs"}));
  EXPECT_EQ(boxes.Texts[1], SortBreaksMessage);
  EXPECT_EQ(boxes.Texts[2], FormatMessageText(ComplexExtentsMessage, {"sort paragraphs"}));
  EXPECT_FALSE(single->CanUndo());
  EXPECT_FALSE(broken->CanUndo());
}

TEST_F(ParagraphOperations, MoveWithAndWithoutSelection) {
  auto doc = NewDocWithSpecials({"a", "b", "c"});
  const auto before = Snapshot(*doc);
  // Without a selection the caret's paragraph moves by one place and the caret goes with it, from
  // paragraph 1 to 0.
  Caret(*doc, 1, 0);
  Move(*doc, -1);
  EXPECT_EQ(Texts(*doc), (Strings{"b\x02", "a\x02", "c\x02"}));
  EXPECT_EQ(doc->Caret.Par, 0);
  EXPECT_FALSE(doc->Flag(dsCaretOnMovedSelection));
  doc->Undo(true);
  EXPECT_EQ(Snapshot(*doc), before);

  doc->Caret.Par = 0;
  doc->SetSelection(0, 0, 1, 1, 2);  // a and b
  Move(*doc, 1);
  EXPECT_EQ(Texts(*doc), (Strings{"c\x02", "a\x02", "b\x02"}));
  ASSERT_TRUE(doc->HasSelection());
  EXPECT_EQ(doc->Selection.First().Start.Par, 1);
  EXPECT_EQ(doc->Selection.First().End.Par, 2);
  // The caret was in paragraph 0, and the selection moved from 0-1 to 1-2. The caret ends up in
  // the last moved paragraph, and the flag is set, unlike after the move without a selection.
  EXPECT_EQ(doc->Caret.Par, 2);
  EXPECT_TRUE(doc->Flag(dsCaretOnMovedSelection));
  doc->Undo(true);
  EXPECT_EQ(Snapshot(*doc), before);
}

// There is no place beyond the first or last paragraph. Unlike a refused join or sort, this shows
// no message, and it leaves nothing to undo.
TEST_F(ParagraphOperations, MoveRefusesSilently) {
  auto doc = NewDocWithSpecials({"a", "b"});
  const auto before = Snapshot(*doc);
  Caret(*doc, 0, 0);
  Move(*doc, -1);  // the story's first paragraph up
  Caret(*doc, 1, 0);
  Move(*doc, 1);  // its last one down
  EXPECT_EQ(Snapshot(*doc), before);
  EXPECT_FALSE(doc->CanUndo());
  EXPECT_TRUE(boxes.Texts.empty());
}

// Paragraphs 2 and 3 (1 and 2 counted from 0) hold a bookmark's start and end.
std::unique_ptr<TDoc> BookmarkedDoc(std::int32_t& handle) {
  // The result is "a", "bc" with the start tag between its letters, "d" with the end tag behind
  // it, and "e".
  auto doc = NewDoc();
  TField* bookmark = testsupport::AddTestField(*doc, fkBookmark);
  handle = doc->FieldHandles.HandleOf(bookmark);
  doc->Par(0)->SetContent(testsupport::ContentBuilder().Text("a").ParEnd().bytes);
  doc->AppendNewPar(stMain)->SetContent(testsupport::ContentBuilder().Text("b").Tag(tcExtentStart, handle).Text("c").ParEnd().bytes);
  doc->AppendNewPar(stMain)->SetContent(testsupport::ContentBuilder().Text("d").Tag(tcExtentEnd, handle).ParEnd().bytes);
  doc->AppendNewPar(stMain)->SetContent(testsupport::ContentBuilder().Text("e").ParEnd().bytes);
  doc->SetFlag(dsFieldPositionsStale, true);
  return doc;
}

// The start tag of the field stands before its end tag.
bool StartBeforeEnd(TDoc& doc, std::int32_t handle) {
  bool started = false;
  for (std::int32_t p = 0; p < doc.ParCount(); ++p)
    for (const TParExtent& e : ListParExtents(doc, *doc.Par(p))) {
      if (e.Field != handle) continue;
      // An extent that began in an earlier paragraph has ExtentBefore as its start, so any other
      // value means the start tag is here. It is tested before the end, so a bookmark within one
      // paragraph passes.
      if (e.Start != ExtentBefore) started = true;
      if (e.End != ExtentAfter && !started) return false;
    }
  // Also false when the start tag was not found at all, so a lost tag fails the test too.
  return started;
}

TEST_F(ParagraphOperations, MoveNeverPutsAMarkPastItsPartner) {
  // The two ways to swap the marked paragraphs: the one with the end tag going up, and the one
  // with the start tag going down.
  for (const auto& [caretPar, direction] : {std::pair{2, -1}, std::pair{1, 1}}) {
    std::int32_t handle = 0;
    auto doc = BookmarkedDoc(handle);
    const auto before = Snapshot(*doc);
    Caret(*doc, caretPar, 0);
    Move(*doc, direction);
    EXPECT_EQ(Snapshot(*doc), before) << caretPar;
    EXPECT_FALSE(doc->CanUndo()) << caretPar;
    EXPECT_TRUE(StartBeforeEnd(*doc, handle)) << caretPar;
  }
  // Past paragraphs without the partner the marked paragraphs move, together or alone.
  std::int32_t handle = 0;
  auto doc = BookmarkedDoc(handle);
  doc->Caret.Par = 1;
  doc->SetSelection(1, 0, 2, 1, 2);
  // Both marked paragraphs move together past "a", which gives "bc", "d", "a", "e". The tags keep
  // their order, so nothing stands against it.
  Move(*doc, -1);
  EXPECT_EQ(Texts(*doc)[0], "bc\x02");
  EXPECT_TRUE(StartBeforeEnd(*doc, handle));
  Caret(*doc, 2, 0);  // "a" down past "d": the bookmark's end stays after its start
  Move(*doc, 1);
  // The order is now "bc", "d", "e", "a".
  EXPECT_EQ(Texts(*doc)[3], "a\x02");
  EXPECT_TRUE(StartBeforeEnd(*doc, handle));
}

}  // namespace

namespace {

// Very large inputs, where work that grows with the square of the size would show, and where
// nothing to do must still mean no undo step.
TEST_F(ParagraphOperations, DocumentsFromOutside) {
  // A megabyte of line breaks: no lone break, nothing to join.
  auto breaks = NewDocWithSpecials({std::string(1 << 20, '\x07')});
  SelectPars(*breaks, 0, 0);
  Join(*breaks, 0, 0);
  EXPECT_EQ(breaks->Par(0)->CharCount(), (1 << 20) + 1);
  EXPECT_FALSE(breaks->CanUndo());

  // A megabyte of lone line breaks is joined in one pass; Undo gives it back.
  std::string lines;
  for (int i = 0; i < 500000; ++i) lines += "a\x07";
  auto lone = NewDocWithSpecials({lines});
  const std::string content = testsupport::Bytes(lone->Par(0)->Content);
  SelectPars(*lone, 0, 0);
  Join(*lone, 0, 0);
  const TMemory& joined = lone->Par(0)->PlainText;
  // 500,000 letters, 499,999 spaces and the mark. The last break stands directly before the mark
  // and goes without a space.
  ASSERT_EQ(joined.Size(), 1000000);
  EXPECT_EQ(std::count(joined.Data(), joined.Data() + joined.Size(), ' '), 499999);
  EXPECT_EQ(joined[joined.Size() - 2], 'a') << "the last break joins the mark";
  lone->Undo(true);
  // Compared inside EXPECT_TRUE, so that a failure does not print a megabyte of content twice.
  EXPECT_TRUE(testsupport::Bytes(lone->Par(0)->Content) == content);

  // Paragraphs of blanks only: every boundary touches a blank paragraph.
  auto blanks = NewDocWithSpecials(Strings(2000, " \x0c "));
  const auto blanksBefore = Snapshot(*blanks);
  Join(*blanks, 0, 1999);
  EXPECT_EQ(Snapshot(*blanks), blanksBefore);
  EXPECT_FALSE(blanks->CanUndo());

  // A paragraph of 100,000 lines is split in one step; Undo gives it back.
  std::string many;
  std::vector<std::int32_t> starts;
  for (int i = 0; i < 100000; ++i) {
    // The start is noted before the text is added, so line i starts at 2 * i.
    starts.push_back(static_cast<std::int32_t>(many.size()));
    many += "w\x07";
  }
  auto tall = NewDocWithSpecials({many});
  LayOut(*tall->Par(0), starts);
  const std::string tallContent = testsupport::Bytes(tall->Par(0)->Content);
  Split(*tall, 0, 0);
  ASSERT_EQ(tall->ParCount(), 100000);
  // The last part keeps its line break in front of the mark, as no line starts behind it.
  EXPECT_EQ(Texts(*tall)[99999], "w\x07\x02");
  tall->Undo(true);
  ASSERT_EQ(tall->ParCount(), 1);
  EXPECT_TRUE(testsupport::Bytes(tall->Par(0)->Content) == tallContent);

  // Equal paragraphs sort without change of text, and Undo gives them back.
  auto equal = NewDocWithSpecials(Strings(20000, "same"));
  const auto equalBefore = Snapshot(*equal);
  Sort(*equal, 0, 19999, false);
  EXPECT_EQ(Texts(*equal), Strings(20000, "same\x02"));
  // Whether sorting equal paragraphs records a step is left open; the document must be the same
  // either way.
  if (equal->CanUndo()) equal->Undo(true);
  EXPECT_EQ(Snapshot(*equal), equalBefore);
}

}  // namespace
