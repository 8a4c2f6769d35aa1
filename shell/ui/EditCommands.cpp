// The Edit commands (3000-5999 without the Insert commands, which are in InsertCommands.cpp):
// deleting, the clipboard, selecting, undo and redo, the paragraph operations and the text
// conversions.
#include <algorithm>

#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "document/Editing.h"
#include "document/Fragment.h"
#include "document/LayoutServices.h"
#include "document/Operation.h"
#include "document/Paragraph.h"
#include "document/Section.h"
#include "document/Statistics.h"
#include "foundation/CharClasses.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/StrUtils.h"
#include "platform/Sound.h"
#include "docmanager/ClipboardManager.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/CommandServices.h"
#include "shell/ui/CommandBodies.h"
#include "shell/ui/EditCommands.h"
#include "shell/ui/MainForm.h"

namespace {

// Delete flag words.
constexpr std::uint16_t dfSmartSpacing = 0x20;
// These bits are combined into one word. Deleting the next word with WiseCutPaste on, for example,
// gives 0x20 | 0x80 = 0xA0.
constexpr std::uint16_t dfNotWordChars = 0x40;
constexpr std::uint16_t dfForward = 0x80;
constexpr std::uint16_t dfBackward = 0x200;

// The largest 32-bit value, passed as the line hint wherever a command looks up the line of an
// offset.
constexpr std::int32_t kLastLineHint = 0x7fffffff;
constexpr std::int32_t kClipboardWaitMs = 10000;

// Undo names.
constexpr std::uint8_t unJoinParagraphs = 25;
constexpr std::uint8_t unSplitParagraphs = 26;
constexpr std::uint8_t unSortParagraphs = 27;
constexpr std::uint8_t unMoveParagraphs = 61;
constexpr std::uint8_t unPasteAllFormatting = 14;

const char kNoteEndMessage[] =
    "Sorry, but deleting the last paragraph mark of a footnote/endnote is not allowed.\r"
    "To remove a whole footnote/endnote, you must delete the corresponding footnote/endnote reference "
    "mark in the document main text. The note itself will be removed automatically.";
const char kNotesMessage[] = "Sorry, but this action is not possible in footnotes/endnotes.";

// Gives 0 for a missing paragraph or an offset outside the text, so callers need no bounds check
// of their own. Since 0 is below 32, IsWordChar then treats the position as not being part of a
// word.
unsigned char CharAt(TDoc& doc, const TDocPosition& p) {
  TPar* par = doc.Par(p.Par);
  if (par == nullptr || p.Offset < 0 || p.Offset >= par->CharCount()) return 0;
  return par->PlainText.Data()[p.Offset];
}

// A character outside the word separators (control codes included) is a word character.
bool IsWordChar(unsigned char c) { return c >= 32 && !IsWordSeparator(c); }

// The position of a command: the start of the single selected range, else the caret.
TDocPosition CommandPosition(const TDoc& doc) {
  return doc.HasSingleRangeSelection() ? doc.Selection.First().Start : doc.Caret;
}

// The operation gets either a fragment together with its outer bounds, or a null fragment and just
// the two positions. The fragment is only borrowed, so it must outlive this call.
void RunDelete(TDoc& doc, const TCompoundFragment* selection, const TDocPosition& start, const TDocPosition& end,
               std::uint16_t flags) {
  TDeleteParams params;
  params.Fragment = selection;
  params.Start = start;
  params.End = end;
  params.Flags = flags;
  doc.ExecuteOperation(ocDelete, &params);
}

// The last recorded operation after a single-character deletion: part of a deletion run,
// ending a word at a space or page break, a word character above 32.
void MarkDeletionRun(TDoc& doc, std::int32_t serialBefore, unsigned char c) {
  // An unchanged serial means the deletion recorded nothing. Without this test the marks would
  // land on whatever older operation stands at UndoIndex.
  if (doc.GetLastOperationSerial() == serialBefore) return;
  TOperation* op = doc.HistoryOperation(doc.UndoIndex);
  if (op == nullptr) return;
  op->TypingGroup = 1;
  // A deleted "a" gives TypedBlank 0 and TypedChar 1, and a space gives 1 and 0. The 0 that
  // Backspace passes when it joins two paragraphs leaves both at 0.
  op->TypedBlank = (c == ' ' || c == 12) ? 1 : 0;
  op->TypedChar = c > 32 ? 1 : 0;
}

}  // namespace

namespace editcommands {

// No range or a single range passes, so a caller that needs a selection must test for it
// separately. Several ranges pass when they are contiguous; callers then run JoinAdjacentRanges so
// that First() covers the whole selection.
bool MultiSelectionCheck(TDoc& doc, const char* operationName) {
  if (doc.Selection.Count() < 2 || doc.IsSelectionContiguous()) return true;
  ShowInformation(FormatMessageText(
      "Currently, a number of non-contiguous fragments are selected in this document. The \"%s\" operation "
      "cannot be applied to such a multiple selection.\r\rPlease, select a single fragment and try again.",
      {operationName}));
  return false;
}

bool WiseCutPaste() {
  const TOptions* o = Options();
  return o == nullptr || o->Edit.WiseCutPaste;
}

void LinkToPrevious(TDoc& doc) {
  // Works on the operation at UndoIndex, so call it straight after the operation was recorded and
  // before anything else moves the index. With no operation there, nothing happens.
  if (TOperation* op = doc.HistoryOperation(doc.UndoIndex)) op->UndoWithPrevious = 1;
}

// The old language is saved in the initializer list, before the body overwrites it. The flag is
// pushed rather than set, so its earlier state comes back with the matching pop.
TInsertionLanguage::TInsertionLanguage(TDoc& doc, std::int32_t language) : doc_(doc), saved_(doc.CommandLanguage) {
  doc_.CommandLanguage = language;
  doc_.PushFlagOn(dsCommandLanguage);
}

TInsertionLanguage::~TInsertionLanguage() {
  // PopFlag names no flag and undoes the latest push. Flags pushed during the guard's life must
  // therefore be popped before it ends, and guards must be nested.
  doc_.PopFlag();
  doc_.CommandLanguage = saved_;
}

}  // namespace editcommands

using editcommands::WiseCutPaste;

// ---------------------------------------------------------------------------------------------
// Deleting

bool IsWordCharSelection(TDoc& doc) {
  bool result = false;
  for (std::int32_t i = doc.Selection.Count(); i-- > 0;) {
    const TDocRange& r = *doc.Selection.GetRange(i);
    // Ranges that cross a paragraph boundary are passed over and do not affect the answer. A
    // selection made up of such ranges alone, or an empty one, gives false.
    if (r.Start.Par != r.End.Par) continue;
    for (TDocPosition p = r.Start; p.Offset < r.End.Offset; ++p.Offset)
      if (!IsWordChar(CharAt(doc, p))) return result;
    result = true;
  }
  return result;
}

void DeleteSelection(TDoc& doc, TCommandManager& manager) {
  // The refusal comes before any flag or text is touched, so the document and its selection stay
  // as they were.
  if (doc.SelectionIncludesNoteEndMark()) {
    ShowInformation(kNoteEndMessage);
    return;
  }
  IClipboardServices& clipboard = ClipboardServices();
  TDocRange main;
  doc.GetMainTextRange(main);
  // Only a selection of exactly the main text in this particular document goes through the
  // emptying command; a partial selection there is deleted like any other. The mute ends with its
  // block, so the command's own sound is suppressed while the delete sound at the end is still
  // heard.
  if (&doc == clipboard.ClippyBankDoc() && doc.HasSingleRangeSelection() && RangesEqual(doc.Selection.First(), main)) {
    TMutedSounds muted;
    manager.Execute(cmEmptyZivireReza);
  } else {
    std::uint16_t flags = dfForward;
    // The bit is added only when the option is on and the selection holds more than plain word
    // characters. With the option off, the flag word is just dfForward.
    if (WiseCutPaste() && !IsWordCharSelection(doc)) flags |= dfNotWordChars;
    TDocRange story;
    doc.GetCaretStoryRange(story);
    const bool wholeStory = doc.Selection.Count() == 1 && RangesEqual(doc.Selection.First(), story);
    // The operation receives a pointer to this copy, so the ranges it reads stay fixed even if
    // doc.Selection changes while the text is being removed.
    const TCompoundFragment selection = doc.Selection;
    // The flag holds just for this one deletion: it is raised when the single range equals the
    // caret's whole story and dropped right after the operation. A new early return between the
    // two would leave it set.
    if (wholeStory) doc.SetFlag(dsStoryWasEmpty, true);
    RunDelete(doc, &selection, selection.First().Start, selection.Last().End, flags);
    doc.SetFlag(dsStoryWasEmpty, false);
  }
  platform::PlaySoundEvent(seDelete);
}

void ShowNoteEndMessage() { ShowInformation(kNoteEndMessage); }

namespace {

void DeleteForward(TDoc& doc, TCommandManager& manager) {
  if (doc.HasSelection()) return DeleteSelection(doc, manager);
  const TDocPosition caret = doc.Caret;
  // With no selection, the character at the caret may be the final mark of a note, which must
  // stay. This is tested before any flag is set.
  if (doc.IsAtNoteTextEnd(TDocRange{caret, caret})) {
    ShowInformation(kNoteEndMessage);
    return;
  }
  TPar* par = doc.Par(caret.Par);
  // At or past the last character there is nothing to delete, so the command ends without a sound.
  if (par == nullptr || caret.Offset >= par->CharCount()) return;
  const unsigned char c = CharAt(doc, caret);
  const bool wordChar = IsWordChar(c);
  if (wordChar) doc.SetFlag(dsWordCharDeleted, true);
  TDocRange story;
  doc.GetCaretStoryRange(story);
  // A story of one paragraph whose end offset is 1 holds a single character, so this deletion
  // empties it. A range from {7, 0} to {7, 1} qualifies, while one ending at {7, 2} does not.
  if (story.End.Par == story.Start.Par && story.End.Offset == 1) doc.SetFlag(dsStoryWasEmpty, true);
  // The serial is read before the deletion so that MarkDeletionRun can tell whether an operation
  // was recorded. The character c was also read beforehand, because it is gone afterwards.
  const std::int32_t serial = doc.GetLastOperationSerial();
  RunDelete(doc, nullptr, caret, TDocPosition{caret.Par, caret.Offset + 1}, dfForward);
  doc.SetFlag(dsStoryWasEmpty, false);
  MarkDeletionRun(doc, serial, c);
  doc.SetFlag(dsWordCharDeleted, false);
  platform::PlaySoundEvent(seDelete);
}

void DeleteBackward(TDoc& doc, TCommandManager& manager) {
  if (doc.HasSelection()) return DeleteSelection(doc, manager);
  const TDocPosition caret = doc.Caret;
  TDocRange story;
  doc.GetCaretStoryRange(story);
  // At the very start of the story there is nothing before the caret. Without this stop, the
  // branch below would reach into the paragraph that precedes the story.
  if (caret.Offset == 0 && caret.Par <= story.Start.Par) return;
  TDocRange range;
  unsigned char c = 0;
  if (caret.Offset > 0) {
    range = {TDocPosition{caret.Par, caret.Offset - 1}, caret};
    c = CharAt(doc, range.Start);
    doc.SetFlag(dsSingleTypingStep, true);
  } else {
    // At offset 0 the range runs from the last character of the previous paragraph to the caret,
    // which joins the two paragraphs. If the caret is at {5, 0} and paragraph 4 has 6 characters,
    // the range is {4, 5} to {5, 0}. The character c stays 0, so the deletion counts neither as a
    // blank nor as a typed character.
    TPar* previous = doc.Par(caret.Par - 1);
    if (previous == nullptr) return;
    range = {TDocPosition{caret.Par - 1, std::max(0, previous->CharCount() - 1)}, caret};
  }
  if (doc.RangeIncludesNoteEndMark(range)) {
    ShowInformation(kNoteEndMessage);
    // The flag may already have been raised above for a deletion inside the paragraph, so this way
    // out has to drop it too.
    doc.SetFlag(dsSingleTypingStep, false);
    return;
  }
  const bool wordChar = caret.Offset > 0 && IsWordChar(c);
  if (wordChar) doc.SetFlag(dsWordCharDeleted, true);
  doc.SetFlag(dsKeepSelCharFormat, true);
  const std::int32_t serial = doc.GetLastOperationSerial();
  RunDelete(doc, nullptr, range.Start, range.End, dfBackward);
  MarkDeletionRun(doc, serial, c);
  doc.SetFlag(dsWordCharDeleted, false);
  doc.SetFlag(dsSingleTypingStep, false);
  platform::PlaySoundEvent(seDelete);
}

void DeleteWord(TDoc& doc, bool next) {
  // With a single selected range, the word is sought from the start of that range. The selection
  // itself is dropped, not deleted.
  const TDocPosition from = CommandPosition(doc);
  TDocPosition to = from;
  if (next)
    doc.GetNextWordStart(from, to);
  else
    doc.GetPrevWordStart(from, to);
  // No movement means there is no further word in that direction, and the selection is kept.
  if (SamePosition(to, from)) return;
  // For the previous word the target lies before the starting point, so the two are put in order
  // here. The code below can then rely on Start coming before End.
  TDocRange range = PositionBefore(to, from) ? TDocRange{to, from} : TDocRange{from, to};
  if (doc.RangeIncludesNoteEndMark(range)) {
    ShowInformation(kNoteEndMessage);
    return;
  }
  // Cleared only after the note check, so a refused deletion leaves the selection in place.
  doc.ClearSelection(0);
  std::uint16_t flags = WiseCutPaste() ? dfSmartSpacing : 0;
  if (next) flags |= dfForward;
  RunDelete(doc, nullptr, range.Start, range.End, flags);
  platform::PlaySoundEvent(seDelete);
}

void DeleteByLine(TDoc& doc, TCommandId command) {
  const TDocPosition position = CommandPosition(doc);
  TPar* par = doc.Par(position.Par);
  if (par == nullptr) return;
  const TLine* line = par->Line(par->LineOfOffset(position.Offset, kLastLineHint, false));
  if (line == nullptr) return;
  // The position was taken from the selection above, so the selection can be dropped now. From
  // here on it stays cleared even when nothing is deleted.
  doc.ClearSelection(0);
  const TDocPosition lineStart{position.Par, line->FirstChar};
  // The end is exclusive: a line starting at 20 with 15 characters gives 20 to 35, closing mark or
  // break included. Deleting the current line uses this full range.
  TDocPosition lineEnd{position.Par, line->FirstChar + line->CharCount};
  TDocRange range;
  if (command == cmDeleteCurrentLine) {
    range = {lineStart, lineEnd};
  } else if (command == cmDeleteToBeginningOfLine) {
    range = {lineStart, position};
  } else {
    // The paragraph end mark and a closing break stay.
    if (line->Index == par->LineCount() - 1 || line->EndsWithBreak()) --lineEnd.Offset;
    range = {position, lineEnd};
  }
  // An empty range ends the command silently, for example deleting to the beginning with the caret
  // already at the line start, or to the end with the caret just before the paragraph mark.
  if (!PositionBefore(range.Start, range.End)) return;
  if (doc.RangeIncludesNoteEndMark(range)) {
    ShowInformation(kNoteEndMessage);
    return;
  }
  RunDelete(doc, nullptr, range.Start, range.End, dfForward | (WiseCutPaste() ? dfSmartSpacing : 0));
  if (command != cmDeleteToEndOfLine) doc.SetCaret(doc.Caret.Par, doc.Caret.Offset, kLastLineHint, 0);
  platform::PlaySoundEvent(seDelete);
}

// ---------------------------------------------------------------------------------------------
// The clipboard commands (the clipboard manager through its services)

// Copies the selection; false (after the error message) when the copy did not reach the
// clipboard.
bool CopyToClipboard(TDoc& doc, TCommandManager& manager) {
  IClipboardServices& clipboard = ClipboardServices();
  bool copied = false;
  try {
    copied = clipboard.CopySelection(doc, kClipboardWaitMs);
  } catch (const EServiceNotSetUp&) {
    // A service that was never set up is passed on to the caller rather than shown as a copy
    // error. This handler must stay ahead of the std::exception one, because the first matching
    // handler is taken.
    throw;
  } catch (const std::exception&) {
    copied = false;
  }
  // The copy sound is left out while the clippy bank collects.
  if (copied && !clipboard.ClippyBankCollects()) platform::PlaySoundEvent(seCopy);
  if (!copied) ShowError(CopyErrorText);
  // The HTML request is good for one copy. It is cleared here after success and after an ordinary
  // failure alike, so that the next plain copy does not inherit it.
  manager.Flags &= ~cfCopyAsHtml;
  ShellServices().UpdateUI();
  return copied;
}

void RunClipboardCommand(TDoc& doc, TCommandId command, TCommandManager& manager) {
  switch (command) {
    case cmCopy: CopyToClipboard(doc, manager); break;
    case cmCopyAsHTML:
      // The flag has to be set before the call, since CopyToClipboard clears it once the attempt
      // is over.
      manager.Flags |= cfCopyAsHtml;
      CopyToClipboard(doc, manager);
      break;
    case cmPaste: ClipboardServices().PasteClipboard(doc, false); break;
    case cmPasteAsEnvironment: ClipboardServices().PasteClipboard(doc, true); break;
    case cmCut:
      // The selection is deleted only once it has reached the clipboard.
      if (!CopyToClipboard(doc, manager)) return;
      DeleteSelection(doc, manager);
      // DeleteSelection can refuse because of a note's final mark, and the selection then remains.
      // The cut sound is played only when the selection is gone.
      if (!doc.HasSelection()) platform::PlaySoundEvent(seCut);
      break;
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// Selecting

void SelectRange(TDoc& doc, const TDocRange& r) {
  doc.SetSelection(r.Start.Par, r.Start.Offset, r.End.Par, r.End.Offset, 0);
  doc.PutCaretAtSelectionStart();
}

void SelectCurrentUnit(TDoc& doc, TCommandId command) {
  const TDocPosition position = CommandPosition(doc);
  TPar* par = doc.Par(position.Par);
  if (par == nullptr) return;
  TDocRange r{position, position};
  switch (command) {
    case cmSelectCurrentWord: {
      TDocPosition at = position;
      // A caret behind the last character is moved onto it, so in a paragraph of 6 characters
      // offset 6 becomes 5. An empty paragraph keeps offset 0.
      if (at.Offset > 0 && at.Offset >= par->CharCount()) --at.Offset;
      TDocSpan word;
      doc.GetWordAt(at, word);
      // A second try, one character further back, for when the lookup gave an empty word lying
      // behind the paragraph's text.
      if (word.Length == 0 && word.Start.Offset >= par->CharCount() && word.Start.Offset > 0) {
        --at.Offset;
        doc.GetWordAt(at, word);
      }
      // The span holds a start and a length, while a range needs an exclusive end: start 8 with
      // length 5 gives 8 to 13.
      r = {word.Start, TDocPosition{word.Start.Par, word.Start.Offset + word.Length}};
      break;
    }
    case cmSelectCurrentLine: {
      const TLine* line = par->Line(par->LineOfOffset(position.Offset, kLastLineHint, false));
      if (line == nullptr) return;
      r = {TDocPosition{position.Par, line->FirstChar}, TDocPosition{position.Par, line->FirstChar + line->CharCount}};
      break;
    }
    case cmSelectCurrentSentence: doc.GetSentenceAt(position, r); break;
    case cmSelectCurrentParagraph: r = {TDocPosition{position.Par, 0}, TDocPosition{position.Par, par->CharCount()}}; break;
    case cmSelectCurrentSection: {
      TSection* section = doc.SectionOf(position.Par);
      if (section == nullptr) return;
      TPar* last = doc.Par(section->LastPar);
      if (last == nullptr) return;
      // LastPar is included, so the range ends behind the last character of that paragraph.
      r = {TDocPosition{section->FirstPar, 0}, TDocPosition{section->LastPar, last->CharCount()}};
      break;
    }
    default: return;
  }
  SelectRange(doc, r);
}

// ---------------------------------------------------------------------------------------------
// Paragraph operations and conversions

bool NotInNotes(TDoc& doc) {
  // Any selection counts here, even one of several ranges, and its first range decides.
  // CommandPosition, by contrast, falls back to the caret unless there is a single range.
  const TDocPosition p = doc.HasSelection() ? doc.Selection.First().Start : doc.Caret;
  // Stories 1 and 2 are the ones refused with the footnote/endnote message; every other story
  // passes.
  const int story = doc.StoryOf(p.Par);
  if (story != 1 && story != 2) return true;
  ShowInformation(kNotesMessage);
  return false;
}

void RunParagraphOperation(TDoc& doc, TCommandId command) {
  using editcommands::MultiSelectionCheck;
  switch (command) {
    case cmJoinParagraphs: {
      if (!MultiSelectionCheck(doc, UndoNameText(unJoinParagraphs))) return;
      // The ranges must be joined before First() is read. Touching ranges over paragraphs 3 to 4
      // and 5 to 6 become one, giving First 3 and Last 6; unjoined, paragraphs 5 and 6 would be
      // missed.
      doc.JoinAdjacentRanges(doc.Selection);
      TJoinParagraphsParams params;
      params.First = doc.Selection.First().Start.Par;
      params.Last = doc.Selection.First().End.Par;
      doc.ExecuteOperation(ocJoinParagraphs, &params);
      break;
    }
    case cmSplitParagraphs: {
      if (!MultiSelectionCheck(doc, UndoNameText(unSplitParagraphs))) return;
      doc.JoinAdjacentRanges(doc.Selection);
      // The paragraph numbers are read from a separate fragment, which this case owns and which is
      // freed when the case ends.
      const std::unique_ptr<TCompoundFragment> copy = doc.CreateSelectionFragment();
      TSplitParagraphsParams params;
      params.First = copy->First().Start.Par;
      params.Last = copy->First().End.Par;
      doc.ExecuteOperation(ocSplitParagraphs, &params);
      break;
    }
    case cmSortParagraphsAscending:
    case cmSortParagraphsDescending: {
      if (!MultiSelectionCheck(doc, UndoNameText(unSortParagraphs))) return;
      if (doc.HasSelection() && !NotInNotes(doc)) return;
      doc.JoinAdjacentRanges(doc.Selection);
      TSortParagraphsParams params;
      params.First = doc.Selection.First().Start.Par;
      params.Last = doc.Selection.First().End.Par;
      params.Descending = command == cmSortParagraphsDescending ? 1 : 0;
      doc.ExecuteOperation(ocSortParagraphs, &params);
      break;
    }
    case cmMoveParagraphsUp:
    case cmMoveParagraphsDown: {
      // The checks run from left to right and stop at the first refusal, so at most one message
      // appears.
      if (!MultiSelectionCheck(doc, UndoNameText(unMoveParagraphs)) || !NotInNotes(doc)) return;
      doc.JoinAdjacentRanges(doc.Selection);
      TMoveParagraphsParams params;
      // Only the direction is passed, -1 for up and 1 for down. The paragraphs to move are not
      // named in the parameters.
      params.Direction = command == cmMoveParagraphsUp ? -1 : 1;
      doc.ExecuteOperation(ocMoveParagraphs, &params);
      break;
    }
    default: break;
  }
}

// The kind selects the conversion; RunEditCommand passes 1 to 5 for the case commands. The
// fragment points at the live selection rather than at a copy of it.
void ConvertText(TDoc& doc, std::uint8_t kind) {
  TConvertTextParams params;
  params.Fragment = &doc.Selection;
  params.Kind = kind;
  params.Flags = 2;
  doc.ExecuteOperation(ocConvertText, &params);
}

// A copy of the selection right after it. A selection that ends at the very end of its story
// first gets a paragraph mark to put the copy after; mark and copy undo as one step.
void DuplicateSelection(TDoc& doc, TCommandManager& manager) {
  constexpr std::uint8_t unDuplicate = 24;
  if (!doc.HasSelection()) {
    ShowInformation(FormatMessageText("The \"%s\" operation can only be applied to a selection of text.\r"
                                      "Make a selection and try again.",
                                      {UndoNameText(unDuplicate)}));
    return;
  }
  if (!editcommands::MultiSelectionCheck(doc, UndoNameText(unDuplicate))) return;
  if (doc.SelectionIncludesNoteEndMark()) {
    ShowInformation("Sorry, but this action is not possible when the selection includes the last paragraph mark of a "
                    "footnote/endnote.");
    return;
  }
  doc.JoinAdjacentRanges(doc.Selection);
  std::uint16_t flags = 2;
  // Smart spacing is asked for only when the selection consists of whole words, so duplicating
  // part of a word does not request it.
  if (WiseCutPaste() && doc.HasSingleRangeSelection() && doc.IsWholeWordFragment(doc.Selection)) flags |= dfSmartSpacing;
  const TDocPosition start = doc.Selection.First().Start;
  TDocPosition end = doc.Selection.First().End;
  // The target: the end itself, or the start of the next paragraph after a whole paragraph.
  TPar* endPar = doc.Par(end.Par);
  TDocPosition target = end;
  // If paragraph 4 has 10 characters and the selection ends at {4, 10}, the target becomes {5, 0}.
  // An end at {4, 7} stays the target itself.
  if (endPar != nullptr && end.Offset >= endPar->CharCount()) target = {end.Par + 1, 0};
  TDocRange story;
  doc.GetCaretStoryRange(story);
  // Here the target would lie in a paragraph that the story does not have yet, so one is made
  // first by inserting a paragraph mark.
  const bool atStoryEnd = end.Par == story.End.Par && endPar != nullptr && end.Offset >= endPar->CharCount();
  // Comparing UndoIndex with this value later shows whether the inserted mark was recorded as an
  // operation.
  const std::int32_t undoBefore = doc.UndoIndex;
  if (atStoryEnd) {
    doc.PlaceCaret(end, 4);
    manager.Execute(cmInsertParagraphEndMark);
    if (doc.UndoIndex > undoBefore) {
      if (TOperation* mark = doc.HistoryOperation(doc.UndoIndex)) {
        // The mark's operation takes the name of the duplication and the original selection, since
        // undoing the pair ends with this operation.
        mark->UndoName = unDuplicate;
        mark->SelectionBefore.SetSingleRange(start.Par, start.Offset, end.Par, end.Offset);
      }
    }
    // The copy leaves out the old closing mark. With a selection from {4, 2} to {4, 10} at the end
    // of the story, the source becomes {4, 2} to {4, 9}, while the target remains {5, 0} in the
    // new paragraph.
    --end.Offset;
  }
  const std::int32_t undoMark = doc.UndoIndex;
  TDuplicateParams params;
  params.Start = start;
  params.End = end;
  params.Drop = target;
  params.Flags = flags;
  {
    // The flag is confined to this block, so it is back to its former state before the undo steps
    // are linked below.
    TFlagScope typing(doc, dsCountsAsTyping, true);
    doc.ExecuteOperation(ocDuplicate, &params);
  }
  // Linking needs both operations to be on record: undoMark > undoBefore proves the mark, and a
  // further increase proves the copy. Otherwise the link would tie the last operation to an
  // unrelated earlier one.
  if (atStoryEnd && doc.UndoIndex > undoMark && undoMark > undoBefore) {
    editcommands::LinkToPrevious(doc);
    // The selection is widened to run from the original start to one character past the end of the
    // copy.
    doc.SetSelection(start.Par, start.Offset, doc.Selection.Last().End.Par, doc.Selection.Last().End.Offset + 1, 0);
  }
}

void PasteAllFormatting(TDoc& doc, TCommandManager& manager) {
  const std::int32_t before = doc.GetLastOperationSerial();
  const std::int32_t undoBefore = doc.UndoIndex;
  manager.Execute(cmPasteParagraphFormat);
  manager.Execute(cmPasteFontFormat);
  // If neither command recorded anything, the operation at UndoIndex is an older one and must not
  // be renamed.
  if (doc.GetLastOperationSerial() == before) return;
  const std::int32_t recorded = doc.UndoIndex - undoBefore;
  if (TOperation* last = doc.HistoryOperation(doc.UndoIndex)) last->UndoName = unPasteAllFormatting;
  // Two new operations, say UndoIndex going from 7 to 9, are linked and both renamed, so they undo
  // as one step. If just one of the two commands recorded something, the renaming above is enough.
  if (recorded == 2) {
    editcommands::LinkToPrevious(doc);
    if (TOperation* first = doc.HistoryOperation(doc.UndoIndex - 1)) first->UndoName = unPasteAllFormatting;
  }
}

}  // namespace

void TProgramCommandBodies::RunEditCommand(TCommandId command, TCommandManager& manager) {
  TDoc* doc = manager.GetTargetDoc();
  if (doc != nullptr) AddEditingTime(*doc);
  // Commands that need no document.
  switch (command) {
    case cmToggleInsertOverwrite:
      // The mode belongs to the main form, not to a document, so this command works with no
      // document open. Without a form only the sound is played.
      if (TMainForm* form = GetMainForm()) {
        form->OverwriteMode = form->OverwriteMode != 0 ? 0 : 1;
        form->UpdateUI();
      }
      platform::PlaySoundEvent(seOverwrite);
      return;
    default: break;
  }
  // These handlers are tried in turn and get the document pointer even when it is null; the first
  // one that returns true ends the command. They must stay ahead of the null check below, because
  // some of their commands run without a document.
  if (RunClipCommand(command, doc, manager)) return;
  if (RunBrowseCommand(command, doc, manager) || RunBookmarkCommand(command, doc, manager)) return;
  if (RunMoreEditCommand(command, doc, manager)) return;
  if (doc == nullptr) return;
  switch (command) {
    case cmDelete: DeleteForward(*doc, manager); break;
    case cmDeleteBackspace: DeleteBackward(*doc, manager); break;
    case cmDeletePreviousWord:
    case cmDeleteNextWord: DeleteWord(*doc, command == cmDeleteNextWord); break;
    case cmDeleteCurrentLine:
    case cmDeleteToBeginningOfLine:
    case cmDeleteToEndOfLine: DeleteByLine(*doc, command); break;
    case cmCopy:
    case cmCopyAsHTML:
    case cmPaste:
    case cmPasteAsEnvironment:
    case cmCut: RunClipboardCommand(*doc, command, manager); break;
    case cmDuplicateSelection: DuplicateSelection(*doc, manager); break;
    case cmPasteSpecial: EditDialogServicesSlot.Get().PasteSpecial(*doc); break;
    case cmFind:
    case cmReplace:
    case cmFindNext:
    case cmReplaceNext:
    case cmRedoLastFindReplaceOperation:
    case cmReplaceAll:
    case cmRepeatAction4: RunFindCommand(command); break;
    case cmGoTo: EditDialogServicesSlot.Get().ShowGoTo(*doc); break;
    case cmCopyAllFormatting:
      // Both halves run as ordinary commands through the manager, in the same paragraph-then-font
      // order that PasteAllFormatting uses.
      manager.Execute(cmCopyParagraphFormat);
      manager.Execute(cmCopyFontFormat);
      break;
    case cmPasteAllFormatting: PasteAllFormatting(*doc, manager); break;
    case cmSelectAll: doc->SelectAll(); break;
    case cmSelectCurrentWord:
    case cmSelectCurrentLine:
    case cmSelectCurrentSentence:
    case cmSelectCurrentParagraph:
    case cmSelectCurrentSection: SelectCurrentUnit(*doc, command); break;
    case cmUndo:
      doc->Undo(true);
      platform::PlaySoundEvent(seUndo);
      break;
    case cmRedo:
      doc->Redo();
      platform::PlaySoundEvent(seRedo);
      break;
    case cmUndoAll:
      doc->UndoAll();
      platform::PlaySoundEvent(seUndo);
      break;
    case cmRedoAll:
      doc->RedoAll();
      platform::PlaySoundEvent(seRedo);
      break;
    case cmJoinParagraphs:
    case cmSplitParagraphs:
    case cmSortParagraphsAscending:
    case cmSortParagraphsDescending:
    case cmMoveParagraphsUp:
    case cmMoveParagraphsDown: RunParagraphOperation(*doc, command); break;
    case cmUppercase: ConvertText(*doc, 1); break;
    case cmLowercase: ConvertText(*doc, 2); break;
    case cmInvertCapitals: ConvertText(*doc, 3); break;
    case cmChangeTextCaseSentences: ConvertText(*doc, 4); break;
    case cmChangeTextCaseHeadings: ConvertText(*doc, 5); break;
    // Whatever no case above claims is handed on as an Insert command, so a new edit command needs
    // its own case here or in one of the earlier handlers.
    default: RunInsertCommand(command, *doc, manager); break;
  }
}
