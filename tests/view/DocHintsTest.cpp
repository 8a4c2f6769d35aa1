// The document window's hints: a link's tip, address or bookmark sentence with the Ctrl+Click
// line, no link hint over a selection, the note text under a reference and the page gap's tip,
// each with its re-show time.
#include "view/DocHints.h"

#include "document/FieldInstr.h"
#include "document/FieldMarks.h"
#include "document/Dispatcher.h"
#include "document/Operation.h"
#include "foundation/Options.h"
#include "foundation/Unicode.h"
#include "tests/view/PaginationTestSupport.h"
#include "view/HitTest.h"

namespace {

using namespace viewtest;

// Builds small documents with links, bookmarks and notes, then asks view::DocumentHint what it
// would show for a hand-made hit. Wrap turns a stretch of text into a field and brings the field
// positions up to date, which the hint lookups that follow build on. HintOver then stands for a
// pointer resting on one link and also checks the link's re-show time. The options are shared
// state, so a test that changes one sets it back before going on.
class DocHintsTest : public PaginationFixture {
 protected:
  TField* Wrap(std::uint8_t kind, const AnsiString& instruction, std::int32_t par, std::int32_t so, std::int32_t eo) {
    TOwnedPtr<TField> f = MakeField(kind);
    f->Instruction = instruction;
    // A bookmark gets type 0, and its instruction is simply its name, which a link's instruction
    // refers to.
    f->FieldType = kind == fkField ? ::ftHyperlink : 0;
    auto op = std::make_unique<TOperation>(doc, 45);
    doc.BeginOperation(op.get());
    TField* field = WrapRangeInField(doc, std::move(f), TDocRange{{par, so, 0, 0}, {par, eo, 0, 0}});
    doc.EndOperation();
    // The document is given a plain pointer to the operation at the start, so op has to stay alive
    // until ownership moves here.
    doc.CommitOperation(std::move(op));
    doc.UpdateFieldPositions();
    return field;
  }
  AnsiString HintOver(TField* link) {
    view::TDocHitInfo hit;
    hit.Area = view::haText;
    view::THitLists lists;
    lists.Hyperlinks.push_back(link);
    const view::TDocHint hint = view::DocumentHint(doc, hit, lists, false);
    EXPECT_EQ(hint.ReshowMs, 50);
    return WideToAnsi(hint.Text);
  }
};

TEST_F(DocHintsTest, LinkHintsShowTipAddressOrTheBookmarksSentence) {
  Par("one two three four");
  Par("Intro. The target sentence is here. And more.");
  // Offset 302 is the L of "Long": 300 letters, a full stop and a space come first. From there 14
  // + 200 + 1 = 215 characters follow, more than the 128 allowed below.
  Par(std::string(300, 'w') + ". Long sentence " + std::string(200, 'x') + ".");
  TField* tip = Wrap(fkField, BuildHyperlinkInstruction("a.htm", "", "the tip"), 0, 0, 3);
  TField* address = Wrap(fkField, BuildHyperlinkInstruction("a.htm", "b", ""), 0, 4, 7);
  TField* toMark = Wrap(fkField, BuildHyperlinkInstruction("", "mark", ""), 0, 8, 13);
  TField* missing = Wrap(fkField, BuildHyperlinkInstruction("", "gone", ""), 0, 14, 18);
  // Offset 11 is the t of "target", inside the sentence; the expected hint starts at "The", offset
  // 7, so the lookup goes back to the sentence's start.
  Wrap(fkBookmark, "mark", 1, 11, 11);
  TField* toLong = Wrap(fkField, BuildHyperlinkInstruction("", "long", ""), 0, 0, 1);
  Wrap(fkBookmark, "long", 2, 302, 302);
  const std::string follow = "\r\rUse Ctrl+Click to follow hyperlink";
  EXPECT_EQ(HintOver(tip), "the tip" + follow);
  EXPECT_EQ(HintOver(address), "a.htm#b" + follow);
  // A short rest of the paragraph is shown whole.
  EXPECT_EQ(HintOver(toMark), "The target sentence is here. And more." + follow);
  // With no such bookmark in the document, the hint falls back to the address form.
  EXPECT_EQ(HintOver(missing), "#gone" + follow);
  EXPECT_LE(view::LinkHintText(doc, *toLong).size(), 128u);

  Options()->Edit.CtrlClkToFollowHLink = false;
  EXPECT_EQ(HintOver(tip), "the tip");
  Options()->Edit.CtrlClkToFollowHLink = true;
  // No link hint while text is selected.
  doc.SetSelection(0, 0, 0, 2, 2);
  // The text is empty, but HintOver still expects the re-show time of 50.
  EXPECT_EQ(HintOver(tip), "");
}

TEST_F(DocHintsTest, NoteAndPageGapHints) {
  TField* ref = NotePar("text with a note", {"first paragraph", "second"});
  view::TDocHitInfo hit;
  hit.Area = view::haText;
  hit.NoteRef = ref;
  const view::TDocHint note = view::DocumentHint(doc, hit, view::THitLists{}, false);
  EXPECT_TRUE(note.Show);
  // Note paragraphs are joined by a carriage return, with none after the last.
  EXPECT_EQ(WideToAnsi(note.Text), "first paragraph\rsecond");
  EXPECT_EQ(note.ReshowMs, 50);
  EXPECT_EQ(note.Data, ref);

  view::TDocHitInfo gap;
  gap.Area = view::haNone;
  gap.OnPageGap = true;
  // The tip names the action a double-click would take, so it is the opposite of the current
  // setting.
  Options()->View.HideWhiteSpace = false;
  view::TDocHint hint = view::DocumentHint(doc, gap, view::THitLists{}, false);
  EXPECT_EQ(WideToAnsi(hint.Text), "Double-click to hide white space");
  EXPECT_EQ(hint.ReshowMs, 200);
  Options()->View.HideWhiteSpace = true;
  hint = view::DocumentHint(doc, gap, view::THitLists{}, false);
  EXPECT_EQ(WideToAnsi(hint.Text), "Double-click to show white space");
  Options()->View.HideWhiteSpace = false;
  // Nothing while the pointer is busy.
  EXPECT_FALSE(view::DocumentHint(doc, gap, view::THitLists{}, true).Show);
}

}  // namespace
