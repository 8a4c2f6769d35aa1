/*
 * Keeps the undo history of a document: operations gather sub-operations while a change runs, are
 * committed to the history, and are later played backwards or forwards. UndoIndex names the last
 * entry that is in effect (-1 for none), so the entries behind it are the ones that can be redone,
 * and a commit drops those first. Each step leaves its selection, caret and reformatting needs in
 * PendingPostActions; MergePostActions folds them into PostActions, and ApplyPostActions is called
 * once at the end of a walk. Simple typing is kept in the history as small records, which At turns
 * back into operations when a step needs them. The saved, safe-copy and backup markers are
 * positions in the same history and must be corrected whenever entries go.
 */
#include "document/Operation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <typeinfo>

#include "document/Dispatcher.h"
#include "document/OperationBodies.h"
#include "document/PostActions.h"
#include "document/ShellServices.h"
#include "foundation/Options.h"
#include "foundation/StrUtils.h"

namespace {

// Raised only by the constructor that opens a new operation, so serials start at 1 and 0 can stand
// for "no operation" in the serial queries below.
std::int32_t SerialCounter = 0;

// Grouping counts as on while there is no options object.
bool GroupUndoOn() {
  const TOptions* o = Options();
  return o == nullptr || o->Edit.GroupUndo;
}

// Frees the history entries [from, to), last first.
void FreeHistoryRange(TDoc& doc, std::size_t from, std::size_t to) { doc.UndoHistory.Erase(from, to); }

// The cleared selection: one empty range with every field 0, no block.
bool IsClearedFragment(const TCompoundFragment& f) {
  if (f.Count() != 1 || f.BlockSelection != 0) return false;
  const TDocRange& r = f.First();
  const TDocPosition zero{};
  return std::memcmp(&r.Start, &zero, sizeof zero) == 0 && std::memcmp(&r.End, &zero, sizeof zero) == 0;
}

// Compares where the two operations left the caret: offsets 5 and 6 of one paragraph are adjacent,
// as are equal offsets, while 5 and 7 or two different paragraphs are not.
bool CaretsAdjacent(const TOperation& a, const TOperation& b) {
  return a.CaretAfter.Par == b.CaretAfter.Par && std::abs(a.CaretAfter.Offset - b.CaretAfter.Offset) <= 1;
}

// Declared early because Run needs it; the definition stands at the end of the file.
AnsiString ProgressText(const char* pattern, std::uint8_t undoName);

}  // namespace

std::int32_t LastOperationSerial() { return SerialCounter; }

// ---------------------------------------------------------------------------------------------
// TOperation

TOperation::TOperation(TDoc& doc, std::uint8_t undoName, std::int32_t serial)
    : Serial(serial), Doc(&doc), UndoName(undoName) {}

// Takes the selection and caret as they are now, so the operation has to be created before its
// first change; otherwise undo would return to a half-changed state.
TOperation::TOperation(TDoc& doc, std::uint8_t undoName)
    : Serial(++SerialCounter), Doc(&doc), UndoName(undoName), SelectionBefore(doc.Selection),
      CaretBefore(doc.Caret) {
  // An edited header or footer also has its field texts kept, because Run puts them back before it
  // replays the sub-operations.
  if (doc.EditedHeaderFooter != nullptr) {
    HeaderFooterBefore = doc.EditedHeaderFooter;
    FieldTextsBefore = std::make_unique<TWideStringList>();
    OperationServices().CollectFieldTexts(doc, HeaderFooterBefore, *FieldTextsBefore);
  }
}

// The partner's pointer is cleared too, so that it does not dangle when one document's history
// drops its half of a linked pair. The sub-operations are freed last first.
TOperation::~TOperation() {
  if (Linked != nullptr) {
    Linked->Linked = nullptr;
    Linked = nullptr;
  }
  while (!SubOperations.empty()) SubOperations.pop_back();
}

void TOperation::Link(TOperation& a, TOperation& b) {
  a.Linked = &b;
  b.Linked = &a;
}

// To be called when the changes are done. If no header or footer is being edited, the "after"
// texts stay null and an undo has nothing to restore at its start.
void TOperation::CaptureHeaderFooterAfter() {
  if (Doc->EditedHeaderFooter == nullptr) return;
  HeaderFooterAfter = Doc->EditedHeaderFooter;
  FieldTextsAfter = std::make_unique<TWideStringList>();
  OperationServices().CollectFieldTexts(*Doc, HeaderFooterAfter, *FieldTextsAfter);
}

// Null texts mean that none were captured and nothing happens. The caret is put back afterwards,
// so restoring the texts never moves it.
void TOperation::RestoreFieldTexts(const std::unique_ptr<TWideStringList>& texts, TField* container) {
  if (texts == nullptr) return;
  TDoc& doc = *Doc;
  const TDocPosition caret = doc.Caret;
  OperationServices().RestoreFieldTexts(doc, container, *texts);
  doc.Caret = caret;
}

// One routine serves both directions. It changes the text and merges the post actions but does not
// apply them; that is left to the caller, which may run several operations first.
void TOperation::Run(bool undo) {
  TDoc& doc = *Doc;
  const TCompoundFragment selection(doc.Selection);
  // A step begins by restoring the field texts of the state it starts from: those captured after
  // the operation for an undo, those captured before it for a redo.
  RestoreFieldTexts(undo ? FieldTextsAfter : FieldTextsBefore, undo ? HeaderFooterAfter : HeaderFooterBefore);

  const bool progress = IsLarge() && !OperationServices().MainWindowShowsProgress();
  if (progress)
    OperationServices().BeginProgress(ProgressText(undo ? "Undoing %s ..." : "Redoing %s ...", UndoName),
                                      static_cast<std::int32_t>(SubOperations.size()));
  const std::size_t n = SubOperations.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Undo takes the sub-operations in reverse, since each one expects the text as it stood right
    // after it: with three of them the order is 2, 1, 0, and for redo 0, 1, 2.
    TSubOperation& sub = *SubOperations[undo ? n - 1 - i : i];
    const TDocPosition caret = doc.Caret;
    const bool outside = doc.StoryOf(caret.Par) != stHeadersFooters;
    if (undo)
      sub.Undo();
    else
      sub.Redo();
    // A sub-operation that changes header or footer text may carry the caret there. A caret that
    // was outside returns to its earlier position; one that was already inside is left alone.
    if (outside && doc.StoryOf(doc.Caret.Par) == stHeadersFooters) doc.Caret = caret;
    if (progress) OperationServices().StepProgress();
  }
  if (progress) OperationServices().EndProgress();

  TPostActions& pending = doc.PendingPostActions;
  // Looks at the selection held before the step. If it ended in paragraph 4 and reformatting would
  // start only at 7, or only lines are to be repainted, everything is reformatted so that the
  // paragraphs of the old selection are covered as well.
  if (undo && !selection.IsCaretOnly()) {
    const std::int32_t lastEnd = selection.Last().End.Par;
    if ((pending.ReformatFromPar != NotSet && pending.ReformatFromPar > lastEnd) ||
        (pending.ReformatFromPar == NotSet && doc.RepaintLines.Size() > 0))
      pending.ReformatAll = 1;
  }
  // These replace whatever selection and caret the sub-operations left pending, so the step ends
  // exactly where the operation began or ended.
  pending.Selection.Assign(undo ? SelectionBefore : SelectionAfter);
  pending.Caret = undo ? CaretBefore : CaretAfter;
  doc.MergePostActions();

  // A linked operation in another document follows along. The flag is set on that document while
  // it steps, so when the partner's own Run gets here it returns instead of stepping this document
  // again.
  if (Linked == nullptr || doc.Flag(dsLinkedStepRunning)) return;
  TDoc& other = *Linked->Doc;
  if (undo) {
    // The partner is undone only if it is the next entry the other document would undo. If later
    // work lies on top of it, the other document stays as it is.
    if (other.UndoIndex >= 0 && other.HistoryOperation(other.UndoIndex) == Linked) {
      other.SetFlag(dsLinkedStepRunning, true);
      other.Undo(true);
      other.SetFlag(dsLinkedStepRunning, false);
      OperationServices().ActivateDocumentLater(ActivateAfterUndo);
    }
  } else if (other.HistoryOperation(other.UndoIndex + 1) == Linked) {
    other.SetFlag(dsLinkedStepRunning, true);
    other.Redo();
    other.SetFlag(dsLinkedStepRunning, false);
    OperationServices().ActivateDocumentLater(ActivateAfterRedo);
  }
}

void TOperation::Undo() { Run(true); }

// Takes back an operation that is not going into the history, consuming its sub-operations from
// the last to the first, so it cannot be redone. Selection and caret are also set directly, as no
// post actions are applied here.
void TOperation::Revert() {
  TDoc& doc = *Doc;
  while (!SubOperations.empty()) {
    SubOperations.back()->Undo();
    SubOperations.pop_back();
  }
  doc.PendingPostActions.Selection.Assign(SelectionBefore);
  doc.PendingPostActions.Caret = CaretBefore;
  doc.MergePostActions();
  doc.Selection.Assign(SelectionBefore);
  doc.Caret = CaretBefore;
}

void TOperation::Redo() { Run(false); }

// ---------------------------------------------------------------------------------------------
// Opening, filling and committing

void TDoc::BeginOperation(TOperation* operation) {
  // Operations nest, and the pointer is not owned. A null operation may be pushed too: until it is
  // ended, sub-operations are discarded and MergePostActions does nothing.
  OperationNesting.push_back(operation);
  CurrentOperation = operation;
}

void TDoc::AddSubOperation(std::unique_ptr<TSubOperation> subOperation) {
  if (subOperation == nullptr) return;
  if (CurrentOperation == nullptr) return;  // freed here: the change stays, it cannot be undone
  // Ownership passes to the innermost open operation; the order of arrival is the order of redo.
  CurrentOperation->SubOperations.push_back(std::move(subOperation));
}

void TDoc::EndOperation() {
  QV_ASSERT(!OperationNesting.empty());
  if (!OperationNesting.empty()) OperationNesting.pop_back();
  // The enclosing operation becomes current again and receives the sub-operations that follow.
  CurrentOperation = OperationNesting.empty() ? nullptr : OperationNesting.back();
}

// Call it after the changes and after the post actions are applied, because the document's present
// selection and caret are stored as the state a redo returns to. An empty operation is freed
// without marking the document modified or touching the redo entries.
void TDoc::CommitOperation(std::unique_ptr<TOperation> operation) {
  if (operation == nullptr || operation->IsEmpty()) return;
  SetModified(true);
  operation->SelectionAfter.Assign(Selection);
  operation->CaretAfter = Caret;
  operation->ScrollToCaret = Flag(dsNoCaretScroll) ? 0 : 1;
  // A marker past UndoIndex names a state in the redo entries that are about to go. With UndoIndex
  // 3, a marker at 5 is unset, while one at 3 still names a state that undo can reach.
  for (std::int32_t* marker : {&SavedMarker, &SafeCopyMarker, &BackupMarker})
    if (*marker != NotSet && *marker > UndoIndex) *marker = NotSet;
  // Dropping the redo entries first makes the new operation land at UndoIndex + 1, which is what
  // the increment below relies on.
  FreeHistoryRange(*this, static_cast<std::size_t>(UndoIndex + 1), UndoHistory.size());
  // The operation before is complete now (its typing flags are set after its commit).
  if (!UndoHistory.empty()) UndoHistory.Compact(UndoHistory.size() - 1);
  // From here on the history owns the operation.
  UndoHistory.Push(operation.release());
  ++UndoIndex;
  SetFlag(dsSafeCopyStale, true);
  SetFlag(dsCaretUnplaced, false);
  ShellServices().RequestUIUpdate();
}

// Makes the operation current at once, so sub-operations added from now on belong to it until
// Close or the destructor.
TRecordedOperation::TRecordedOperation(TDoc& doc, std::uint8_t undoName)
    : doc_(doc), operation_(std::make_unique<TOperation>(doc, undoName)) {
  doc_.BeginOperation(operation_.get());
}

// Does its work only if Close was not called, for example when an exception leaves the block: the
// changes recorded so far are then taken back.
TRecordedOperation::~TRecordedOperation() {
  if (operation_ == nullptr) return;
  // Ended before the revert, so the operation is no longer the target of AddSubOperation while its
  // list is being emptied.
  doc_.EndOperation();
  // The failure that left the block is the one its caller learns of.
  try {
    operation_->Revert();
  } catch (...) {
  }
}

// Hands the operation to the caller and leaves the member null, which keeps the destructor from
// reverting it. A second call returns nullptr.
std::unique_ptr<TOperation> TRecordedOperation::Close() {
  if (operation_ == nullptr) return nullptr;
  doc_.EndOperation();
  return std::move(operation_);
}

// Runs the changes, places the selection and caret, applies the post actions and commits, in that
// order, as the commit reads the final caret from the document. An exception from the changes
// reverts them.
bool RunRecordedOperation(TDoc& doc, std::uint8_t undoName, const std::function<void()>& changes,
                          const std::function<void(TPostActions&)>& place, bool scroll) {
  TDocChangeScope change(doc);
  // Declared after the change scope and therefore destroyed before it, so a revert still runs
  // inside that scope.
  TRecordedOperation recorded(doc, undoName);
  changes();
  std::unique_ptr<TOperation> operation = recorded.Close();
  // Returns false if nothing was recorded or the document is hidden. In the hidden case the
  // changes remain, but their operation is freed here and they cannot be undone.
  if (operation->IsEmpty() || doc.Flag(dsHidden)) return false;
  place(doc.PendingPostActions);
  doc.MergePostActions();
  if (scroll) {
    doc.ApplyPostActions();
  } else {
    TFlagScope noScroll(doc, dsNoCaretScroll, true);
    doc.ApplyPostActions();
  }
  doc.CommitOperation(std::move(operation));
  return true;
}

// May rebuild the operation from its typing record. The pointer belongs to the history and holds
// only until that entry is compacted or erased.
TOperation* TDoc::HistoryOperation(std::int32_t index) const {
  if (index < 0 || index >= static_cast<std::int32_t>(UndoHistory.size())) return nullptr;
  return UndoHistory.At(static_cast<std::size_t>(index));
}

// Reads the last entry of the history even if it has been undone, and does so without rebuilding
// an operation from its record.
std::int32_t TDoc::GetLastOperationSerial() const {
  return UndoHistory.empty() ? 0 : UndoHistory.SerialAt(UndoHistory.size() - 1);
}

// The serial of the entry the next redo would take, or 0 if there is none.
std::int32_t TDoc::GetRedoSerial() const {
  const std::int32_t next = UndoIndex + 1;
  if (next < 0 || next >= static_cast<std::int32_t>(UndoHistory.size())) return 0;
  return UndoHistory.SerialAt(static_cast<std::size_t>(next));
}

// ---------------------------------------------------------------------------------------------
// The history's records of typed characters

void TUndoHistory::Push(TOperation* operation) {
  TEntry entry;
  entry.Operation = operation;
  entries_.push_back(entry);
}

// The range is half open and clamped to the size, and an empty one is ignored, so callers may pass
// (size, size) when there is nothing to redo.
void TUndoHistory::Erase(std::size_t from, std::size_t to) {
  to = std::min(to, entries_.size());
  if (from >= to) return;
  // Counts down with the test before the body: for 3 to 5 it deletes entry 4, then 3.
  for (std::size_t i = to; i-- > from;) {
    delete entries_[i].Operation;
    entries_[i].Operation = nullptr;
  }
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(from), entries_.begin() + static_cast<std::ptrdiff_t>(to));
}

std::int32_t TUndoHistory::SerialAt(std::size_t index) const {
  const TEntry& e = entries_[index];
  return e.Operation != nullptr ? e.Operation->Serial : e.Record.Serial;
}

namespace {

// The fields a typing record shares with its operation and the operation's insertion, copied
// one way or the other (to the record when it is kept, back when the operation is built).
template <typename Op, typename Ins, typename Record>
void CopyTypingFields(Op& op, Ins& ins, Record& record, bool toRecord) {
  // One list of fields serves both directions, so a field added below is kept and restored alike.
  auto copy = [toRecord](auto& field, auto& kept) {
    if (toRecord)
      kept = field;
    else
      field = kept;
  };
  copy(op.TypedChar, record.TypedChar);
  copy(op.TypedBlank, record.TypedBlank);
  copy(op.TypingGroup, record.TypingGroup);
  copy(op.UndoWithPrevious, record.UndoWithPrevious);
  copy(op.ScrollToCaret, record.ScrollToCaret);
  copy(op.CaretBefore, record.CaretBefore);
  copy(op.CaretAfter, record.CaretAfter);
  copy(ins.Story, record.Story);
  copy(ins.OwnsObjects, record.OwnsObjects);
  copy(ins.KeptMarks, record.KeptMarks);
  copy(ins.StartPar, record.StartPar);
  copy(ins.StartOffset, record.StartOffset);
  copy(ins.EndOffset, record.EndOffset);
  copy(ins.CharCount, record.CharCount);
}

}  // namespace

namespace {

// The insertion of an operation that a record can stand for: one sub-operation, no field
// texts, header or footer, link, activation or selection; nullptr for any other.
TInsDelOperation* CompactableInsertion(TOperation* op) {
  // A record has no room for any of these, so an operation that has one must stay whole. A null
  // operation means the entry is already a record.
  if (op == nullptr || op->SubOperations.size() != 1 || op->FieldTextsBefore != nullptr ||
      op->FieldTextsAfter != nullptr || op->HeaderFooterBefore != nullptr || op->HeaderFooterAfter != nullptr ||
      op->Linked != nullptr || op->ActivateAfterUndo != nullptr || op->ActivateAfterRedo != nullptr ||
      !IsClearedFragment(op->SelectionBefore) || !IsClearedFragment(op->SelectionAfter))
    return nullptr;
  TSubOperation& sub = *op->SubOperations.front();
  // The exact type is required: a class derived from it could hold state that the record would
  // lose.
  if (typeid(sub) != typeid(TInsDelOperation)) return nullptr;
  return &static_cast<TInsDelOperation&>(sub);
}

}  // namespace

// For an entry that is in effect. Its text is in the document, so positions and counts are enough.
// The operation is deleted, so no pointer to it may be used afterwards; Undo and Redo therefore
// compact only the entry before the one they still look at.
void TUndoHistory::Compact(std::size_t index) {
  TEntry& e = entries_[index];
  TOperation* op = e.Operation;
  TInsDelOperation* ins = CompactableInsertion(op);
  if (ins == nullptr || !ins->IsPlainInsertion()) return;
  e.Record.Serial = op->Serial;
  e.Record.UndoName = op->UndoName;
  e.Record.Undone = 0;
  e.Record.UndoneSize = 0;
  CopyTypingFields(*op, *ins, e.Record, true);
  delete e.Operation;
  e.Operation = nullptr;
}

// For an entry that has been undone. Its text is no longer in the document but in the insertion's
// stream, so the bytes must fit into the record; an empty or larger stream leaves the operation
// whole.
void TUndoHistory::CompactUndone(std::size_t index) {
  if (index >= entries_.size()) return;
  TEntry& e = entries_[index];
  TOperation* op = e.Operation;
  TInsDelOperation* ins = CompactableInsertion(op);
  if (ins == nullptr || !ins->IsUndonePlainInsertion() || ins->Stream.Size() <= 0 ||
      ins->Stream.Size() > static_cast<std::int32_t>(sizeof(e.Record.UndoneBytes)))
    return;
  e.Record.Serial = op->Serial;
  e.Record.UndoName = op->UndoName;
  e.Record.Undone = 1;
  e.Record.UndoneSize = static_cast<std::uint8_t>(ins->Stream.Size());
  std::memcpy(e.Record.UndoneBytes, ins->Stream.Data(), static_cast<std::size_t>(ins->Stream.Size()));
  CopyTypingFields(*op, *ins, e.Record, true);
  delete e.Operation;
  e.Operation = nullptr;
}

// Although const, it fills the entry: the rebuilt operation stays there, and later calls return
// the same one until it is compacted again. It is built with its old serial, so neither the
// counter nor the document's current selection enters into it.
TOperation* TUndoHistory::At(std::size_t index) const {
  TEntry& e = entries_[index];
  if (e.Operation != nullptr) return e.Operation;
  auto op = std::unique_ptr<TOperation>(new TOperation(*doc_, e.Record.UndoName, e.Record.Serial));
  auto ins = std::make_unique<TInsDelOperation>(*doc_, e.Record.Undone != 0 ? 0 : 1);
  CopyTypingFields(*op, *ins, e.Record, false);
  // The record holds a single paragraph number, so the insertion ends in the paragraph where it
  // starts and contains no breaks.
  ins->EndPar = ins->StartPar;
  ins->BreakCount = 0;
  if (e.Record.Undone != 0) ins->Stream.AssignBlock(e.Record.UndoneBytes, e.Record.UndoneSize);
  op->SubOperations.push_back(std::move(ins));
  e.Operation = op.release();
  return e.Operation;
}

// ---------------------------------------------------------------------------------------------
// Undo and redo

namespace {

// Flags and state after a walk over the history.
void FinishStep(TDoc& doc, bool setModified, bool updateUI) {
  // Returning to the saved state clears the modified flag: with SavedMarker 2, UndoIndex 2 gives
  // false, while 1 and 3 give true.
  if (setModified) doc.SetModified(doc.UndoIndex != doc.SavedMarker);
  if (updateUI && !doc.Flag(dsLinkedStepRunning)) ShellServices().UpdateUI();
  doc.SetFlag(dsSafeCopyStale, doc.UndoIndex != doc.SafeCopyMarker);
  doc.SetFlag(dsCaretUnplaced, false);
  OperationServices().RestartBackgroundSpellcheck(doc);
}

// The last operation of the walk decides whether the view follows the caret. With none, as in an
// empty history, the post actions are applied without changing the flag.
void ApplyWithScrollRule(TDoc& doc, const TOperation* last) {
  const bool noScroll = last != nullptr && last->ScrollToCaret != 1;
  if (noScroll) doc.PushFlagOn(dsNoCaretScroll);
  doc.ApplyPostActions();
  if (noScroll) doc.PopFlag();
}

}  // namespace

// Undoes one operation and those that belong with it. With reformat false the post actions are
// left unapplied, and neither the modified flag nor the user interface is updated.
void TDoc::Undo(bool reformat) {
  TDocChangeScope change(*this);
  SetFlag(dsUndoRunning, true);
  SetFlag(dsUndoRedoRunning, true);
  std::int32_t undone = 0;
  std::int32_t blanks = 0;
  TOperation* last = nullptr;
  bool lastTyped = false;
  while (UndoIndex >= 0) {
    // The operation is undone while UndoIndex still names it, and the index drops only afterwards.
    TOperation* o = HistoryOperation(UndoIndex);
    o->Undo();
    --UndoIndex;
    // The operation undone before this one goes back to its record; this one is still looked at.
    if (last != nullptr) UndoHistory.CompactUndone(static_cast<std::size_t>(UndoIndex + 2));
    ++undone;
    if (o->TypedBlank != 0) ++blanks;
    last = o;
    lastTyped = o->TypedChar != 0 || o->TypedBlank != 0;
    if (UndoIndex < 0) break;
    const TOperation* p = HistoryOperation(UndoIndex);
    bool more = false;
    if (GroupUndoOn() && p->TypingGroup == o->TypingGroup && CaretsAdjacent(*p, *o)) {
      // Characters join characters, and one blank may join at either end of the run. After typing
      // "ab cd" in one group, the first undo takes "d", "c" and the blank, then stops because the
      // blank was not the first step; the next takes "ab". After "ab " a single undo takes the
      // blank and the word.
      more = (p->TypedChar != 0 && o->TypedChar != 0) ||
             (p->TypedChar != 0 && o->TypedBlank != 0 && undone == 1 && blanks == 1) ||
             (p->TypedBlank != 0 && o->TypedChar != 0 && blanks == 0);
    }
    // UndoWithPrevious ties an operation to the one before it whatever the typing rules or the
    // grouping option say.
    if (!more && o->UndoWithPrevious == 0) break;
  }
  // Set only for the time the post actions are applied, and only if the step was one typed
  // character or blank.
  if (undone == 1 && lastTyped) SetFlag(dsSingleTypingStep, true);
  if (reformat) ApplyWithScrollRule(*this, last);
  SetFlag(dsUndoRunning, false);
  SetFlag(dsUndoRedoRunning, false);
  SetFlag(dsSingleTypingStep, false);
  FinishStep(*this, reformat, reformat);
}

// The mirror of Undo, with the limits on blanks turned round. After "ab cd" is fully undone, the
// first redo brings "ab " and the second "cd"; starting from "ab", one redo brings the blank
// together with "cd".
void TDoc::Redo() {
  TDocChangeScope change(*this);
  SetFlag(dsUndoRedoRunning, true);
  std::int32_t redone = 0;
  std::int32_t blanks = 0;
  TOperation* last = nullptr;
  bool lastTyped = false;
  while (CanRedo()) {
    TOperation* o = HistoryOperation(UndoIndex + 1);
    o->Redo();
    ++UndoIndex;
    // As in Undo: the operation redone before this one goes back to its record.
    if (last != nullptr) UndoHistory.Compact(static_cast<std::size_t>(UndoIndex - 1));
    ++redone;
    if (o->TypedBlank != 0) ++blanks;
    last = o;
    lastTyped = o->TypedChar != 0 || o->TypedBlank != 0;
    const TOperation* n = HistoryOperation(UndoIndex + 1);
    if (n == nullptr) break;
    bool more = false;
    if (GroupUndoOn() && o->TypingGroup == n->TypingGroup && CaretsAdjacent(*o, *n)) {
      more = (o->TypedChar != 0 && n->TypedChar != 0) ||
             (o->TypedChar != 0 && n->TypedBlank != 0 && blanks == 0) ||
             (o->TypedBlank != 0 && n->TypedChar != 0 && redone == 1 && blanks == 1);
    }
    // Here the next operation's flag counts, since the tie is stored in the later of the two.
    if (!more && n->UndoWithPrevious == 0) break;
  }
  if (redone == 1 && lastTyped) SetFlag(dsSingleTypingStep, true);
  ApplyWithScrollRule(*this, last);
  SetFlag(dsUndoRedoRunning, false);
  SetFlag(dsSingleTypingStep, false);
  FinishStep(*this, true, true);
}

// Ignores typing groups and applies the merged post actions once at the end, so the text is not
// formatted after each operation.
void TDoc::UndoAll() {
  TDocChangeScope change(*this);
  SetFlag(dsUndoRunning, true);
  SetFlag(dsUndoRedoRunning, true);
  TOperation* last = nullptr;
  for (; UndoIndex >= 0; --UndoIndex) {
    last = HistoryOperation(UndoIndex);
    last->Undo();
  }
  UndoIndex = -1;
  ApplyWithScrollRule(*this, last);
  SetFlag(dsUndoRunning, false);
  SetFlag(dsUndoRedoRunning, false);
  FinishStep(*this, true, true);
}

void TDoc::RedoAll() {
  TDocChangeScope change(*this);
  SetFlag(dsUndoRedoRunning, true);
  TOperation* last = nullptr;
  while (CanRedo()) {
    last = HistoryOperation(UndoIndex + 1);
    last->Redo();
    ++UndoIndex;
  }
  ApplyWithScrollRule(*this, last);
  SetFlag(dsUndoRedoRunning, false);
  FinishStep(*this, true, true);
}

// Frees the entries in effect and keeps those that can be redone, which move to the front of the
// history.
void TDoc::ClearUndoHistory() {
  for (std::int32_t* marker : {&SavedMarker, &SafeCopyMarker, &BackupMarker}) {
    // Markers move along with the surviving entries: with UndoIndex 3, entry 4 becomes 0 and a
    // marker at 5 becomes 5 - 3 - 1 = 1. Markers up to UndoIndex lose their entry and are unset.
    if (*marker == NotSet) continue;
    *marker = *marker > UndoIndex ? *marker - UndoIndex - 1 : NotSet;
  }
  FreeHistoryRange(*this, 0, static_cast<std::size_t>(UndoIndex + 1));
  UndoIndex = -1;
  ShellServices().RequestUIUpdate();
}

// Unsets the markers by the same rule as a commit, before their entries are freed.
void TDoc::ClearRedoHistory() {
  for (std::int32_t* marker : {&SavedMarker, &SafeCopyMarker, &BackupMarker})
    if (*marker != NotSet && *marker > UndoIndex) *marker = NotSet;
  FreeHistoryRange(*this, static_cast<std::size_t>(UndoIndex + 1), UndoHistory.size());
  ShellServices().RequestUIUpdate();
}

// ---------------------------------------------------------------------------------------------
// Post actions

void TDoc::MergePostActions() {
  // True while a null operation is innermost; the pending actions are then left unmerged.
  if (CurrentOperation == nullptr && !OperationNesting.empty()) return;
  TPostActions& a = PostActions;
  const TPostActions& p = PendingPostActions;
  // One start paragraph cannot stand for places in two different stories, so that case becomes a
  // full reformat, as does a full request from either side.
  bool all = a.ReformatAll != 0 || p.ReformatAll != 0;
  if (!all && a.ReformatFromPar != NotSet && p.ReformatFromPar != NotSet &&
      StoryOf(a.ReformatFromPar) != StoryOf(p.ReformatFromPar))
    all = true;
  if (all) {
    a.ReformatAll = 1;
    a.ReformatFromPar = NotSet;
  } else if (p.ReformatFromPar != NotSet) {
    // The earlier start wins because it covers the later one, and its page comes with it so that
    // the two stay a pair.
    if (a.ReformatFromPar == NotSet || p.ReformatFromPar < a.ReformatFromPar) {
      a.ReformatFromPar = p.ReformatFromPar;
      a.ReformatFromPage = p.ReformatFromPage;
    }
    // For a start in a header or footer, the page is moved back to the first one that shows the
    // container: page 4 merged with first page 2 gives 2. Everything is reformatted, but the start
    // paragraph is kept.
    if (StoryOf(a.ReformatFromPar) == stHeadersFooters) {
      TDocPosition at;
      MakePosition(a.ReformatFromPar, 0, at);
      if (TField* container = OperationServices().FindFieldAt(*this, at, nullptr, 255, fkHeaderFooter)) {
        const std::int32_t page = OperationServices().FirstPageOfHeaderFooter(*this, container);
        if (page != NotSet) a.ReformatFromPage = a.ReformatFromPage == NotSet ? page : std::min(a.ReformatFromPage, page);
      }
      a.ReformatAll = 1;
    }
  }
  // Unlike the reformatting needs, selection and caret are not combined: the latest merge replaces
  // them.
  a.Selection.Assign(p.Selection);
  a.Caret = p.Caret;
  // A selection that begins above the start, say in paragraph 3 with reformatting from 5, would
  // not be covered, so everything is reformatted.
  if (a.ReformatFromPar != NotSet && !a.Selection.IsCaretOnly() && a.Selection.First().Start.Par < a.ReformatFromPar) {
    a.ReformatAll = 1;
    a.ReformatFromPar = NotSet;
  }
}

// Saves copies of both sets of actions and leaves the current ones unchanged. Each push adds a
// pair, PostActions below PendingPostActions, and needs a matching PopPostActions.
void TDoc::PushPostActions() {
  for (int i = 0; i < 2; ++i) {
    std::unique_ptr<TPostActions> copy;
    const std::size_t spare = PostActionStack.size() + static_cast<std::size_t>(i);
    if (spare < 2 && SparePostActions[spare] != nullptr)
      copy = std::move(SparePostActions[spare]);
    else
      copy = std::make_unique<TPostActions>();
    copy->Assign(i == 0 ? PostActions : PendingPostActions);
    PostActionStack.push_back(std::move(copy));
  }
}

// Takes the pair off in reverse order and overwrites both current sets, discarding what was
// gathered since the push. Without a full pair on the stack it does nothing.
void TDoc::PopPostActions() {
  if (PostActionStack.size() < 2) return;
  std::unique_ptr<TPostActions> pending = std::move(PostActionStack.back());
  PostActionStack.pop_back();
  std::unique_ptr<TPostActions> actions = std::move(PostActionStack.back());
  PostActionStack.pop_back();
  PendingPostActions.Assign(*pending);
  PostActions.Assign(*actions);
  // The first pair goes back to the spare places; later pairs are freed here.
  if (PostActionStack.empty()) {
    SparePostActions[0] = std::move(actions);
    SparePostActions[1] = std::move(pending);
  }
}

namespace {

AnsiString ProgressText(const char* pattern, std::uint8_t undoName) {
  return FormatMessageText(pattern, {UndoNameText(undoName)});
}

}  // namespace
