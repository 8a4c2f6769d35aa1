/*
 * Exercises the text-editing sub-operations directly on small documents, without the undo history:
 * inserting and deleting, replacing text in place, moving a block, and the helpers for insertion
 * streams and spell state. Most tests build a document from the notation read by Content, take a
 * Snapshot, run the operation, check the text and then expect Undo to give the same snapshot
 * again. The snapshot must therefore be taken before the first run. Insertions and deletions run
 * forward through Redo, replacements and moves through Apply. The last test edits one long
 * paragraph at random and compares it with freshly built copies.
 */
#include "document/SubOperation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/Document.h"
#include "foundation/Content.h"
#include "tests/support/DocTestSupport.h"

namespace {

// Content from a small notation: text, "[b1]" an attribute tag (bold 1), "{s5}" an extent start
// of field handle 5, "{e5}" its end, "|" a paragraph end mark, "~" a tab, "^" a page break,
// "#" an automatic note number.
TMemory Content(const std::string& pattern) {
  TMemory c;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char ch = pattern[i];
    // For "[b1]" at i = 0 the closing bracket is at 3, the letter at 1 and the number is the one
    // character from 2; "{s12}" works the same way with two digits. The closing bracket and a
    // number are required. The opening brackets and the four mark characters cannot be written as
    // plain text.
    if (ch == '[' || ch == '{') {
      const std::size_t close = pattern.find(ch == '[' ? ']' : '}', i);
      const char kind = pattern[i + 1];
      const int value = std::stoi(pattern.substr(i + 2, close - i - 2));
      // Only 'b' and 's' are tested: any other letter means italic in square brackets and an
      // extent end in braces.
      if (ch == '[') AppendTag(c, kind == 'b' ? cfBold : cfItalic, value);
      else AppendTag(c, kind == 's' ? tcExtentStart : tcExtentEnd, value);
      // Continues at the closing bracket, which the loop's own step then skips.
      i = close;
    } else if (ch == '|') {
      AppendTag(c, tcSpecialChar, pcParEnd);
    } else if (ch == '~' || ch == '^' || ch == '#') {
      AppendTag(c, tcSpecialChar, ch == '~' ? pcTab : ch == '^' ? pcPageBreak : 17);
    } else {
      c.AppendByte(static_cast<std::uint8_t>(ch));
    }
  }
  return c;
}

std::unique_ptr<TDoc> Doc(const std::vector<std::string>& pars) {
  auto doc = std::make_unique<TDoc>(true);
  // The new document already has one paragraph, so the first pattern fills it and the others are
  // appended. At least one pattern is needed, and each must bring its own "|", as no end mark is
  // added here.
  doc->Par(0)->SetContent(Content(pars[0]));
  for (std::size_t i = 1; i < pars.size(); ++i) doc->AppendNewPar(stMain)->SetContent(Content(pars[i]));
  return doc;
}

using testsupport::Bytes;

// The end mark is part of the result, which is why many checks compare only the first characters.
std::string Plain(TDoc& doc, std::int32_t p) { return Bytes(doc.Par(p)->PlainText); }

// Every paragraph's normal-form content and format.
std::vector<std::string> Snapshot(TDoc& doc) { return testsupport::ParSnapshot(doc); }

using testsupport::Deletion;
using testsupport::Insertion;

TEST(InsertionStream, SplitsAtBreaksWithFormatRecords) {
  TMemory s = Content("ab[b1]c");
  TParFormat f = DefaultParFormat;
  f.LeftIndent = 720;
  AppendStreamBreak(s, &f);
  s.AppendBlock("de", 2);
  AppendStreamBreak(s, nullptr);
  const auto parts = SplitInsertionStream(s);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_TRUE(parts[0].HasFormat);
  EXPECT_EQ(parts[0].Format.LeftIndent, 720);
  // Two letters, a tag of 8 bytes and one letter make 11; the break and its format record do not
  // count as part of the piece.
  EXPECT_EQ(parts[0].End - parts[0].Begin, 11);
  EXPECT_FALSE(parts[1].HasFormat);
  EXPECT_EQ(parts[1].End - parts[1].Begin, 2);
  // A break at the very end still opens a last, empty part, so two breaks always give three parts.
  EXPECT_EQ(parts[2].Begin, parts[2].End);
  // A damaged tail is dropped rather than read past.
  TMemory bad = Content("xy");
  // These two bytes do not make a complete tag, so the only part ends behind "xy", at 2.
  bad.AppendByte(0);
  bad.AppendByte(3);
  const auto cut = SplitInsertionStream(bad);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].End, 2);
}

TEST(InsDel, DeleteAndUndoWithinParagraphTogglesAndRestores) {
  auto doc = Doc({"hello world|"});
  const auto before = Snapshot(*doc);
  // The arguments are start paragraph and offset, then end paragraph and offset, with the end not
  // included: offsets 2 to 7 take the five characters "llo w" out of "hello world".
  auto op = Deletion(*doc, 0, 2, 0, 7);
  op->Redo();
  EXPECT_EQ(Plain(*doc, 0).substr(0, 6), "heorld");
  // ContentPresent tells whether the operation's text is in the document at the moment: 0 after
  // the deletion, 1 again after Undo.
  EXPECT_EQ(op->ContentPresent, 0);
  EXPECT_EQ(op->CharCount, 5);
  op->Undo();
  EXPECT_EQ(op->ContentPresent, 1);
  EXPECT_EQ(Snapshot(*doc), before);
  std::int32_t p = 0, o = 0;
  op->GetContentEnd(p, o);
  EXPECT_EQ(o, 7);
}

TEST(InsDel, DeletingFromOffsetZeroCarriesFormats) {
  auto doc = Doc({"[b1]ab[b0]cd|"});
  const auto before = Snapshot(*doc);
  auto op = Deletion(*doc, 0, 0, 0, 2);
  op->Redo();
  // The removed text carries its bold in; the text after the gap is not bold.
  TCharFormat f;
  doc->Par(0)->GetCharFormatAt(0, f);
  EXPECT_EQ(f.Bold, 0);
  EXPECT_EQ(Plain(*doc, 0).substr(0, 2), "cd");
  // The stream must open with the bold tag, or the text put back by Undo would take on the format
  // found at that place.
  TContentCursor c(op->Stream);
  ASSERT_TRUE(c.IsTag());
  EXPECT_EQ(c.Code(), cfBold);
  EXPECT_EQ(c.Value(), 1);
  op->Undo();
  EXPECT_EQ(Snapshot(*doc), before);
}

TEST(InsDel, DeletingAcrossThreeParagraphsJoinsAndUndoRestoresFormats) {
  auto doc = Doc({"first|", "middle|", "last|"});
  doc->Par(0)->Format.LeftIndent = 100;
  doc->Par(1)->Format.LeftIndent = 200;
  doc->Par(2)->Format.LeftIndent = 300;
  const auto before = Snapshot(*doc);
  auto op = Deletion(*doc, 0, 2, 2, 2);
  op->Redo();
  ASSERT_EQ(doc->ParCount(), 1);
  EXPECT_EQ(Plain(*doc, 0).substr(0, 4), "fist");
  // The joined paragraph keeps the end mark of "last", and with it that paragraph's format, so the
  // indent is 300 and not the 100 of "first".
  EXPECT_EQ(doc->Par(0)->Format.LeftIndent, 300);
  EXPECT_EQ(doc->StoryCounts[stMain], 1);
  op->Undo();
  ASSERT_EQ(doc->ParCount(), 3);
  EXPECT_EQ(Snapshot(*doc), before);
  EXPECT_EQ(doc->Par(2)->Index(), 2);
}

TEST(InsDel, JoinKeepsAnExtentMarkAtTheStartOfTheNextParagraph) {
  auto doc = Doc({"ab|", "{s7}cd{e7}|"});
  const auto before = Snapshot(*doc);
  // Only the end mark of the first paragraph is removed. The extent start then stands directly
  // behind "ab", and Undo has to split in front of it so that it opens the second paragraph again.
  auto op = Deletion(*doc, 0, 2, 1, 0);  // Delete at the end of the first paragraph
  op->Redo();
  ASSERT_EQ(doc->ParCount(), 1);
  op->Undo();
  EXPECT_EQ(Snapshot(*doc), before);
}

TEST(InsDel, InsertionBehindAFieldStartKeepsTheMarkOnUndo) {
  auto doc = Doc({"ab{s3}cd{e3}|"});
  const auto before = Snapshot(*doc);
  auto op = Insertion(*doc, 0, 2, Content("XY"), 0);
  op->Redo();
  // Character offset 2 fits both in front of the mark and behind it. KeptMarks records that the
  // insertion stepped over one mark, so Undo can find the text behind it. The end offset counts
  // characters only: 2 + 2 = 4.
  EXPECT_EQ(op->KeptMarks, 1);
  EXPECT_EQ(op->EndOffset, 4);
  // The new text stands behind the mark, inside the field.
  TContentCursor c(doc->Par(0)->Content, 2);
  ASSERT_TRUE(c.IsExtentTag());
  c.Next();
  ASSERT_TRUE(c.IsText());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.RunData()), 4), "XYcd");
  op->Undo();
  EXPECT_EQ(Snapshot(*doc), before);
}

TEST(InsDel, InsertingParagraphsSplitsAndEndsAtTheLastPart) {
  auto doc = Doc({"abcd|"});
  const auto before = Snapshot(*doc);
  TMemory s = Content("12");
  AppendStreamBreak(s, nullptr);
  s.AppendBlock("34", 2);
  auto op = Insertion(*doc, 0, 2, s, 1);
  op->Redo();
  ASSERT_EQ(doc->ParCount(), 2);
  // The first part has no end mark in the stream, so the paragraph is exactly "ab12". The rest of
  // the split paragraph follows the last part, and the insertion ends behind "34", at paragraph 1,
  // offset 2.
  EXPECT_EQ(Plain(*doc, 0), "ab12");
  EXPECT_EQ(Plain(*doc, 1).substr(0, 4), "34cd");
  EXPECT_EQ(op->EndPar, 1);
  EXPECT_EQ(op->EndOffset, 2);
  op->Undo();
  EXPECT_EQ(Snapshot(*doc), before);
}

TEST(InsDel, WholeParagraphsAppendedAtTheEnd) {
  auto doc = Doc({"abc|"});
  TMemory s = Content("new|");
  AppendStreamBreak(s, nullptr);
  // Paragraph 1 does not exist yet: the index one past the last paragraph is a valid place to
  // insert whole paragraphs. The end is reported in the same way, as paragraph 2 of a document
  // with two.
  auto op = Insertion(*doc, 1, 0, s, 1);
  op->Redo();
  ASSERT_EQ(doc->ParCount(), 2);
  EXPECT_EQ(op->EndPar, 2);
  EXPECT_EQ(op->EndOffset, 0);
  EXPECT_EQ(Plain(*doc, 1).substr(0, 3), "new");
  op->Undo();
  EXPECT_EQ(doc->ParCount(), 1);
}

TEST(InsDel, StreamEndingInABreakSetsTheTypingFormatOutsideUndo) {
  auto doc = Doc({"ab|"});
  doc->TypingFormat = DefaultCharFormat;
  doc->TypingFormat.Italic = 1;
  TMemory s = Content("x");
  AppendStreamBreak(s, nullptr);
  auto op = Insertion(*doc, 0, 1, s, 1);
  op->Redo();
  // After the closing break no inserted text is left to take a format from, so the caret gets the
  // typing format, here italic.
  EXPECT_EQ(doc->SelCharFormat.Italic, 1);
  EXPECT_TRUE(doc->Flag(dsCaretFormatPending));
}

TEST(InsDel, SectionBreakLeavesAndComesBack) {
  auto doc = Doc({"a|", "b|"});
  auto section = std::make_unique<TSection>(doc.get());
  TSection* s2 = doc->InsertSection(0, std::move(section));
  TMemory c = Content("a");
  // The break tag refers to the section by its handle, so the section must be in the document
  // before the paragraph's content is built.
  AppendTag(c, tcSectionBreak, doc->SectionHandleOf(s2));
  doc->Par(0)->SetContent(c);
  ASSERT_EQ(doc->SectionCount(), 2);
  {
    auto op = Deletion(*doc, 0, 1, 1, 0);
    // Deleting the break takes the section out of the document, but the operation keeps it, so
    // that Undo can put the same one back.
    op->Redo();
    EXPECT_EQ(doc->SectionCount(), 1);
    op->Undo();
    EXPECT_EQ(doc->SectionCount(), 2);
    op->Redo();
    // Freed with the sub-operation while it holds the section.
  }
  EXPECT_EQ(doc->SectionCount(), 1);
  EXPECT_EQ(doc->ResolveSection(doc->SectionHandleOf(s2)), nullptr);
}

// The content walks to its end without damage and gives exactly the plain text.
void ExpectWellFormed(TPar& par) {
  // Walking the content finds damaged tags; rebuilding the plain text from it shows whether the
  // paragraph's stored copy was kept in step with the edit.
  TContentCursor c(par.Content);
  while (!c.AtEnd()) c.Next();
  EXPECT_FALSE(c.IsMalformed());
  TMemory plain;
  BuildPlainText(par.Content.Data(), par.Content.Size(), plain);
  EXPECT_EQ(Bytes(plain), Bytes(par.PlainText));
}

TEST(InsDel, DeletingABreakOrInANoteParagraphAsksForLayoutFromItsPage) {
  // The request comes while the paragraph still counts as laid out on a page.
  for (const char* text : {"ab^cd|", "a#bcd|"}) {
    auto doc = Doc({text, "next|"});
    TPar* par = doc->Par(0);
    // The lines must exist before one of them can be given a page, so the layout comes first.
    par->Reformat(true, 8640);
    // any non-null address stands for a page
    static_cast<TPlainLine*>(par->Line(0))->Page = reinterpret_cast<TLayoutPage*>(par);
    ASSERT_TRUE(par->IsLaidOutOnPages());
    auto op = Deletion(*doc, 0, 1, 0, 3);
    op->Redo();
    EXPECT_EQ(doc->PostActions.ReformatFromPar, 0) << text;
    // Both flags must be gone: the lines no longer fit the text, and the content may no longer be
    // in normal form.
    EXPECT_EQ(par->Flags() & (pflLinesValid | pflNormalForm), 0) << text;
  }
}

TEST(FastReplace, SpansOfTextBytesOnly) {
  struct Case {
    const char* content;
    std::int32_t offset;
    const char* text;
    const char* after;  // nullptr: refused
  };
  const Case cases[] = {
      {"x1[b1]2y|", 1, "34", "x34y"},  // the bold tag stays between the two characters
      {"a{s4}bc{e4}d|", 0, "XYZW", "XYZW"},
      {"ab~cd|", 1, "XY", nullptr},  // a tab is a character of its own
      {"ab|", 1, "XY", nullptr},     // the end mark
  };
  for (const Case& k : cases) {
    auto doc = Doc({k.content});
    const auto before = Snapshot(*doc);
    const auto n = static_cast<std::int32_t>(std::string(k.text).size());
    EXPECT_EQ(TFastReplaceTextOperation::CanReplace(*doc, 0, k.offset, n), k.after != nullptr) << k.content;
    if (k.after == nullptr) continue;
    TFastReplaceTextOperation op(*doc, 0, k.offset, k.text);
    ASSERT_TRUE(op.Apply());
    // Every accepted case has four characters in front of the end mark, so four are compared.
    EXPECT_EQ(Plain(*doc, 0).substr(0, 4), k.after);
    ExpectWellFormed(*doc->Par(0));
    std::int32_t tags = 0;
    for (TContentCursor c(doc->Par(0)->Content); !c.AtEnd(); c.Next()) tags += c.IsTag() ? 1 : 0;
    // Each bracket in the pattern stands for one tag, and the 1 is the end mark: two tags in the
    // first case, three in the second. An accepted case with a tab or another special character
    // would need a different count.
    EXPECT_EQ(tags, std::count(k.content, k.content + std::string(k.content).size(), '[') +
                        std::count(k.content, k.content + std::string(k.content).size(), '{') + 1);
    op.Undo();
    EXPECT_EQ(Snapshot(*doc), before) << k.content;
  }
}

TEST(FastReplace, RunTwiceRestoresAndChecksItsConditions) {
  auto doc = Doc({"ab[b1]cdef|"});
  const auto before = Snapshot(*doc);
  TFastReplaceTextOperation op(*doc, 0, 2, "XY");
  ASSERT_TRUE(op.Apply());
  EXPECT_EQ(Plain(*doc, 0).substr(0, 6), "abXYef");
  // Applying swaps the two texts: the operation now holds the "cd" it replaced, so a second run
  // puts it back.
  EXPECT_EQ(op.Text, "cd");
  op.Undo();
  EXPECT_EQ(Snapshot(*doc), before);
  // Across a character tag (the end mark) or past the paragraph: refused, nothing changes.
  EXPECT_FALSE(TFastReplaceTextOperation::CanReplace(*doc, 0, 5, 2));
  EXPECT_FALSE(TFastReplaceTextOperation::CanReplace(*doc, 0, 6, 5));
  EXPECT_TRUE(TFastReplaceTextOperation::CanReplace(*doc, 0, 1, 3));  // across the bold tag
}

TEST(MoveText, MovesBeforeAndAfterAndBack) {
  auto doc = Doc({"abcdefghij|"});
  const auto before = Snapshot(*doc);
  TMoveTextOperation op(*doc);
  op.SourceStartOffset = 5;
  op.SourceEndOffset = 8;
  op.TargetOffset = 2;
  ASSERT_TRUE(op.Apply());
  // The block "fgh" moves in front of "cde".
  EXPECT_EQ(Plain(*doc, 0).substr(0, 10), "abfghcdeij");
  // The operation now describes the way back: the block stands at 2 to 5 and belongs at 8, counted
  // while the block is still in place.
  EXPECT_EQ(op.SourceStartOffset, 2);
  EXPECT_EQ(op.SourceEndOffset, 5);
  EXPECT_EQ(op.TargetOffset, 8);
  op.Undo();
  EXPECT_EQ(Snapshot(*doc), before);
}

TEST(MoveText, BlockAcrossParagraphsMovesBack) {
  auto doc = Doc({"ab[b1]cd|", "ef[b0]gh|", "ij|"});
  const auto before = Snapshot(*doc);
  TMoveTextOperation op(*doc);
  op.SourceStartPar = 0;
  op.SourceStartOffset = 1;
  op.SourceEndPar = 1;
  op.SourceEndOffset = 3;
  op.TargetPar = 2;
  op.TargetOffset = 1;
  ASSERT_TRUE(op.Apply());
  // The block is "bcd", an end mark and "efg". Taking it out joins the rest to "ah", and putting
  // it between "i" and "j" splits that paragraph into "ibcd" and "efgj", so there are three
  // paragraphs again.
  EXPECT_EQ(doc->ParCount(), 3);
  op.Undo();
  EXPECT_EQ(Snapshot(*doc), before);
}

TEST(MoveText, TargetInsideTheBlockIsRefused) {
  auto doc = Doc({"abcdefghij|"});
  const auto before = Snapshot(*doc);
  TMoveTextOperation op(*doc);
  op.SourceStartOffset = 2;
  op.SourceEndOffset = 6;
  op.TargetOffset = 4;
#ifdef NDEBUG
  // Apply is tried with a forbidden target only in builds with NDEBUG, where asserts are off; the
  // CanMove checks below run in every build.
  EXPECT_FALSE(op.Apply());
  EXPECT_EQ(Snapshot(*doc), before);
#endif
  TDocPosition s, e, t;
  MakePosition(0, 2, s);
  MakePosition(0, 6, e);
  // Inside the block, or directly behind it (the block would stay where it is).
  for (int target : {2, 4, 5, 6}) {
    MakePosition(0, target, t);
    EXPECT_FALSE(TMoveTextOperation::CanMove(*doc, s, e, t)) << target;
  }
  for (int target : {1, 7}) {
    MakePosition(0, target, t);
    EXPECT_TRUE(TMoveTextOperation::CanMove(*doc, s, e, t)) << target;
  }
  EXPECT_EQ(Snapshot(*doc), before);
}

TEST(MoveText, UndoPutsBackAFieldThatStartsTheParagraphAfterTheBlock) {
  // The block "ab" with its paragraph end stops just in front of the field start.
  auto doc = Doc({"ab|", "{s7}cd{e7}|", "ef|"});
  const auto before = Snapshot(*doc);
  TMoveTextOperation op(*doc);
  // The fields not set here stay at zero, so the block runs from the very start to paragraph 1,
  // offset 0, and carries one end mark with it.
  op.SourceEndPar = 1;
  op.TargetPar = 2;
  op.TargetOffset = 1;
  ASSERT_TRUE(op.Apply());
  EXPECT_EQ(Plain(*doc, 1), std::string("eab") + char(pcParEnd));
  op.Undo();
  EXPECT_EQ(Snapshot(*doc), before);
  // The second round shows that Undo leaves the operation fit to be applied again.
  ASSERT_TRUE(op.Apply());
  op.Undo();
  EXPECT_EQ(Snapshot(*doc), before);
}

TEST(SpellState, ResetLeavesTheListFields) {
  TDoc doc(true);
  TPar& par = *doc.Par(0);
  par.SpellStamp = 5;
  par.CheckedFrom = 1;
  par.CheckedTo = 9;
  par.ListLevelInUse = 2;
  par.ListNumber = 7;
  par.ListLabel = std::make_unique<TPar>(&doc);
  ResetParagraphSpellState(par);
  EXPECT_EQ(par.SpellStamp, 0);
  EXPECT_EQ(par.CheckedTo, 0);
  EXPECT_EQ(par.ListLevelInUse, 2);
  EXPECT_EQ(par.ListNumber, 7);
  EXPECT_NE(par.ListLabel, nullptr);
}

}  // namespace

namespace {

TEST(InsDel, JoinAtOffsetZeroWithMarksOnBothSides) {
  auto doc = Doc({"{s2}[b1]ab{e2}|", "{s7}[b0]cd{e7}|"});
  const auto before = Snapshot(*doc);
  // From offset 0 to offset 0 of the next paragraph, the deletion covers "ab" and its end mark.
  // Extent marks stand at the start of both paragraphs, and Undo must return each to its own side.
  auto op = Deletion(*doc, 0, 0, 1, 0);
  op->Redo();
  ASSERT_EQ(doc->ParCount(), 1);
  EXPECT_EQ(Plain(*doc, 0).substr(0, 2), "cd");
  op->Undo();
  EXPECT_EQ(Snapshot(*doc), before);
  op->Redo();
  op->Undo();
  EXPECT_EQ(Snapshot(*doc), before);
}

}  // namespace

namespace {

// A long paragraph (it keeps offset checkpoints) edited at random through the sub-operations,
// most edits text inside a run (the paragraph stays in normal form, the checkpoints move), some
// next to tags: offsets, formats and the normal form always agree with a fresh copy.
TEST(LongParagraph, EditsKeepOffsetsFormatsAndNormalFormTrue) {
  TDoc doc(true);
  TMemory c;
  for (int i = 0; i < 1000; ++i) {  // over 15,000 bytes
    c.AppendBlock("words in a run ", 15);
    // Bold goes on at every tenth phrase and off five phrases later, so each of these tags changes
    // the format.
    if (i % 5 == 0) AppendTag(c, cfBold, i % 10 == 0 ? 1 : 0);
    if (i % 37 == 0) AppendTag(c, tcSpecialChar, pcTab);
  }
  AppendTag(c, tcSpecialChar, pcParEnd);
  TPar& par = *doc.Par(0);
  par.SetContent(c);
  par.NormalizeTags();
  // The fixed seed repeats the same edits on every run with the same standard library, so the step
  // number in a failure can be reached again.
  std::mt19937 rng(3);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto op = std::make_unique<TInsDelOperation>(doc, 0);
  for (int step = 0; step < 300; ++step) {
    const std::int32_t n = par.CharCount();
    std::unique_ptr<TInsDelOperation> edit;
    if (pick(0, 2) != 0) {
      TMemory s;
      for (int k = pick(1, 3); k > 0; --k) s.AppendByte(static_cast<std::uint8_t>('a' + pick(0, 25)));
      if (pick(0, 9) == 0) AppendTag(s, cfItalic, 1), s.AppendByte('i'), AppendTag(s, cfItalic, 0);
      // The end mark is at n - 1, so the new text goes in front of it at the latest.
      edit = Insertion(doc, 0, pick(0, n - 1), s, 0);
    } else {
      const std::int32_t from = pick(0, n - 2);
      // The start is at most n - 2 and the end at most n - 1, so at least one character goes and
      // the end mark stays.
      edit = Deletion(doc, 0, from, 0, std::min(n - 1, from + pick(1, 4)));
    }
    edit->Redo();
    if (pick(0, 3) == 0) edit->Undo();

    // Marked as normal: normalising a copy changes nothing.
    if ((par.Flags() & pflNormalForm) != 0) {
      TPar copy(&doc);
      copy.SetContent(par.Content);
      copy.NormalizeTags();
      ASSERT_EQ(Bytes(copy.Content), Bytes(par.Content)) << "step " << step;
    }
    // The fresh paragraph works everything out from the content alone, so any difference comes
    // from what the edited one carried along through its edits.
    TPar fresh(nullptr);
    fresh.SetContent(par.Content);
    ASSERT_EQ(Bytes(fresh.PlainText), Bytes(par.PlainText)) << "step " << step;
    for (int k = 0; k < 20; ++k) {
      // The range goes two characters past both ends, so positions outside the text must also give
      // the same answer in both paragraphs.
      const std::int32_t i = pick(-2, par.CharCount() + 2);
      ASSERT_EQ(par.ContentOffsetOf(i), fresh.ContentOffsetOf(i)) << "step " << step << " char " << i;
      TCharFormat a, b;
      par.GetCharFormatAt(i, a);
      fresh.GetCharFormatAt(i, b);
      ASSERT_TRUE(CharFormatsEqual(a, b)) << "step " << step << " char " << i;
    }
  }
}

}  // namespace
