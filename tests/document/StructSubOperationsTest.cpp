/*
 * Runs the document's structural undoable operations on a fixture document and checks effect, undo
 * and replay: paragraphs sorted and moved, objects, sections, notes and fields changed. A test
 * fills an operation and either hands it to Do, which passes ownership to the document, or runs it
 * directly, outside the history. Several operations work by exchange: once run, they hold the old
 * values, so tests keep a raw pointer to look inside. States are compared as snapshots;
 * ExpectUndoRedo checks both directions and leaves the operation done, so a test that needs its
 * starting state again calls Undo.
 */
#include "document/StructSubOperations.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/LayoutServices.h"
#include "document/Operation.h"
#include "tests/document/SubOpFixture.h"
#include "tests/document/SubOpServices.h"

namespace {

using subopfixture::Snapshot;
using subopfixture::TextOf;
using testsupport::ContentBuilder;

// Adds helpers for plain paragraph texts to the fixture. Its main text is paragraphs 0 to 8, with
// sections A (0 to 2), B (3 to 5) and C (6 to 8); the indexes in the tests rest on that layout.
class StructSubOperationsTest : public subopfixture::SubOpTest {
 protected:
  void SetTexts(std::int32_t first, const std::vector<std::string>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i)
      Doc().Par(first + static_cast<std::int32_t>(i))->SetContent(ContentBuilder().Text(texts[i]).ParEnd().bytes);
  }
  std::vector<std::string> Texts(std::int32_t first, std::int32_t last) {
    std::vector<std::string> out;
    for (std::int32_t p = first; p <= last; ++p) out.push_back(TextOf(Doc(), p));
    return out;
  }
  // Drops the requests left by earlier runs, so that a case cannot pass its reformat check on what
  // another case asked for.
  void ClearPostActions() {
    Doc().PostActions.Reset();
    Doc().PendingPostActions.Reset();
  }
};

// ---- sorting

TEST_F(StructSubOperationsTest, SortAscendingUndoAndReplay) {
  SetTexts(6, {"b", "c", "a"});
  const auto before = Snapshot(Doc());
  // The arguments are the descending flag, then the last paragraph, then the first: 8 comes before
  // 6.
  auto op = std::make_unique<TSortParsOperation>(Doc(), 0, 8, 6);
  TSortParsOperation* sort = op.get();
  Do(std::move(op));
  EXPECT_EQ(Texts(6, 8), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(sort->MovedFrom, 6);
  EXPECT_EQ(Doc().PostActions.ReformatAll, 1);
  EXPECT_TRUE(Doc().Flag(dsSectionIndexStale));
  for (std::int32_t p = 6; p <= 8; ++p) EXPECT_EQ(Doc().Par(p)->Index(), p);
  const std::size_t exchanges = sort->Exchanges.size();
  const auto after = Snapshot(Doc());
  Doc().Undo(false);
  EXPECT_EQ(Texts(6, 8), (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_EQ(Snapshot(Doc()), before);
  Doc().Redo();
  EXPECT_EQ(Snapshot(Doc()), after);
  EXPECT_EQ(sort->Exchanges.size(), exchanges);  // replayed, not sorted again
}

// The cases run on a local operation, outside the history, and check three signs of movement that
// must agree: a non-empty exchange list, a set MovedFrom and a reformat request.
TEST_F(StructSubOperationsTest, SortCases) {
  struct Case {
    const char* Name;
    std::vector<std::string> Texts;
    std::uint8_t Descending;
    std::vector<std::string> Sorted;
    bool Moves;
  };
  // "Banana" tells collation from byte order: by bytes the capital B (66) would come before the
  // small a (97) of "apple", while the collation sorts it between "apple" and "cherry".
  const std::vector<Case> cases = {
      {"already in order", {"apple", "Banana", "cherry"}, 0, {"apple", "Banana", "cherry"}, false},
      {"descending", {"apple", "cherry", "Banana"}, 1, {"cherry", "Banana", "apple"}, true},
      // The first and the last change places.
      {"equal texts", {"same", "same", "same"}, 0, {"same", "same", "same"}, true},
      // The collation puts case after letters; equal for it, by length then bytes.
      {"locale order", {"b", "B", "a", "A"}, 0, {"a", "A", "b", "B"}, true},
      {"two", {"zulu", "yankee"}, 0, {"yankee", "zulu"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetTexts(6, c.Texts);
    const std::int32_t last = 6 + static_cast<std::int32_t>(c.Texts.size()) - 1;
    ClearPostActions();
    TSortParsOperation sort(Doc(), c.Descending, last, 6);
    sort.Redo();
    EXPECT_EQ(Texts(6, last), c.Sorted);
    EXPECT_EQ(!sort.Exchanges.empty(), c.Moves);
    EXPECT_EQ(sort.MovedFrom != NotSet, c.Moves);
    EXPECT_EQ(Doc().PostActions.ReformatAll != 0, c.Moves);
    if (std::string(c.Name) == "equal texts") {
      EXPECT_EQ(sort.Exchanges, (std::vector<std::int32_t>{8, 6}));  // reversed for the next run
    }
    sort.Undo();
    EXPECT_EQ(Texts(6, last), c.Texts);
    if (last > 8) Doc().Par(9)->SetContent(ContentBuilder().Text("note one").ParEnd().bytes);
  }
}

// The results are exactly -1, 0 and 1, and swapping the arguments flips the sign. The trailing
// space counts: "a" agrees with "a " up to its end and, being shorter, comes first.
TEST_F(StructSubOperationsTest, ComparingAParagraphWithItselfIsEqual) {
  TPar& p = *Doc().Par(0);
  EXPECT_EQ(TSortParsOperation::CompareParagraphs(p, p), 0);
  SetTexts(7, {"a", "a "});
  EXPECT_EQ(TSortParsOperation::CompareParagraphs(*Doc().Par(7), *Doc().Par(8)), -1);
  EXPECT_EQ(TSortParsOperation::CompareParagraphs(*Doc().Par(8), *Doc().Par(7)), 1);
}

// ---- moving paragraphs

TEST_F(StructSubOperationsTest, MoveInFrontAndBack) {
  const auto before = Snapshot(Doc());
  const std::vector<std::string> texts = Texts(0, 8);
  auto op = std::make_unique<TMoveParsOperation>(Doc());
  // The block is paragraphs 5 and 6 and goes in front of 2. The order of the old indexes becomes
  // 0, 1, 5, 6, 2, 3, 4, 7, 8.
  op->FirstPar = 5;
  op->Count = 2;
  op->TargetPar = 2;
  TMoveParsOperation* move = op.get();
  Do(std::move(op));
  EXPECT_EQ(TextOf(Doc(), 2), texts[5]);
  EXPECT_EQ(TextOf(Doc(), 3), texts[6]);
  EXPECT_EQ(TextOf(Doc(), 4), texts[2]);
  // The fields now describe the way back: the block stands at 2 and 3 and returns in front of 7.
  // The target is counted with the block still in place, which makes it 7 and not 5.
  EXPECT_EQ(move->FirstPar, 2);
  EXPECT_EQ(move->Count, 2);
  EXPECT_EQ(move->TargetPar, 7);
  for (std::int32_t p = 0; p < Doc().ParCount(); ++p) EXPECT_EQ(Doc().Par(p)->Index(), p);
  // The section breaks moved with their paragraphs.
  EXPECT_EQ(Doc().SectionOf(2), F.B);
  // Paragraph 5 carried B's break to index 2 and paragraph 2 carried A's to 4, so B now comes
  // before A.
  EXPECT_EQ(F.B->LastPar, 2);
  EXPECT_EQ(F.A->LastPar, 4);
  const auto after = Snapshot(Doc());
  Doc().Undo(false);
  EXPECT_EQ(move->FirstPar, 5);
  EXPECT_EQ(move->TargetPar, 2);
  EXPECT_EQ(Snapshot(Doc()), before);
  // LastPar is part of the section index, so the index is brought up to date before A's old end is
  // read.
  Doc().UpdateSectionIndex();
  EXPECT_EQ(F.A->LastPar, 2);
  Doc().Redo();
  EXPECT_EQ(Snapshot(Doc()), after);
}

// CanMove must give the same verdict as Apply. A target directly behind the block (1 + 2 = 3) is
// accepted though nothing changes place; a target from the block's first to its last paragraph,
// one past the list, or a count of 0 is refused.
TEST_F(StructSubOperationsTest, MoveTargets) {
  struct Case {
    std::int32_t First, Count, Target;
    bool Moves;
    bool Refused;
  };
  const std::vector<std::string> texts = Texts(0, 8);
  for (const Case c : {Case{1, 2, 3, false, false},  // directly behind the block: stays
                       Case{1, 3, 1, false, true},   // in front of itself
                       Case{1, 3, 2, false, true},   // inside the block
                       Case{1, 3, 3, false, true},   // in front of the block's last paragraph
                       Case{0, 2, 9, true, false},   // to the end of the main text
                       Case{7, 3, 13, false, true},  // past the list's end
                       Case{2, 0, 5, false, true}}) {
    SCOPED_TRACE(c.Target);
    ClearPostActions();
    S.Operations.ListUpdates = 0;
    TMoveParsOperation move(Doc());
    move.FirstPar = c.First;
    move.Count = c.Count;
    move.TargetPar = c.Target;
    EXPECT_EQ(TMoveParsOperation::CanMove(Doc(), c.First, c.Count, c.Target), !c.Refused);
    if (c.Refused) {
      // Debug builds stop at the check; release builds change nothing.
      EXPECT_DEBUG_DEATH(EXPECT_FALSE(move.Apply()), "assertion failed");
      // In a debug build the macro runs Apply in a child process; in a release build it runs here,
      // and then these checks show that texts and fields stayed as they were.
      EXPECT_EQ(Texts(0, 8), texts);
      EXPECT_EQ(move.FirstPar, c.First);
      EXPECT_EQ(move.TargetPar, c.Target);
      continue;
    }
    EXPECT_TRUE(move.Apply());
    EXPECT_EQ(Texts(0, 8) != texts, c.Moves);
    EXPECT_EQ(Doc().PostActions.ReformatAll, 1);
    EXPECT_GT(S.Operations.ListUpdates, 0);
    // The first Apply turned the fields into the opposite move, so a second one restores the
    // order. Paragraphs 0 and 1, moved to the end, stand at 7 and 8 and return in front of 0.
    EXPECT_TRUE(move.Apply());
    EXPECT_EQ(Texts(0, 8), texts);
  }
}

TEST_F(StructSubOperationsTest, MoveAcrossStories) {
  // The footnote's paragraph goes to the front of the endnotes (the list stays as it is) and
  // comes back.
  const auto before = Snapshot(Doc());
  // The footnote is paragraph 9 and the endnotes start at 10, so the target is directly behind the
  // block and no paragraph changes place; what changes is the count of each story.
  auto op = std::make_unique<TMoveParsOperation>(Doc());
  op->FirstPar = Doc().StoryStart(stFootnotes);
  op->Count = 1;
  op->TargetPar = Doc().StoryStart(stEndnotes);
  // An index alone cannot name the story, since the end of one is the start of the next. The
  // operation is therefore told both stories.
  op->CrossesStories = 1;
  op->SourceStory = stFootnotes;
  op->TargetStory = stEndnotes;
  Do(std::move(op));
  EXPECT_EQ(Doc().StoryCounts[stFootnotes], 0);
  EXPECT_EQ(Doc().StoryCounts[stEndnotes], 2);
  EXPECT_EQ(Doc().StoryOf(9), stEndnotes);
  ExpectUndoRedo(before, Snapshot(Doc()));
  // A header paragraph moved to the front of the main text.
  const auto middle = Snapshot(Doc());
  auto up = std::make_unique<TMoveParsOperation>(Doc());
  up->FirstPar = Doc().StoryStart(stHeadersFooters);
  up->Count = 1;
  up->TargetPar = 0;
  up->CrossesStories = 1;
  up->SourceStory = stHeadersFooters;
  up->TargetStory = stMain;
  Do(std::move(up));
  EXPECT_EQ(Doc().StoryCounts[stMain], 10);
  EXPECT_EQ(TextOf(Doc(), 0), "header");
  ExpectUndoRedo(middle, Snapshot(Doc()));
}

// ---- pictures and objects

TEST_F(StructSubOperationsTest, ObjectGeometryExchangesAndRelaysOutItsParagraph) {
  TDocObject& picture = *F.Picture;
  const TObjectGeometry old = GeometryOf(picture);
  const auto before = Snapshot(Doc());
  // The paragraph index 5 is handed over beside the object, as the operation lays out that
  // paragraph after the change.
  auto op = std::make_unique<TFormatObjOperation>(Doc(), 5, &picture);
  TFormatObjOperation* format = op.get();
  EXPECT_EQ(format->Geometry, old);  // starts as the object's own
  TObjectGeometry wanted{600, 450, 50, 75, 0, 1, 40};
  format->Geometry = wanted;
  Do(std::move(op));
  EXPECT_EQ(GeometryOf(picture), wanted);
  EXPECT_EQ(format->Geometry, old);
  EXPECT_EQ(S.Layout.LaidOut, std::vector<std::int32_t>{5});
  ExpectUndoRedo(before, Snapshot(Doc()));
  // One layout for the first run, one for the undo and one for the redo.
  EXPECT_EQ(S.Layout.LaidOut, (std::vector<std::int32_t>{5, 5, 5}));
}

// An image that counts its own destruction.
struct CountedImage : TDocObjectImage {
  CountedImage(TDocObject* owner, int& freed) : TDocObjectImage(owner), Freed(freed) {}
  ~CountedImage() override { ++Freed; }
  int& Freed;
};

TEST_F(StructSubOperationsTest, ObjectImageExchangesPacksTheOldOneAndIsFreedWithTheOperation) {
  TDocObject& picture = *F.Picture;
  const std::int32_t handle = Doc().ObjectHandles.HandleOf(&picture);
  // Another object behind it in the picture list.
  TBitmap other(1, 1, 24);
  AddDocObject(Doc(), NewPngPicture(&Doc(), TPNGImage(other).SaveToMemory()));
  // Unpacked on purpose: only then does Packed being true after the exchange show that the
  // operation did the packing.
  ASSERT_TRUE(picture.Image->SetPacked(false));
  const auto before = Snapshot(Doc());
  TDocObjectImage* old = picture.Image.get();

  int freed = 0;
  TBitmap pixels(3, 1, 24);
  pixels.SetPixelColor(2, 0, 0x00FF00);
  auto image = std::make_unique<CountedImage>(nullptr, freed);
  image->ImageKind = ikBitmap;
  image->PackedData = TPNGImage(pixels).SaveToMemory();
  TDocObjectImage* fresh = image.get();
  auto op = std::make_unique<TChangeObjImageOperation>(Doc(), 5, std::move(image), &picture);
  TChangeObjImageOperation* change = op.get();
  Do(std::move(op));
  EXPECT_EQ(picture.Image.get(), fresh);
  EXPECT_EQ(fresh->Owner, &picture);
  // The two images have changed places: the picture owns the new one and the operation the old
  // one, so undo needs no copy.
  EXPECT_EQ(change->Image.get(), old);
  EXPECT_TRUE(old->Packed);  // packed as it left the object
  // The object moved to the end of the picture list and kept its handle.
  EXPECT_EQ(Doc().Pictures.back().get(), &picture);
  EXPECT_EQ(Doc().Pictures.size(), 2u);
  EXPECT_EQ(Doc().ObjectHandles.Resolve(handle), &picture);
  EXPECT_EQ(S.Layout.LaidOut, std::vector<std::int32_t>{5});
  const auto after = Snapshot(Doc());
  EXPECT_NE(after, before);

  Doc().Undo(false);
  EXPECT_EQ(picture.Image.get(), old);
  EXPECT_EQ(change->Image.get(), fresh);
  Doc().Redo();
  EXPECT_EQ(Snapshot(Doc()), after);
  EXPECT_EQ(freed, 0);

  // Undone and then dropped from the history by a new operation: the image it holds goes.
  Doc().Undo(false);
  // This operation carries the picture's own geometry, so it changes nothing visible. It is here
  // because a new operation after an undo discards the undone one, and with it the image it owns.
  Do(std::make_unique<TFormatObjOperation>(Doc(), 5, &picture));
  EXPECT_EQ(freed, 1);
  EXPECT_EQ(picture.Image.get(), old);
}

// ---- sections

TEST_F(StructSubOperationsTest, SectionFormatRequests) {
  // A request in which nothing is set; the cases change single fields of a copy. The break kind is
  // a byte and uses 255 for "leave as it is", the other fields use NotSet.
  TSectionFormat keep;
  keep.BreakKind = 255;
  keep.ColumnCount = NotSet;
  keep.EqualColumns = NotSet;
  keep.LineBetweenColumns = NotSet;
  // The arrays run in the order A, B, C. The sections start with 2, 3 and 1 equal columns and no
  // line between them.
  struct Case {
    const char* Name;
    TSectionFormat Request;
    std::int32_t Columns[3];
    std::int32_t Equal[3];
    std::int32_t Line[3];
    bool WidthsFilled[3];
  };
  TSectionFormat line = keep;
  line.LineBetweenColumns = 1;
  TSectionFormat unequal = keep;
  unequal.EqualColumns = 0;
  TSectionFormat mixed = keep;
  mixed.EqualColumns = -1;
  TSectionFormat four = keep;
  four.ColumnCount = 4;
  four.EqualColumns = 1;
  four.BreakKind = 255;
  four.LineBetweenColumns = NotSet;
  const std::vector<Case> cases = {
      {"line only", line, {2, 3, 1}, {1, 1, 1}, {1, 1, 1}, {false, false, false}},
      {"unequal", unequal, {2, 3, 1}, {0, 0, 0}, {0, 0, 0}, {true, true, true}},
      // Equal where a section has several columns; C's single column becomes unequal.
      {"mixed", mixed, {2, 3, 1}, {1, 1, 0}, {0, 0, 0}, {false, false, true}},
      {"four columns", four, {4, 4, 4}, {1, 1, 1}, {0, 0, 0}, {false, false, false}},
  };
  TDocRange all;
  MakeRange(0, 0, 8, 0, all);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto before = Snapshot(Doc());
    const std::uint8_t breakOfB = F.B->Format.BreakKind;
    S.Operations.Panels = 0;
    Do(std::make_unique<TFormatSectOperation>(Doc(), c.Request, all));
    TSection* sections[3] = {F.A, F.B, F.C};
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(sections[k]->Format.ColumnCount, c.Columns[k]) << k;
      EXPECT_EQ(sections[k]->Format.EqualColumns, c.Equal[k]) << k;
      EXPECT_EQ(sections[k]->Format.LineBetweenColumns, c.Line[k]) << k;
      // Unequal columns need widths of their own, so these are filled in; equal columns get none
      // here.
      EXPECT_EQ(sections[k]->Format.Columns[0].Width > 0, c.WidthsFilled[k]) << k;
    }
    EXPECT_EQ(F.B->Format.BreakKind, breakOfB);
    EXPECT_EQ(S.Operations.Panels, rpSectionsPanel);
    ExpectUndoRedo(before, Snapshot(Doc()));
    // Takes the case back, so the next one again starts from 2, 3 and 1 columns.
    Doc().Undo(false);
  }
}

TEST_F(StructSubOperationsTest, ExchangeAndAssignSections) {
  const auto before = Snapshot(Doc());
  // More than the column format changes hands: the header containers and the page numbering go
  // along.
  Do(std::make_unique<TExchangeSectFormattingOperation>(Doc(), F.B, F.A));
  EXPECT_EQ(F.A->Format.ColumnCount, 3);
  EXPECT_EQ(F.B->HeaderFooters[hfHeader], F.Header);
  EXPECT_EQ(F.A->PageNumberStart, 5);
  ExpectUndoRedo(before, Snapshot(Doc()));
  Doc().Undo(false);

  auto assign = std::make_unique<TAssignSectOperation>(Doc());
  assign->Target = F.C;
  assign->Source = F.A;
  Do(std::move(assign));
  EXPECT_EQ(F.C->Format.ColumnCount, 2);
  EXPECT_EQ(F.C->HeaderFooters[hfHeader], F.Header);  // the same container
  ExpectUndoRedo(before, Snapshot(Doc()));
}

TEST_F(StructSubOperationsTest, HeadersBreaksAndPageNumbers) {
  const auto before = Snapshot(Doc());
  auto headers = std::make_unique<TChangeSectHeadersOperation>(Doc());
  headers->Section = F.B;
  // Header containers are shared by pointer: the container that is A's header serves here as B's
  // footer, without a copy.
  headers->HeaderFooters[hfFooter] = F.Header;
  Do(std::move(headers));
  EXPECT_EQ(F.B->HeaderFooters[hfFooter], F.Header);
  ExpectUndoRedo(before, Snapshot(Doc()));

  // A continuous break becoming a page break: from the start of the section holding it.
  F.A->Format.BreakKind = sbContinuous;
  // The break kind was set by hand, outside the history, so the earlier snapshot no longer fits as
  // a starting state.
  const auto continuous = Snapshot(Doc());
  Do(std::make_unique<TChangeSectBreakOperation>(Doc(), sbNewPage, 2));
  EXPECT_EQ(F.A->Format.BreakKind, sbNewPage);
  EXPECT_TRUE(Doc().Flag(dsSectionIndexStale));
  ExpectUndoRedo(continuous, Snapshot(Doc()));
  Doc().Undo(false);

  TPageNumbering numbering;
  numbering.Format = 4;
  numbering.Start = 1;
  TDocRange r;
  MakeRange(3, 0, 7, 0, r);  // B and C
  const auto numbered = Snapshot(Doc());
  Do(std::make_unique<TFormatPageNumberOperation>(Doc(), numbering, r));
  // Numbering belongs to whole sections: the range stops at 7, inside C, and C as a whole takes
  // the new start, while A is left alone.
  EXPECT_EQ(F.A->PageNumberFormat, 0);
  EXPECT_EQ(F.B->PageNumberFormat, 4);
  EXPECT_EQ(F.C->PageNumberStart, 1);
  ExpectUndoRedo(numbered, Snapshot(Doc()));
}

TEST_F(StructSubOperationsTest, BreakKindChangesRelayOutFromTheBreakOrItsSectionStart) {
  // Laid out on pages, so that the requests name paragraphs.
  for (std::int32_t p = 0; p <= Doc().StoryEnd(stMain); ++p) {
    TPar& par = *Doc().Par(p);
    par.Reformat(true, 8640);
    // any non-null address stands for a page
    static_cast<TPlainLine*>(par.Line(0))->Page = reinterpret_cast<TLayoutPage*>(&par);
  }
  // Layout restarts at the break's own paragraph, 5, while neither kind is continuous. Once the
  // old or the new kind is continuous, it restarts at the section's first paragraph, 3.
  struct Case {
    std::uint8_t From, To;
    std::int32_t ReformatFrom;
  };
  // Section B (paragraphs 3 to 5) ends with the break of paragraph 5.
  for (const Case c : {Case{sbNewPage, sbOddPage, 5}, Case{sbContinuous, sbNewPage, 3}, Case{sbEvenPage, sbContinuous, 3}}) {
    SCOPED_TRACE(static_cast<int>(c.To));
    F.B->Format.BreakKind = c.From;
    ClearPostActions();
    TChangeSectBreakOperation op(Doc(), c.To, 5);
    op.Redo();
    EXPECT_EQ(F.B->Format.BreakKind, c.To);
    EXPECT_EQ(op.BreakKind, c.From);
    EXPECT_EQ(Doc().PostActions.ReformatFromPar, c.ReformatFrom);
  }
}

TEST_F(StructSubOperationsTest, NoteOptionsEndnotePositionIsDocumentWide) {
  const auto before = Snapshot(Doc());
  TNoteOptions foot = DefaultFootnoteOptions();
  TNoteOptions end = DefaultEndnoteOptions();
  end.Position = npEndOfSection;
  end.StartAt = 3;
  TCharFormat footMark = Doc().FootnoteMarkFormat;
  footMark.SuperSub = 1;
  TDocRange r;
  MakeRange(3, 0, 3, 0, r);  // section B only
  // The endnote values come before the footnote values in both pairs. Each pair shares a type, so
  // swapping them would still compile.
  auto op = std::make_unique<TFormatNotesOperation>(Doc(), Doc().EndnoteMarkFormat, footMark, end, foot, r);
  TFormatNotesOperation* notes = op.get();
  Do(std::move(op));
  EXPECT_EQ(notes->Changed, 1);
  EXPECT_EQ(F.B->Endnotes.StartAt, 3);
  EXPECT_EQ(F.A->Endnotes.StartAt, 1);
  for (const auto& s : Doc().Sections) EXPECT_EQ(s->Endnotes.Position, npEndOfSection);
  EXPECT_EQ(Doc().FootnoteMarkFormat.SuperSub, 1);
  ExpectUndoRedo(before, Snapshot(Doc()));
}

TEST_F(StructSubOperationsTest, ConvertNotesTogglesAndMarksTheReferenceParagraph) {
  const auto before = Snapshot(Doc());
  auto op = std::make_unique<TConvertNotesOperation>(Doc());
  op->Notes = {F.FootText, F.EndText};
  // Brought to normal form first, so that the flag's absence afterwards is the work of the
  // operation.
  Doc().Par(3)->NormalizeTags();
  Do(std::move(op));
  EXPECT_EQ(F.FootText->IsEndnote, 1);
  EXPECT_EQ(F.EndText->IsEndnote, 0);
  EXPECT_EQ(Doc().Par(3)->Flags() & pflNormalForm, 0);
  ExpectUndoRedo(before, Snapshot(Doc()));
}

// ---- fields

TEST_F(StructSubOperationsTest, BookmarkRemovedAtASharedStartComesBackInItsPlace) {
  // One and Two start at the same place: One's start mark stands first.
  for (TField* bookmark : {F.One, F.Two}) {
    SCOPED_TRACE(bookmark->Instruction);
    const auto before = Snapshot(Doc());
    const std::string content = subopfixture::Canonical(Doc().Par(1)->Content);
    TDocRange r;
    Doc().GetFieldRange(*bookmark, r);
    // The 1 asks for a removal and names the field; an insertion passes 0 and no field, and is
    // handed the field through HoldField.
    auto op = std::make_unique<TInsDelFieldOperation>(Doc(), 1, bookmark);
    op->StartPar = r.Start.Par;
    op->StartOffset = r.Start.Offset;
    op->EndPar = r.End.Par;
    op->EndOffset = r.End.Offset;
    TInsDelFieldOperation* del = op.get();
    Do(std::move(op));
    // Offsets alone cannot tell two marks at one place apart, so the removal notes how many stand
    // in front: 0 for One, 1 for Two, behind One's mark.
    EXPECT_EQ(del->StartMarksBefore, bookmark == F.One ? 0 : 1);
    EXPECT_TRUE(del->HoldsField());
    // The handle stays valid while the operation owns the field, so the marks put back by Undo
    // refer to the same field.
    EXPECT_EQ(Doc().FieldHandles.Resolve(F.H(bookmark)), bookmark);
    const auto after = Snapshot(Doc());
    EXPECT_NE(after, before);
    Doc().Undo(false);
    EXPECT_EQ(subopfixture::Canonical(Doc().Par(1)->Content), content);
    EXPECT_FALSE(del->HoldsField());
    EXPECT_EQ(Snapshot(Doc()), before);
    Doc().Redo();
    EXPECT_EQ(Snapshot(Doc()), after);
    Doc().Undo(false);
  }
}

TEST_F(StructSubOperationsTest, NewFieldGoesBehindEveryMarkAndIsFreedWithTheOperation) {
  TOwnedPtr<TField> field = MakeField(fkBookmark);
  field->Instruction = "Three";
  TField* three = field.get();
  auto op = std::make_unique<TInsDelFieldOperation>(Doc(), 0, nullptr);
  op->HoldField(std::move(field));
  op->StartPar = 1;
  op->StartOffset = 2;
  op->StartMarksBefore = AfterAllMarks;
  op->EndPar = 1;
  op->EndOffset = 5;
  op->EndMarksBefore = AfterAllMarks;
  op->Redo();
  EXPECT_FALSE(op->HoldsField());
  ASSERT_EQ(Doc().Fields.back().get(), three);
  const std::int32_t handle = F.H(three);
  // Behind One's and Two's start marks; behind One's end mark and the PAGE field's start.
  EXPECT_EQ(subopfixture::Canonical(Doc().Par(1)->Content),
            subopfixture::Canonical(
                ContentBuilder().Text("al").Tag(tcExtentStart, F.H(F.One)).Tag(tcExtentStart, F.H(F.Two))
                    .Tag(tcExtentStart, handle).Text("pha").Tag(tcExtentEnd, F.H(F.One)).Tag(tcExtentStart, F.H(F.Page))
                    .Tag(tcExtentEnd, handle).Text("7").Tag(tcExtentEnd, F.H(F.Page)).Tag(tcExtentEnd, F.H(F.Two))
                    .ParEnd().bytes));
  TDocRange r;
  Doc().GetFieldRange(*three, r);
  // Tags take up no character offset: five of them stand before the end mark, yet the end is at 5,
  // right behind "alpha".
  EXPECT_EQ(r.Start.Offset, 2);
  EXPECT_EQ(r.End.Offset, 5);
  op->Undo();
  EXPECT_TRUE(op->HoldsField());
  // AfterAllMarks has been replaced by the exact number. At offset 5 the two marks in front are
  // One's end and the PAGE field's start.
  EXPECT_EQ(op->EndMarksBefore, 2);
  // Destroying the operation while it owns the field frees the field as well, and its handle
  // resolves to nothing.
  op.reset();
  EXPECT_EQ(Doc().FieldHandles.Resolve(handle), nullptr);
}

TEST_F(StructSubOperationsTest, FieldInstructionAndTypeExchange) {
  const auto before = Snapshot(Doc());
  auto edit = std::make_unique<TEditFieldOperation>(Doc());
  edit->Field = F.Page;
  edit->Instruction = "PAGE \\* roman";
  Do(std::move(edit));
  EXPECT_EQ(F.Page->Instruction, "PAGE \\* roman");
  ExpectUndoRedo(before, Snapshot(Doc()));
  Doc().Undo(false);

  // Exchanges type and instruction in one step, so a single undo brings back both.
  auto props = std::make_unique<TChangeFieldPropsOperation>(Doc());
  props->Field = F.Page;
  props->FieldType = 34;
  props->Instruction = "NUMPAGES";
  Do(std::move(props));
  EXPECT_EQ(F.Page->FieldType, 34);
  EXPECT_EQ(F.Page->Instruction, "NUMPAGES");
  ExpectUndoRedo(before, Snapshot(Doc()));
}

}  // namespace
