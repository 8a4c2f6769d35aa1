/*
 * Builds operations by hand, commits them to a document's undo history and checks text, caret,
 * markers and serials as it is undone and redone. The typing helpers take the path of an edit:
 * open an operation, run a sub-operation, hand it to the document, close the operation and commit
 * it. UndoIndex names the last operation still in effect and is -1 when there is none. Whether
 * neighbouring operations are undone together depends on the global GroupUndo option, which a
 * guard sets and puts back. The later tests turn to progress texts, operations linked across
 * documents, post actions and typed characters kept as records.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/Document.h"
#include "document/Operation.h"
#include "document/OperationBodies.h"
#include "document/SubOperation.h"
#include "foundation/Content.h"
#include "foundation/Options.h"
#include "foundation/WideStringList.h"
#include "tests/support/DocTestSupport.h"

namespace {

std::string Text(TDoc& doc, std::int32_t p = 0) {
  const TMemory& m = doc.Par(p)->PlainText;
  std::string s(reinterpret_cast<const char*>(m.Data()), static_cast<std::size_t>(m.Size()));
  // The end mark is dropped so that the expected strings can be plain text. The check for empty
  // comes first because back() on an empty string is undefined.
  if (!s.empty() && s.back() == static_cast<char>(pcParEnd)) s.pop_back();
  return s;
}

// The first paragraph gets a content of its end mark alone, so text typed at offset 0 goes in
// front of it.
std::unique_ptr<TDoc> NewDoc() {
  auto doc = std::make_unique<TDoc>(true);
  TMemory c;
  AppendTag(c, tcSpecialChar, pcParEnd);
  doc->Par(0)->SetContent(c);
  return doc;
}

// Types text at the caret as one operation with the typing flags the editor sets (a lone
// character typed).
void Type(TDoc& doc, const std::string& text) {
  auto operation = std::make_unique<TOperation>(doc, 15);
  // The document is only lent the operation here. It stays owned by this function until
  // CommitOperation takes it over.
  doc.BeginOperation(operation.get());
  auto ins = std::make_unique<TInsDelOperation>(doc, 0);
  ins->StartPar = doc.Caret.Par;
  ins->StartOffset = doc.Caret.Offset;
  ins->Stream.AppendBlock(text.data(), static_cast<std::int32_t>(text.size()));
  // Redo carries out the insertion. The caret is then set behind the new text, which must happen
  // before the sub-operation is moved into the document and the pointer is empty.
  ins->Redo();
  ins->GetContentEnd(doc.Caret.Par, doc.Caret.Offset);
  doc.AddSubOperation(std::move(ins));
  doc.EndOperation();
  // The typing flags must be set before the commit, which takes the operation away. A text counts
  // as a blank only if it is exactly one space, so a longer text with spaces in it is marked as
  // characters.
  if (text == " ")
    operation->TypedBlank = 1;
  else
    operation->TypedChar = 1;
  doc.CommitOperation(std::move(operation));
}
void Type(TDoc& doc, char ch) { Type(doc, std::string(1, ch)); }

// Backspace of the character before the caret.
void Backspace(TDoc& doc) {
  auto operation = std::make_unique<TOperation>(doc, 20);
  doc.BeginOperation(operation.get());
  auto del = std::make_unique<TInsDelOperation>(doc, 1);
  del->StartPar = del->EndPar = doc.Caret.Par;
  // The caret must stand behind at least one character of its paragraph, since at offset 0 the
  // range would start at -1.
  del->StartOffset = doc.Caret.Offset - 1;
  del->EndOffset = doc.Caret.Offset;
  del->Redo();
  doc.Caret.Offset -= 1;
  doc.AddSubOperation(std::move(del));
  doc.EndOperation();
  operation->TypedChar = 1;
  operation->TypingGroup = 1;
  doc.CommitOperation(std::move(operation));
}

// Sets the global option for one scope and puts the former value back in the destructor. A failed
// ASSERT leaves the test early, and the next test still finds the option as it was.
struct GroupUndoSetting {
  explicit GroupUndoSetting(bool on) {
    saved = Options()->Edit.GroupUndo;
    Options()->Edit.GroupUndo = on;
  }
  ~GroupUndoSetting() { Options()->Edit.GroupUndo = saved; }
  bool saved;
};

TEST(Undo, TypingRunsMergeByTheGroupRules) {
  GroupUndoSetting group(true);
  auto doc = NewDoc();
  for (char c : std::string("ab c")) Type(*doc, c);
  EXPECT_EQ(Text(*doc), "ab c");
  // Undo and redo divide the run at different places. Undo takes "c" together with the blank
  // before it and then "ab"; redo brings back "ab" together with the blank behind it and then "c".
  doc->Undo(true);
  EXPECT_EQ(Text(*doc), "ab");
  doc->Undo(true);
  EXPECT_EQ(Text(*doc), "");
  doc->Redo();
  EXPECT_EQ(Text(*doc), "ab ");
  doc->Redo();
  EXPECT_EQ(Text(*doc), "ab c");
}

TEST(Undo, SpaceJoinsTheWordBeforeIt) {
  GroupUndoSetting group(true);
  auto doc = NewDoc();
  for (char c : std::string("ab ")) Type(*doc, c);
  // No character follows the blank here, so it goes in the same step as the word.
  doc->Undo(true);
  EXPECT_EQ(Text(*doc), "");
}

TEST(Undo, BackspacesMergeOnlyWithGroupUndo) {
  for (bool on : {true, false}) {
    GroupUndoSetting group(on);
    auto doc = NewDoc();
    for (char c : std::string("abcd")) Type(*doc, c);
    // The typing is removed from the history, so only the three backspaces can be undone and none
    // of them can merge with a typed letter.
    doc->ClearUndoHistory();
    for (int i = 0; i < 3; ++i) Backspace(*doc);
    EXPECT_EQ(Text(*doc), "a");
    doc->Undo(true);
    // Grouped, one undo returns all of "bcd". Ungrouped, it returns only the "b" deleted last, and
    // two more undos are needed.
    EXPECT_EQ(Text(*doc), on ? "abcd" : "ab");
    if (!on) {
      doc->Undo(true);
      doc->Undo(true);
      EXPECT_EQ(Text(*doc), "abcd");
    }
  }
}

TEST(Undo, TypingInTwoParagraphsNeverMerges) {
  GroupUndoSetting group(true);
  auto doc = NewDoc();
  TPar* second = doc->AppendNewPar(stMain);
  TMemory c;
  AppendTag(c, tcSpecialChar, pcParEnd);
  second->SetContent(c);
  Type(*doc, 'a');
  // The caret is put into the second paragraph by hand. Both letters are typed characters and
  // grouping is on, so only the change of paragraph keeps the two operations apart.
  doc->Caret = TDocPosition{1, 0, 0, 0};
  Type(*doc, 'b');
  doc->Undo(true);
  EXPECT_EQ(Text(*doc, 0), "a");
  EXPECT_EQ(Text(*doc, 1), "");
}

TEST(Undo, UndoWithPreviousJoinsEvenWithoutGroupUndo) {
  GroupUndoSetting group(false);
  auto doc = NewDoc();
  Type(*doc, 'a');
  Type(*doc, 'b');
  // The mark on the second operation ties it to the one before it, and the tie works both ways:
  // one undo removes both letters and one redo brings both back.
  doc->HistoryOperation(1)->UndoWithPrevious = 1;
  doc->Undo(true);
  EXPECT_EQ(Text(*doc), "");
  doc->Redo();
  EXPECT_EQ(Text(*doc), "ab");
}

TEST(Undo, EmptyOperationIsDroppedAndSubOperationWithoutOperationIsFreed) {
  auto doc = NewDoc();
  auto empty = std::make_unique<TOperation>(*doc, 0);
  // The serial is read now because the commit below takes the operation away.
  const std::int32_t serial = empty->Serial;
  doc->BeginOperation(empty.get());
  doc->EndOperation();
  doc->CommitOperation(std::move(empty));
  EXPECT_TRUE(doc->UndoHistory.empty());
  EXPECT_EQ(doc->GetLastOperationSerial(), 0);
  // The serial was given out when the operation was made, so the global counter keeps it, while
  // the document, which dropped the empty operation, still reports 0.
  EXPECT_EQ(LastOperationSerial(), serial);
  EXPECT_EQ(doc->Modified, 0);

  auto ins = std::make_unique<TInsDelOperation>(*doc, 0);
  ins->Stream.AppendByte('z');
  ins->Redo();
  doc->AddSubOperation(std::move(ins));  // no operation open: the change stays, not undoable
  EXPECT_EQ(Text(*doc), "z");
  EXPECT_FALSE(doc->CanUndo());
}

TEST(Undo, ModifiedFollowsTheSavedMarker) {
  GroupUndoSetting group(false);
  auto doc = NewDoc();
  Type(*doc, 'a');
  EXPECT_EQ(doc->Modified, 1);
  // The marker takes the index of the last operation in effect, here 0. Undo moves the index to
  // -1, away from the marker, and the document counts as modified; redo brings it back to 0 and
  // the document counts as saved.
  doc->SavedMarker = doc->UndoIndex;  // saved, with undo kept after saving
  doc->SetModified(false);
  doc->Undo(true);
  EXPECT_EQ(doc->Modified, 1);
  doc->Redo();
  EXPECT_EQ(doc->Modified, 0);
  // A commit after an undo cuts the tail the marker points into.
  doc->Undo(true);
  Type(*doc, 'b');
  // The new operation takes the place of the one cut off, at index 0. A marker left at 0 would
  // pass off the text "b" as the saved "a".
  EXPECT_EQ(doc->SavedMarker, NotSet);
  EXPECT_EQ(doc->UndoHistory.size(), 1u);
  doc->Undo(true);
  // The text is empty as it was at the start, but the saved state was the "a" that can no longer
  // be reached, so the document stays modified.
  EXPECT_EQ(doc->Modified, 1);
}

TEST(Undo, ClearHistoriesShiftMarkers) {
  GroupUndoSetting group(false);
  auto doc = NewDoc();
  for (char c : std::string("abcdef")) Type(*doc, c);
  doc->Undo(true);  // UndoIndex 4, one redoable
  doc->SavedMarker = 4;
  doc->BackupMarker = 5;
  // Operations 0 to 4 are dropped and the undone one moves from index 5 to 0. BackupMarker moves
  // with it to 0, while SavedMarker pointed to a dropped operation and is unset.
  doc->ClearUndoHistory();
  EXPECT_EQ(doc->UndoIndex, -1);
  EXPECT_EQ(doc->SavedMarker, NotSet);
  EXPECT_EQ(doc->BackupMarker, 0);
  EXPECT_EQ(doc->UndoHistory.size(), 1u);
  EXPECT_NE(doc->GetRedoSerial(), 0);
  // This drops the last remaining entry, the one BackupMarker pointed to, so that marker is unset
  // too.
  doc->ClearRedoHistory();
  EXPECT_TRUE(doc->UndoHistory.empty());
  EXPECT_EQ(doc->BackupMarker, NotSet);
  EXPECT_EQ(doc->GetRedoSerial(), 0);
}

TEST(Undo, UndoRestoresTheCaretBefore) {
  GroupUndoSetting group(false);
  auto doc = NewDoc();
  Type(*doc, 'a');
  Type(*doc, 'b');
  EXPECT_EQ(doc->Caret.Offset, 2);
  doc->Undo(true);
  EXPECT_EQ(doc->Caret.Offset, 1);
  doc->Redo();
  EXPECT_EQ(doc->Caret.Offset, 2);
}

// Keeps the text of each progress display that is started, so the size of the list is the number
// of displays.
struct ProgressRecorder : IOperationServices {
  std::vector<std::string> Texts;
  void BeginProgress(const AnsiString& text, std::int32_t) override { Texts.push_back(text); }
};

TEST(Undo, LargeOperationsShowProgress) {
  ProgressRecorder recorder;
  platform::TScopedService scoped(OperationServicesSlot, recorder);
  // The two counts lie on either side of the limit: 49 sub-operations are undone without a display
  // and 50 start one, so both runs together leave a single text.
  for (int subs : {49, 50}) {
    auto doc = NewDoc();
    auto operation = std::make_unique<TOperation>(*doc, 15);
    doc->BeginOperation(operation.get());
    for (int i = 0; i < subs; ++i) {
      auto ins = std::make_unique<TInsDelOperation>(*doc, 0);
      // Each "x" goes in behind the ones already there, so the sub-operations depend on each other
      // and have to be undone from the last.
      ins->StartOffset = i;
      ins->Stream.AppendByte('x');
      ins->Redo();
      doc->AddSubOperation(std::move(ins));
    }
    doc->EndOperation();
    doc->CommitOperation(std::move(operation));
    doc->Undo(true);
    EXPECT_EQ(Text(*doc), "");
  }
  ASSERT_EQ(recorder.Texts.size(), 1u);
  EXPECT_EQ(recorder.Texts[0], "Undoing text input ...");
}

TEST(Undo, LinkedOperationsInTwoDocumentsUndoAndRedoTogether) {
  GroupUndoSetting group(false);
  auto source = NewDoc();
  auto target = NewDoc();
  for (char c : std::string("move")) Type(*source, c);
  // The typing is cleared away so that the deletion becomes operation 0, and the source's
  // UndoIndex can only be -1 or 0 below.
  source->ClearUndoHistory();
  // The drag: the deletion in the source, the drop in the target, linked.
  auto deletion = std::make_unique<TOperation>(*source, 21);
  source->BeginOperation(deletion.get());
  auto del = std::make_unique<TInsDelOperation>(*source, 1);
  del->EndOffset = 4;
  del->Redo();
  source->AddSubOperation(std::move(del));
  source->EndOperation();
  // The plain pointer is taken before the commit empties the unique_ptr. Moving the owner leaves
  // the operation itself where it is, so the pointer can still be used for the link.
  TOperation* sourceOp = deletion.get();
  source->CommitOperation(std::move(deletion));
  Type(*target, 'm');
  TOperation* targetOp = target->HistoryOperation(0);
  TOperation::Link(*sourceOp, *targetOp);
  targetOp->ActivateAfterUndo = source.get();
  sourceOp->ActivateAfterRedo = target.get();
  EXPECT_EQ(Text(*source), "");

  // Only the target is told to undo. The link carries the step over to the source, whose text and
  // index change without a call of its own.
  target->Undo(true);
  EXPECT_EQ(Text(*target), "");
  EXPECT_EQ(Text(*source), "move");
  EXPECT_EQ(source->UndoIndex, -1);
  target->Redo();
  EXPECT_EQ(Text(*source), "");
  EXPECT_EQ(source->UndoIndex, 0);
  // Freeing one side clears the other's link.
  target->ClearUndoHistory();
  EXPECT_EQ(sourceOp->Linked, nullptr);
  // With the link cleared the source's deletion is an ordinary operation again and is undone
  // alone.
  source->Undo(true);
  EXPECT_EQ(Text(*source), "move");
}

TEST(PostActionsStack, PushAndPopRestoreBothRecords) {
  auto doc = NewDoc();
  doc->PostActions.ReformatFromPar = 3;
  doc->PendingPostActions.ReformatAll = 1;
  doc->PushPostActions();
  doc->PushPostActions();
  // Both records are emptied between the pushes and the pops, so the values read at the end can
  // only have come from the stack.
  doc->PostActions.Reset();
  doc->PendingPostActions.Reset();
  doc->PopPostActions();
  doc->PopPostActions();
  EXPECT_EQ(doc->PostActions.ReformatFromPar, 3);
  EXPECT_EQ(doc->PendingPostActions.ReformatAll, 1);
  EXPECT_TRUE(doc->PostActionStack.empty());
}

TEST(PostActionsMerge, StoriesAndEarlierSelectionForceAFullReformat) {
  auto doc = NewDoc();
  doc->AppendNewPar(stMain);
  doc->AppendNewPar(stFootnotes);
  // The operation lives on the stack and is never committed. The document holds a pointer to it
  // from BeginOperation on, so EndOperation has to come before the test ends.
  TOperation operation(*doc, 0);
  doc->BeginOperation(&operation);
  doc->PendingPostActions.ReformatFromPar = 1;
  doc->MergePostActions();
  EXPECT_EQ(doc->PostActions.ReformatFromPar, 1);
  // Paragraph 0 lies before the 1 merged so far. The start moves there, so that one reformat
  // covers both.
  doc->PendingPostActions.ReformatFromPar = 0;
  doc->MergePostActions();
  EXPECT_EQ(doc->PostActions.ReformatFromPar, 0);
  // Paragraph 2 is the footnote, since paragraphs 0 and 1 are the main text. One starting
  // paragraph cannot stand for two stories, so the start is unset and everything is reformatted.
  doc->PendingPostActions.ReformatFromPar = 2;  // another story
  doc->MergePostActions();
  EXPECT_EQ(doc->PostActions.ReformatAll, 1);
  EXPECT_EQ(doc->PostActions.ReformatFromPar, NotSet);
  doc->EndOperation();
  // While an unrecorded step is open nothing is merged.
  doc->PostActions.Reset();
  doc->BeginOperation(nullptr);
  doc->PendingPostActions.ReformatFromPar = 1;
  doc->MergePostActions();
  EXPECT_EQ(doc->PostActions.ReformatFromPar, NotSet);
  doc->EndOperation();
}

}  // namespace

namespace {

// Typed characters are kept as records once the next operation comes in; reached again, each
// is the operation it was, and undo and redo treat the run as before.
TEST(Undo, TypedCharactersKeptAsRecordsComeBackAsTheyWere) {
  GroupUndoSetting group(true);
  auto doc = NewDoc();
  for (char c : std::string("ab")) Type(*doc, c);
  // One with a selection before it is kept whole.
  doc->Selection.SetSingleRange(0, 0, 0, 1);
  Type(*doc, 'c');
  // The selection is cleared so that the operation for "d" starts from a bare caret again.
  doc->Selection.Clear();
  Type(*doc, 'd');
  ASSERT_EQ(doc->UndoHistory.size(), 4u);
  const std::int32_t lastSerial = doc->GetLastOperationSerial();
  TOperation* first = doc->HistoryOperation(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->UndoName, 15);
  EXPECT_EQ(first->TypedChar, 1);
  EXPECT_EQ(first->CaretBefore.Offset, 0);
  EXPECT_EQ(first->CaretAfter.Offset, 1);
  EXPECT_TRUE(first->SelectionBefore.IsCaretOnly());
  ASSERT_EQ(first->SubOperations.size(), 1u);
  const auto& ins = static_cast<const TInsDelOperation&>(*first->SubOperations.front());
  EXPECT_EQ(ins.ContentPresent, 1);
  EXPECT_EQ(ins.EndOffset, 1);
  // The four serials follow one another, so the second operation is two below the last. An entry
  // brought back from its record must keep its old serial and not draw a new one.
  EXPECT_EQ(doc->HistoryOperation(1)->Serial + 2, lastSerial);
  EXPECT_FALSE(doc->HistoryOperation(2)->SelectionBefore.IsCaretOnly());

  // The serial is copied while the operation is at hand, because undone characters go back to
  // records.
  const std::int32_t firstSerial = first->Serial;
  doc->Undo(true);  // the four are one typing run
  EXPECT_EQ(Text(*doc), "");
  EXPECT_EQ(doc->UndoIndex, -1);
  // With the whole run undone, the oldest operation is the next to redo. The last serial is
  // unaffected, since undoing makes no new operation.
  EXPECT_EQ(doc->GetRedoSerial(), firstSerial);
  EXPECT_EQ(doc->GetLastOperationSerial(), lastSerial);
  doc->Redo();
  EXPECT_EQ(Text(*doc), "abcd");
  doc->UndoAll();
  EXPECT_EQ(Text(*doc), "");
  doc->RedoAll();
  EXPECT_EQ(Text(*doc), "abcd");
}

// Undone typed characters go back to records too; reached again, each is the undone operation
// it was (its text waiting in the stream), and redo and undo give the same bytes each time.
TEST(Undo, UndoneTypingKeptAsRecordsRedoesAsBefore) {
  GroupUndoSetting group(true);
  auto doc = NewDoc();
  Type(*doc, "longer!");  // more than a record holds: kept whole
  for (char c : std::string("abc")) Type(*doc, c);
  // The raw content is compared and not the plain text, so a stray tag left by undo or redo would
  // be noticed too.
  const std::string typed = testsupport::Bytes(doc->Par(0)->Content);
  doc->Undo(true);  // one typing run
  EXPECT_EQ(Text(*doc), "");
  EXPECT_EQ(doc->UndoIndex, -1);
  const std::string empty = testsupport::Bytes(doc->Par(0)->Content);
  const char* const streams[] = {"longer!", "a", "b", "c"};
  for (std::size_t i = 0; i < 4; ++i) {
    TOperation* op = doc->HistoryOperation(static_cast<std::int32_t>(i));
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->TypedChar, 1) << i;
    ASSERT_EQ(op->SubOperations.size(), 1u);
    const auto& ins = static_cast<const TInsDelOperation&>(*op->SubOperations.front());
    EXPECT_EQ(ins.ContentPresent, 0) << i;
    EXPECT_EQ(testsupport::Bytes(ins.Stream), streams[i]) << i;
  }
  // The second round starts from entries that have already been redone and undone once. The caret
  // is at 10 after each redo: seven characters of "longer!" and three of "abc".
  for (int round = 0; round < 2; ++round) {
    doc->RedoAll();
    EXPECT_EQ(testsupport::Bytes(doc->Par(0)->Content), typed) << round;
    EXPECT_EQ(doc->Caret.Offset, 10) << round;
    doc->UndoAll();
    EXPECT_EQ(testsupport::Bytes(doc->Par(0)->Content), empty) << round;
    EXPECT_EQ(doc->Caret.Offset, 0) << round;
  }
  // Typing anew drops the undone records.
  Type(*doc, 'z');
  // The four undone entries are cut off by the new one, so a single operation is left.
  EXPECT_EQ(doc->UndoHistory.size(), 1u);
  doc->Undo(true);
  doc->Redo();
  EXPECT_EQ(Text(*doc), "z");
}

}  // namespace
