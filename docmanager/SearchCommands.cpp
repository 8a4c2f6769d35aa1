/*
 * Runs the find, replace, find-all and replace-all commands on a document by driving the search
 * engine and showing its matches as selections. A command translates the search text, lets
 * BeginSearch settle the scope and area, and then passes one start position after another to an
 * engine. When a pass finds nothing more, AskContinueSearch may widen the scope or wrap around,
 * and the loop starts again from the other end. The document itself holds the shared state
 * (FindInSelection, FindFragment, SelectionIsMatch), so it carries over from one command to the
 * next. Replacements run as recorded operations, and the search area is adjusted after each text
 * replacement before the search goes on.
 */
#include "docmanager/SearchCommands.h"

#include <algorithm>
#include <memory>
#include <string>

#include "document/Caret.h"
#include "document/Dispatcher.h"
#include "document/DocView.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "document/Operation.h"
#include "document/OperationBodies.h"
#include "document/Paragraph.h"
#include "foundation/MessageBox.h"
#include "foundation/Styles.h"
#include "foundation/StrUtils.h"
#include "platform/Sound.h"
#include "platform/SoundEvents.h"

const char* const NoInstanceText = "No (other) instance of the search item could be found.";
const char* const ReplacedText = "Search complete. Replaced %d occurrence(s).";
const char* const FoundAndSelectedText = "Search complete. Quorvell found and selected %d occurrence(s).";
const char* const TooManyFoundText =
    "Quorvell found too many items. They cannot all be selected together.\rOnly the first %d items were actually "
    "selected.";

namespace {

constexpr std::uint8_t ReplaceTextUndoName = 22;  // "replace text"
constexpr std::uint8_t ReplaceAllUndoName = 23;   // "replace all"
constexpr std::uint8_t ContinueInDocumentMessage = 37;
constexpr std::uint8_t RelaunchMessage = 19;

// The count includes the paragraph mark, so the mark stands at count - 1 and an offset equal to
// the count lies after it. A paragraph that does not exist counts as 0.
std::int32_t CountOf(TDoc& doc, std::int32_t par) {
  const TPar* p = doc.Par(par);
  return p != nullptr ? p->CharCount() : 0;
}

// One character before the position (the last character of the paragraph before at offset 0).
TDocPosition CharBefore(TDoc& doc, const TDocPosition& position) {
  TDocPosition out = position;
  if (out.Offset > 0) {
    --out.Offset;
  } else if (out.Par > 0) {
    --out.Par;
    out.Offset = CountOf(doc, out.Par) - 1;
  } else {
    // At the very start there is nothing before the position. Offset -1 says so, where 0 would
    // offer the first character again. Elsewhere (5, 0) becomes (4, 11) if paragraph 4 has 12
    // characters.
    out.Offset = -1;
  }
  return out;
}

// A position after a paragraph's mark is the start of the next paragraph (within the text and
// notes range).
TDocPosition AfterMarkIsNextStart(TDoc& doc, const TDocPosition& position) {
  TDocRange all;
  doc.GetTextAndNotesRange(all);
  // With 10 characters in paragraph 3, (3, 10) becomes (4, 0). In the last paragraph of the range
  // the position stays as it is, since there is no next start.
  if (position.Offset >= CountOf(doc, position.Par) && position.Par < all.End.Par) {
    TDocPosition next;
    MakePosition(position.Par + 1, 0, next);
    return next;
  }
  return position;
}

// Where a search that wrapped around goes on: the start of the text and notes range
// (forwards), or back characters before the end of its last paragraph.
TDocPosition OtherEnd(TDoc& doc, bool forward, std::int32_t back) {
  TDocRange all;
  doc.GetTextAndNotesRange(all);
  TDocPosition at;
  // For a last paragraph of 10 characters, back 1 gives offset 9, in front of the mark, and back 2
  // gives 8. FindNext uses 2 because it searches from the result directly. FindAllOrReplaceAll
  // uses 1 because it still applies CharBefore, so both begin at 8.
  if (forward)
    MakePosition(all.Start.Par, 0, at);
  else
    MakePosition(all.End.Par, std::max(CountOf(doc, all.End.Par) - back, 0), at);
  return at;
}

// Low byte first, as the ieUtf16 flag of the replace calls expects: the character 0x0416 becomes
// the bytes 16 04.
TMemory Utf16Memory(const WideString& text) {
  TMemory m;
  for (const WideChar c : text) {
    m.AppendByte(static_cast<std::uint8_t>(c & 0xFF));
    m.AppendByte(static_cast<std::uint8_t>(c >> 8));
  }
  return m;
}

// The match ends at or after the mark of its story's last paragraph, or holds the last
// paragraph mark of a note: replacing it would take a mark that must stay.
bool ReplacesFixedMark(TDoc& doc, const TSearchResult& match) {
  if (doc.RangeIncludesNoteEndMark(TDocRange{match.Start, match.End})) return true;
  const std::int32_t last = doc.StoryEnd(doc.StoryOf(match.End.Par));
  // The offset test catches a match that takes in the last mark: with 8 characters in the story's
  // last paragraph, a match ending at offset 8 is refused and one ending at 7 is not.
  return match.End.Par > last || (match.End.Par == last && match.End.Offset >= CountOf(doc, last));
}

std::unique_ptr<TSearchEngine> MakeEngine(TDoc& doc, const WideString& translated, const TSearchPieces& pieces,
                                          std::uint8_t options, const TFindFormat& condition) {
  return std::make_unique<TSearchEngine>(doc, translated, pieces, options, condition);
}

AnsiString WithNumber(const char* pattern, std::int32_t n) {
  return FormatPatternText(pattern, {AnsiString(std::to_string(n))});
}

}  // namespace

// Tells whether a pass from start covers the whole area, in which case going round again would
// show nothing new.
bool TSearchCommands::AtAreaStart(TDoc& doc, const TDocPosition& start) {
  const TCompoundFragment& area = doc.FindFragment;
  if (Forward()) return SamePosition(start, area.First().Start);
  const TDocPosition& end = area.Last().End;
  // Backward starts may already have been moved one character by CharBefore, so for an area ending
  // at (7, 20) both (7, 19) and (7, 20) count as the start.
  return start.Par == end.Par && start.Offset >= end.Offset - 1;
}

// Scrolling is held back while caret and selection are set and is then done once, explicitly. The
// caret ends up behind the match.
void TSearchCommands::SelectMatch(TDoc& doc, const TSearchResult& match) {
  TFlagScope finding(doc, dsFindSelecting, true);
  doc.ClearSelection(1);
  {
    TFlagScope noScroll(doc, dsNoCaretScroll, true);
    TFlagScope quiet(doc, dsQuietClearSelection, true);
    doc.PlaceCaret(match.Start, 4);
    doc.SetSelection(match.Start.Par, match.Start.Offset, match.End.Par, match.End.Offset, 2);
  }
  CaretServices().ScrollCaretIntoView(doc, host_.Visible() ? 1 : 0);
  // Set after the selection is made. BeginSearch and FindNext read it to tell a found match from a
  // selection the user made.
  doc.SelectionIsMatch = 1;
  {
    TFlagScope noScroll(doc, dsNoCaretScroll, true);
    doc.PlaceCaret(match.End, 0);
  }
  platform::PlaySoundEvent(seTextFound);
}

void TSearchCommands::RestoreSelection(TDoc& doc, const TCompoundFragment& selection, const TDocPosition& caret) {
  TFlagScope finding(doc, dsFindSelecting, true);
  // The ranges are assigned directly, not through SetSelection, so the format, the window and the
  // panels are brought up to date by hand below.
  doc.Selection.Assign(selection);
  doc.UpdateSelectionFormat();
  {
    TFlagScope noScroll(doc, dsNoCaretScroll, true);
    doc.PlaceCaret(caret, 0);
  }
  DocWindowServices().Redraw(doc);
  OperationServices().RefreshPanelsLater(rpUserInterface);
}

void TSearchCommands::NotFound() {
  if (!host_.Silent()) ShowInformation(NoInstanceText);
}

// Must run before the start position is worked out, because it may move the caret. Scope 2 keeps
// the area that AskContinueSearch left behind.
void TSearchCommands::BeginSearch(TDoc& doc) {
  const std::uint8_t old = doc.FindInSelection;
  std::uint8_t scope = GetSearchScope(doc, host_.FindText());
  const int choice = host_.ScopeChoice();
  // A negative choice leaves the scope to GetSearchScope; 0 means the whole document and a greater
  // value the selection.
  if (choice >= 0) scope = choice == 0 ? 0 : 1;
  doc.FindInSelection = scope;
  TFlagScope finding(doc, dsFindSelecting, true);
  // The selection becomes the area only when this scope is entered. On later searches the
  // selection is usually the last match, and taking it again would shrink the area to that match.
  if (old == 0 && scope == 1) {
    doc.FindFragment.Assign(doc.Selection);
    const TDocPosition at = Forward() ? doc.FindFragment.First().Start : doc.FindFragment.Last().End;
    doc.PlaceCaret(at, 4);
  }
  if (scope == 0) {
    TDocRange all;
    doc.GetTextAndNotesRange(all);
    doc.FindFragment.SetSingleRange(all.Start.Par, all.Start.Offset, all.End.Par, all.End.Offset);
    // With everything selected by the user, a forward search would start behind the text and find
    // nothing, so the caret goes to the start. A match that happens to cover everything keeps its
    // place.
    if (doc.SelectionIsMatch == 0 && doc.Selection.Count() == 1 && RangesEqual(doc.Selection.First(), all)) {
      TDocPosition start;
      MakePosition(all.Start.Par, 0, start);
      doc.PlaceCaret(start, 4);
    }
  }
  host_.UpdateScopeLabel();
}

// Returns true when the search should go on from the other end, with scope and area already
// changed for it. On refusal the selection, caret and match flag are put back.
bool TSearchCommands::AskContinueSearch(TDoc& doc) {
  // WrapCount grows with each accepted relaunch in the whole document. The limit ends a Replace
  // All whose replacement contains the search text, such as "a" by "aa", which would find
  // something on every pass. A silent run never asks and stops here.
  if (WrapCount >= 32 || host_.Silent()) return false;
  const TCompoundFragment savedSelection = doc.Selection;
  const TDocPosition savedCaret = doc.Caret;
  const std::uint8_t savedMatch = doc.SelectionIsMatch;
  TFlagScope finding(doc, dsFindSelecting, true);
  const bool forward = Forward();
  {
    TFlagScope noScroll(doc, dsNoCaretScroll, true);
    doc.PlaceCaret(forward ? doc.FindFragment.Last().End : doc.FindFragment.First().Start, 4);
  }
  TDocRange all;
  doc.GetTextAndNotesRange(all);
  bool yes = false;
  // The question is left out, and the answer is no, when the range has at most two paragraphs and
  // the first holds nothing but its mark.
  if (all.End.Par > all.Start.Par + 1 || CountOf(doc, all.Start.Par) > 1) {
    const bool headerFooter = doc.EditedHeaderFooter != nullptr;
    const char* text;
    std::uint8_t index;
    if (doc.FindInSelection == 1) {
      text = headerFooter ? "Quorvell has finished searching the selection.\rWould you like to search the remainder of "
                            "the Header/Footer?"
                          : "Quorvell has finished searching the selection.\rWould you like to search the remainder of "
                            "this document?";
      index = ContinueInDocumentMessage;
    } else {
      text = headerFooter ? "Quorvell has reached one end of the Header/Footer.\rWould you like to relaunch searching "
                            "from the other end of the Header/Footer?"
                          : "Quorvell has reached one end of the document.\rWould you like to relaunch searching from "
                            "the other end of this document?";
      index = RelaunchMessage;
    }
    yes = ShowOptionalMessage(text, mkConfirmation, index) == mrYes;
  }
  if (yes) {
    {
      TFlagScope noScroll(doc, dsNoCaretScroll, true);
      doc.PlaceCaret(OtherEnd(doc, forward, 1), 4);
    }
    // The scope widens step by step: from the selection (1) to everything outside it (2), then to
    // the whole document (0). From there on only the wraps are counted.
    if (doc.FindInSelection == 1) {
      doc.FindInSelection = 2;
      doc.InvertFragment(doc.FindFragment);
    } else if (doc.FindInSelection == 2) {
      doc.FindInSelection = 0;
    } else {
      ++WrapCount;
    }
  } else {
    RestoreSelection(doc, savedSelection, savedCaret);
    doc.SelectionIsMatch = savedMatch;
  }
  host_.UpdateScopeLabel();
  return yes;
}

// A match that covers skip is treated as not found. Replace passes it after formatting text that
// would still match.
void TSearchCommands::FindNext(TDoc& doc, const TDocPosition* skip) {
  if (!host_.CheckFindText(false)) return;
  const TCompoundFragment savedSelection = doc.Selection;
  const TDocPosition savedCaret = doc.Caret;
  const std::uint8_t savedMatch = doc.SelectionIsMatch;
  WrapCount = 0;
  const WideString findText = host_.FindText();
  host_.AddToHistory(0, findText);
  WideString translated;
  TSearchPieces pieces;
  TranslateSearchText(findText, translated, pieces);
  // The selection and caret were saved above because this call can change both.
  BeginSearch(doc);
  TFlagScope finding(doc, dsFindSelecting, true);
  const bool forward = Forward();
  TDocPosition start;
  // Forwards the search goes on behind the selection. Backwards a match may begin at the start
  // position itself, so from a match at (2, 5) the search starts at (2, 4); otherwise it would
  // find the same match again.
  if (forward)
    start = doc.HasSelection() ? doc.Selection.Last().End : doc.Caret;
  else
    start = CharBefore(doc, doc.HasSelection() ? doc.Selection.First().Start : doc.Caret);
  bool atStart = AtAreaStart(doc, start);
  const TFindFormat condition = host_.FindCondition();
  for (;;) {
    // Each pass gets a new engine, since a continued search may have changed the area and scope.
    auto engine = MakeEngine(doc, translated, pieces, host_.Options(), condition);
    TSearchResult match;
    engine->FindFrom(start, match, false);
    bool taken = match.Found == 1;
    if (taken && skip != nullptr) {
      TDocPosition after = match.End;
      ++after.Offset;
      // Both ends count as covered: a match from (4, 5) to (4, 10) is refused for a skip from (4,
      // 5) to (4, 10), while (4, 4) and (4, 11) let it through.
      taken = PositionBefore(*skip, match.Start) || !PositionBefore(*skip, after);
    }
    if (taken) {
      SelectMatch(doc, match);
      break;
    }
    // After a full pass over the whole document the search ends without a question. With a
    // narrower scope there is still text to offer.
    if ((atStart && doc.FindInSelection == 0) || !AskContinueSearch(doc)) {
      // The old selection comes back only if it was the user's own, not an earlier match.
      if (savedMatch == 0 && !savedSelection.IsCaretOnly() && !savedSelection.Equals(doc.Selection))
        RestoreSelection(doc, savedSelection, savedCaret);
      NotFound();
      break;
    }
    atStart = true;
    start = OtherEnd(doc, forward, 2);
  }
  FindDone = true;
  LastAction = 0;
  host_.UpdateScopeLabel();
}

// Call it right after the replacement, while the caret still stands at the end of the inserted
// text: that is how the new length is known.
void TSearchCommands::AdjustArea(TDoc& doc, const TDocRange& replaced) {
  TDocRange moved = replaced;
  TDocRange inserted{replaced.Start, doc.Caret};
  moved.Start = AfterMarkIsNextStart(doc, moved.Start);
  moved.End = AfterMarkIsNextStart(doc, moved.End);
  inserted.End = AfterMarkIsNextStart(doc, inserted.End);
  // Both ranges must begin at the same place, so that they differ only in their ends.
  inserted.Start = moved.Start;
  doc.FindFragment.AdjustForMove(moved, inserted);
  TDocRange all;
  doc.GetTextAndNotesRange(all);
  TDocPosition& end = doc.FindFragment.Last().End;
  // Keeps the area's end inside the document: an end at offset 14 in a paragraph that now has 9
  // characters moves back to 9.
  end.Par = std::min(end.Par, all.End.Par);
  end.Offset = std::min(end.Offset, end.Par == all.End.Par ? all.End.Offset : CountOf(doc, end.Par));
}

void TSearchCommands::ApplyReplaceFormat(TDoc& doc, TDocRange range) {
  // A range ending at the start of a paragraph does not include it. (3, 2) to (4, 0) is cut back
  // to the end of paragraph 3, so that paragraph 4 keeps its format.
  if (range.End.Offset == 0 && range.End.Par > range.Start.Par) {
    --range.End.Par;
    range.End.Offset = CountOf(doc, range.End.Par);
  }
  const TFindFormat format = host_.ReplaceCondition();
  // The style goes first, so that the single paragraph and character settings applied below take
  // effect on top of it. A name the document does not know is passed over.
  if (!format.StyleName.empty() && doc.Styles != nullptr) {
    const std::int32_t style = doc.Styles->IndexOfDisplayName(format.StyleName);
    if (style >= 0) doc.ApplyStyle(nullptr, &range, style, true, nullptr, nullptr);
  }
  bool par = false, chr = false;
  for (int i = 0; i < ParFormatFieldCount; ++i) par |= format.ParFormat[i] != NotSet;
  for (int i = 0; i < CharFormatFieldCount; ++i) chr |= format.CharFormat[i] != NotSet;
  if (par) doc.FormatParagraphs(nullptr, &range, format.ParFormat);
  if (chr) doc.FormatFont(nullptr, &range, format.CharFormat, 0);
}

// Replaces the selection only if it is itself a match, then moves on to the next one. With no such
// selection it acts like FindNext.
void TSearchCommands::Replace(TDoc& doc) {
  if (!host_.CheckFindText(false)) return;
  WrapCount = 0;
  const WideString findText = host_.FindText();
  const WideString replaceText = host_.ReplaceText();
  host_.AddToHistory(0, findText);
  host_.AddToHistory(1, replaceText);
  bool hasSkip = false;
  TDocPosition skip;
  if (doc.HasSingleRangeSelection()) {
    const TDocRange selection = doc.Selection.First();
    TDocRange all;
    doc.GetTextAndNotesRange(all);
    TDocPosition start = selection.Start;
    // Backwards the check starts one character later, at (3, 5) for a selection from (3, 4), or in
    // the next paragraph if the selection takes in its last paragraph's mark or the step leaves
    // the paragraph. In the last paragraph there is no next one, so the start stays.
    if (!Forward() && selection.Start.Par != all.End.Par) {
      ++start.Offset;
      if (selection.End.Offset >= CountOf(doc, selection.End.Par) || start.Offset >= CountOf(doc, start.Par))
        MakePosition(selection.Start.Par + 1, 0, start);
    }
    WideString translated;
    TSearchPieces pieces;
    TranslateSearchText(findText, translated, pieces);
    TSearchResult match;
    MakeEngine(doc, translated, pieces, host_.Options(), host_.FindCondition())->FindFrom(start, match, false);
    // Both ends must agree. With "cats" selected and "cat" searched for, the match ends one
    // character early and nothing is replaced.
    if (match.Found == 1 && SamePosition(match.Start, selection.Start) && SamePosition(match.End, selection.End)) {
      const TFindFormat replaceFormat = host_.ReplaceCondition();
      const bool hasFormat = !IsFindFormatEmpty(replaceFormat);
      // An empty replacement with a format keeps the text and only formats it; without a format it
      // deletes the text. Formatting removes no marks, so the checks for marks that must stay do
      // not apply to it.
      const bool formatOnly = replaceText.empty() && hasFormat;
      TFlagScope finding(doc, dsFindSelecting, true);
      if (doc.RangeIncludesNoteEndMark(selection) && !formatOnly) {
        ShowInformation(
            "Sorry, but this action is not possible when the selection includes the last paragraph mark of a "
            "footnote/endnote.");
      } else if (ReplacesFixedMark(doc, match) && !formatOnly) {
        ShowInformation("Sorry but the paragraph end marks contained by the selection cannot be replaced.");
      } else {
        if (!formatOnly) {
          doc.UpdateTypingFormat(doc.Caret, true);
          const TMemory text = Utf16Memory(TranslateReplaceText(replaceText));
          TReplaceRangeParams params;
          params.Start = selection.Start;
          params.End = selection.End;
          // Only the address is passed on, so text has to live until the operation has run.
          params.Text = &text;
          params.Flags = ieUtf16;
          doc.UndoNameOverride = ReplaceTextUndoName;
          {
            TFlagScope keep(doc, dsKeepParFormats, true);
            doc.ExecuteOperation(ocReplaceRange, &params);
          }
          AdjustArea(doc, selection);
          // Backwards the search must go on in front of the new text, not behind it.
          if (!Forward()) doc.PlaceCaret(selection.Start, 4);
        }
        if (hasFormat) {
          const TDocPosition caret = doc.Caret;
          TDocChangeScope change(doc);
          TRecordedOperation recorded(doc, ReplaceTextUndoName);
          if (formatOnly) {
            ApplyReplaceFormat(doc, selection);
            TDocPosition at = selection.Start;
            if (Forward()) {
              at = selection.End;
              if (at.Offset >= CountOf(doc, at.Par) && at.Par < all.End.Par) {
                MakePosition(at.Par + 1, 0, at);
              } else {
                // The formatted text still matches. For a match from (2, 4) to (2, 9) skip is (2,
                // 8), which refuses that match but accepts one starting at (2, 9).
                hasSkip = true;
                skip = CharBefore(doc, at);
              }
            }
            doc.PendingPostActions.Selection.Clear();
            doc.PendingPostActions.Caret = at;
          } else {
            ApplyReplaceFormat(doc, TDocRange{selection.Start, caret});
            doc.PendingPostActions.Selection.Clear();
            doc.PendingPostActions.Caret = caret;
          }
          std::unique_ptr<TOperation> operation = recorded.Close();
          doc.MergePostActions();
          doc.ApplyPostActions();
          // The text was replaced by an operation of its own. This ties the formatting to it, so
          // that both are undone together.
          if (!replaceText.empty()) operation->UndoWithPrevious = 1;
          doc.CommitOperation(std::move(operation));
          if (formatOnly) {
            TFlagScope noScroll(doc, dsNoCaretScroll, true);
            doc.PlaceCaret(doc.PendingPostActions.Caret, 4);
          }
        }
      }
    }
  }
  FindNext(doc, hasSkip ? &skip : nullptr);
  // FindNext sets LastAction to 0, so the replace state must be recorded after it.
  ReplaceDone = true;
  LastAction = 1;
}

// The outer loop makes one pass over the area for each turn, the inner loop handles one match
// after another. Find All collects the matches in the selection, Replace All changes them inside
// an open operation.
void TSearchCommands::FindAllOrReplaceAll(TDoc& doc, bool replace) {
  if (!host_.CheckFindText(false)) return;
  WrapCount = 0;
  const bool wasVisible = host_.Visible();
  const TCompoundFragment savedSelection = doc.Selection;
  const TDocPosition savedCaret = doc.Caret;
  BeginSearch(doc);
  host_.SetVisible(false);
  TFlagScope finding(doc, dsFindSelecting, true);
  const WideString findText = host_.FindText();
  host_.AddToHistory(0, findText);
  const bool forward = Forward();

  TDocPosition start;
  // Find All begins at the edge of the area, Replace All at the selection or caret, so the part
  // before it is reached only if the user agrees to continue.
  if (!replace)
    start = forward ? doc.FindFragment.First().Start : doc.FindFragment.Last().End;
  else if (doc.HasSelection())
    start = forward ? doc.Selection.First().Start : doc.Selection.Last().End;
  else
    start = doc.Caret;
  {
    TFlagScope noScroll(doc, dsNoCaretScroll, true);
    doc.PlaceCaret(start, 4);
  }
  bool atStart = AtAreaStart(doc, start);

  const WideString replaceText = replace ? host_.ReplaceText() : WideString();
  std::unique_ptr<TOperation> operation;
  TMemory replacement;
  const TFindFormat replaceFormat = host_.ReplaceCondition();
  const bool hasFormat = replace && !IsFindFormatEmpty(replaceFormat);
  const bool formatOnly = replace && replaceText.empty() && hasFormat;
  if (replace) {
    host_.AddToHistory(1, replaceText);
    operation = std::make_unique<TOperation>(doc, ReplaceAllUndoName);
    doc.BeginOperation(operation.get());
    replacement = Utf16Memory(TranslateReplaceText(replaceText));
  }
  WideString translated;
  TSearchPieces pieces;
  TranslateSearchText(findText, translated, pieces);
  // total counts matches over all passes, since only those of the current pass.
  std::int32_t total = 0, since = 0;
  // last is the start of the latest match, from which a backward search continues; from is the
  // place where a forward search continues.
  TDocPosition last = doc.Caret;
  TDocPosition from = doc.Caret;
  bool stopped = false;
  bool cancelled = false;
  bool progress = false;
  auto startProgress = [&] {
    const TDocRange bounds{doc.FindFragment.First().Start, doc.FindFragment.Last().End};
    // Progress is shown only if there are paragraphs left to pass. Backwards from paragraph 6, an
    // area starting in paragraph 5 shows none and one starting in 4 does.
    const bool beyond = forward ? bounds.End.Par > doc.Caret.Par : bounds.Start.Par < last.Par - 1;
    progress = beyond;
    if (progress) OperationServices().BeginProgress("Searching...", bounds.End.Par - bounds.Start.Par + 1);
  };
  auto endProgress = [&] {
    if (progress) OperationServices().EndProgress();
    progress = false;
  };
  // The running Replace All operation ends and enters the history.
  auto commit = [&] {
    // The operation is given away at the end, which leaves the pointer empty, so a further call
    // does nothing.
    if (operation == nullptr) return;
    operation->CaptureHeaderFooterAfter();
    if (formatOnly) {
      doc.PendingPostActions.Selection.Clear();
      doc.PendingPostActions.Caret = doc.Caret;
    }
    doc.EndOperation();
    doc.MergePostActions();
    doc.ApplyPostActions();
    doc.CommitOperation(std::move(operation));
  };
  startProgress();
  const TFindFormat condition = host_.FindCondition();
  for (;;) {
    auto engine = MakeEngine(doc, translated, pieces, host_.Options(), condition);
    engine->Cancelled = [this] { return host_.CancelRequested(); };
    TSearchResult match;
    for (;;) {
      engine->FindFrom(forward ? from : CharBefore(doc, last), match, progress);
      if (match.Found != 1) break;
      if (!replace) {
        // Tested before the match is added: the message appears only when one more match turns up
        // after MaxFoundSelection ranges are selected, not when exactly that many exist.
        if (doc.Selection.Count() > MaxFoundSelection - 1) {
          TFlagScope quiet(doc, dsQuietScroll, true);
          doc.PlaceCaret(doc.Selection.First().Start, 0);
          DocWindowServices().Redraw(doc);
          ShowInformation(WithNumber(TooManyFoundText, MaxFoundSelection));
          stopped = true;
          break;
        }
        {
          TFlagScope quiet(doc, dsQuietClearSelection, true);
          // The first match starts a new selection and later ones join it: the flags are 3 for the
          // first, then 13 forwards or 29 backwards.
          const std::uint8_t flags = static_cast<std::uint8_t>(total == 0 ? 1 | 2 : 1 | 4 | 8 | (forward ? 0 : 16));
          doc.SetSelection(match.Start.Par, match.Start.Offset, match.End.Par, match.End.Offset, flags);
        }
        doc.SelectionIsMatch = 1;
        last = match.Start;
        from = match.End;
      } else if (!formatOnly && ReplacesFixedMark(doc, match)) {
        if (forward)
          from = AfterMarkIsNextStart(doc, match.End);
        else
          last = match.Start;
        continue;
      } else {
        {
          TFlagScope quiet(doc, dsQuietClearSelection, true);
          doc.SetSelection(match.Start.Par, match.Start.Offset, match.End.Par, match.End.Offset, 3);
        }
        doc.SelectionIsMatch = 1;
        last = match.Start;
        TDocChangeScope change(doc);
        if (!formatOnly) {
          doc.UpdateTypingFormat(doc.Caret, true);
          {
            TFlagScope keep(doc, dsKeepParFormats, true);
            doc.ReplaceRangeWithText(match.Start, match.End, ieUtf16, replacement);
          }
          AdjustArea(doc, TDocRange{match.Start, match.End});
          if (hasFormat) ApplyReplaceFormat(doc, TDocRange{last, doc.Caret});
          // The search goes on behind the inserted text, so one pass never replaces inside its own
          // replacements.
          from = doc.Caret;
        } else {
          ApplyReplaceFormat(doc, TDocRange{last, match.End});
          // The text is unchanged and would match again, so the search must leave it. A match
          // ending after a mark continues in the next paragraph.
          from = forward ? AfterMarkIsNextStart(doc, match.End) : last;
          doc.Caret = from;
        }
      }
      ++total;
      ++since;
    }
    cancelled = match.Found == 2;
    if (!replace || stopped || cancelled) {
      endProgress();
      break;
    }
    // The replacements of this pass are committed before the user is asked. The next pass gets a
    // new operation that is undone along with this one. A pass without replacements keeps its
    // operation open.
    if (since > 0) {
      commit();
      operation = std::make_unique<TOperation>(doc, ReplaceAllUndoName);
      operation->UndoWithPrevious = 1;
      doc.BeginOperation(operation.get());
    }
    endProgress();
    // A full pass over the whole document is repeated only if it replaced something, as the
    // changes may have formed new matches.
    if ((!atStart || doc.FindInSelection != 0 || since > 0) && AskContinueSearch(doc)) {
      (forward ? from : last) = OtherEnd(doc, forward, 1);
      since = 0;
      atStart = true;
      startProgress();
      continue;
    }
    break;
  }
  if (!replace) {
    doc.UpdateSelectionFormat();
    OperationServices().RefreshPanelsLater(rpUserInterface);
    if (!stopped) DocWindowServices().Redraw(doc);
  }
  // Cancelling Find All drops the matches collected so far. A cancelled Replace All keeps what it
  // has replaced and reports the number.
  if (cancelled && !replace) {
    RestoreSelection(doc, savedSelection, savedCaret);
  } else if (total > 0) {
    if (replace) {
      // Read before commit, whose post actions may move the caret.
      TDocPosition caret = doc.Caret;
      if (!forward) caret = last;
      commit();
      TFlagScope noScroll(doc, dsNoCaretScroll, true);
      doc.PlaceCaret(caret, 4);
      if (!host_.Silent()) ShowInformation(WithNumber(ReplacedText, total));
    } else if (!stopped) {
      TFlagScope noScroll(doc, dsNoCaretScroll, true);
      doc.PlaceCaret(doc.Selection.First().Start, 0);
      if (!host_.Silent()) ShowInformation(WithNumber(FoundAndSelectedText, total));
    }
  } else {
    if (!savedSelection.IsCaretOnly() && !savedSelection.Equals(doc.Selection))
      RestoreSelection(doc, savedSelection, savedCaret);
    NotFound();
  }
  // Reached with an operation still open when Replace All found nothing to replace. It must be
  // ended all the same, to match BeginOperation.
  if (operation != nullptr) {
    doc.EndOperation();
    doc.CommitOperation(std::move(operation));
  }
  // Back to 0, so that the next search in a selection takes the selection of that moment as its
  // area.
  doc.FindInSelection = 0;
  host_.UpdateScopeLabel();
  if (replace) {
    ReplaceDone = true;
    LastAction = 3;
    if (wasVisible) host_.SetVisible(true);
  }
}

// Returns the action the caller should carry out, or -1 if there is none. An action not yet
// performed opens its page instead of being repeated.
int TSearchCommands::RepeatAction(int what) {
  // 2 asks for the latest action: after a Replace All it becomes 3, and a LastAction of 4 counts
  // as a plain find.
  if (what == 2) what = LastAction == 4 ? 0 : LastAction;
  switch (what) {
    case 0:
      if (FindDone) return 0;
      host_.ShowPage(0);
      return -1;
    case 1:
    case 3:
      if (ReplaceDone) return what;
      host_.ShowPage(1);
      return -1;
    default: return -1;
  }
}
