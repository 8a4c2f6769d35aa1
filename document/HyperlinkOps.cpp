/*
 * Inserts, deactivates, rewrites and follows hyperlink fields, keeps the history of followed links
 * and finds links whose bookmark is gone. The editing routines run as bodies of operations,
 * registered at the end, and leave the wanted caret and selection in the pending post-actions.
 * Lists and the history hold plain field pointers, so InFields is asked whether a field still
 * exists before it is used. THyperlinkSeams works in two steps around a text edit: links that show
 * their own address are collected first and retargeted to the new text afterwards, with
 * tipWasAddress_ carrying state from one step to the other.
 */
#include "document/HyperlinkOps.h"

#include <algorithm>
#include <string_view>

#include "document/Caret.h"
#include "document/DocManagerServices.h"
#include "document/DocumentFlags.h"
#include "document/FieldInstr.h"
#include "document/FieldMarks.h"
#include "document/HeaderFooterEdit.h"
#include "document/Hyperlinks.h"
#include "document/Paragraph.h"
#include "document/StructSubOperations.h"
#include "foundation/Files.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/StrUtils.h"
#include "foundation/Styles.h"
#include "foundation/Url.h"
#include "platform/Sound.h"
#include "platform/SoundEvents.h"

namespace {

constexpr std::uint8_t BrokenLinksQuestion = 38;
constexpr std::int32_t MaxLinkTarget = 65536;

// Touching ends do not count: a field from offset 5 to 9 overlaps a range from 8 to 12, but not
// one from 9 to 12.
bool Overlaps(const TField& f, const TDocRange& range) {
  return PositionBefore(f.Start, range.End) && PositionBefore(range.Start, f.End);
}

// The pointer is only compared, never followed, so it may belong to a field that has since been
// deleted.
bool InFields(const TDoc& doc, const TField* field) {
  return field != nullptr &&
         std::any_of(doc.Fields.begin(), doc.Fields.end(), [&](const auto& f) { return f.get() == field; });
}

// Changes ASCII letters only, so the result does not depend on the locale.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (Lower(text[i]) != Lower(prefix[i])) return false;
  return true;
}

// When a container is being edited, the toggle leaves the mode and ignores the container and page
// passed here. The nullptr sends the caret back to its saved position in the text.
void LeaveHeaderFooterEditing(TDoc& doc) {
  if (doc.EditedHeaderFooter != nullptr) ToggleHeaderFooterEditing(doc, doc.EditedHeaderFooter, 0, nullptr);
}

// Scrolling is held back while the caret is set, so that the view moves once, in the call after
// the block.
void CaretToCentred(TDoc& doc, const TDocPosition& at) {
  {
    TFlagScope noScroll(doc, dsNoCaretScroll, true);
    doc.SetCaret(at.Par, at.Offset, LastLineHint, 4);
  }
  CaretServices().ScrollCaretIntoView(doc, 1);
}

TMemory TextMemory(const AnsiString& text) {
  TMemory m;
  m.AppendBlock(text.data(), static_cast<std::int32_t>(text.size()));
  return m;
}

}  // namespace

TCharFormat HyperlinkCharFormat() {
  TCharFormat f;
  // NotSet leaves a property as it is, so applying this format changes underline and colour alone
  // and a bold link stays bold.
  for (int i = 0; i < CharFormatFieldCount; ++i) f[i] = NotSet;
  const TOptions* o = Options();
  f.Underline = o != nullptr ? o->Edit.HLinkULine : 1;
  f.TextColor = o != nullptr ? o->Edit.HLinkColor : 0xFF0000;
  return f;
}

TField* FindFieldAtCaret(TDoc& doc, TDocRange* range, std::uint8_t fieldType) {
  TDocPosition at = doc.Caret;
  // When the caret lies outside the selection, the start of the first selected range decides which
  // field is meant.
  if (doc.HasSelection() && !doc.IsPositionSelected(doc.Caret)) at = doc.Selection.First().Start;
  return doc.FindFieldAt(at, range, TFieldTypeSet{}, fieldType, fkField);
}

// Appends to the list without duplicates, since one field can overlap several selected ranges. A
// negative fieldType accepts all types of the given kind.
void CollectFields(TDoc& doc, const TCompoundFragment& fragment, std::uint8_t kind, std::vector<TField*>& list,
                   std::int32_t fieldType) {
  for (std::int32_t i = 0; i < fragment.Count(); ++i) {
    const TDocRange& range = *fragment.GetRange(i);
    if (IsRangeEmpty(range)) continue;
    std::int32_t first = -1;
    std::int32_t last = -1;
    doc.FindFieldSpan(range, first, last);
    // The span stays at -1 when no field is found, and the test on k then skips the loop. The span
    // only narrows the search; each field in it is still tested against the range.
    for (std::int32_t k = first; k >= 0 && k <= last; ++k) {
      TField* f = doc.Fields[static_cast<std::size_t>(k)].get();
      if (f->Kind != kind || (fieldType >= 0 && f->FieldType != fieldType) || !Overlaps(*f, range)) continue;
      if (std::find(list.begin(), list.end(), f) == list.end()) list.push_back(f);
    }
  }
}

bool HasNoteReferenceIn(TDoc& doc, const TDocRange& range, std::uint8_t noteKind) {
  std::int32_t first = -1;
  std::int32_t last = -1;
  doc.FindFieldSpan(range, first, last);
  for (std::int32_t k = first; k >= 0 && k <= last; ++k) {
    const TField* f = doc.Fields[static_cast<std::size_t>(k)].get();
    // A reference belongs to the range when its start does: one at the range's start counts, one
    // at its end does not.
    if (f->Kind != fkNoteReference || PositionBefore(f->Start, range.Start) || !PositionBefore(f->Start, range.End))
      continue;
    // The value 255 accepts footnotes and endnotes alike, and is the only one that accepts a
    // reference without note text.
    if (noteKind == 255 || (f->NoteText != nullptr && f->NoteText->IsEndnote == noteKind)) return true;
  }
  return false;
}

bool HasHeaderFooterFieldsOf(TDoc& doc, const TFieldTypeSet& types) {
  doc.UpdateFieldPositions();
  // Header and footer paragraphs come after the other text, so comparing the start paragraph with
  // this one is enough to tell them apart.
  const std::int32_t from = doc.StoryStart(3);
  for (const auto& f : doc.Fields)
    if (f->Kind == fkField && types.Contains(f->FieldType) && f->Start.Par >= from) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------
// Operation bodies

void InsertHyperlink(TDoc& doc, const AnsiString& instruction, const AnsiString& text) {
  const bool caretOnly = !doc.HasSelection();
  std::vector<TDocRange> ranges;
  if (caretOnly) {
    ranges.push_back(TDocRange{doc.Caret, doc.Caret});
  } else {
    // The ranges are copied because the selection is cleared before they are used.
    for (std::int32_t i = 0; i < doc.Selection.Count(); ++i) ranges.push_back(*doc.Selection.GetRange(i));
  }
  doc.ClearSelection(0);
  const TCharFormat format = HyperlinkCharFormat();
  // From last to first, so that replacing the text of one range does not shift the ranges still to
  // be done.
  for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
    TDocRange range = *it;
    // With a selection and no text given, the link is laid around the existing text; otherwise the
    // text is put in first and the link goes around it.
    if (caretOnly || !text.empty()) {
      TDocPosition start = caretOnly ? doc.Caret : range.Start;
      TFlagScope keep(doc, dsKeepSpanningField, true);
      TOptions* o = Options();
      const bool wise = o != nullptr && o->Edit.WiseCutPaste;
      // This option belongs to the whole program, so it is switched off just for the replacement
      // and restored on the exception path as well.
      if (o != nullptr) o->Edit.WiseCutPaste = false;
      try {
        if (!caretOnly && !IsRangeEmpty(range))
          doc.SetSelection(range.Start.Par, range.Start.Offset, range.End.Par, range.End.Offset, 2);
        else if (!caretOnly)
          doc.SetCaret(range.Start.Par, range.Start.Offset, LastLineHint, 0);
        doc.ReplaceSelectionWithText(TextMemory(text), 0);
      } catch (...) {
        if (o != nullptr) o->Edit.WiseCutPaste = wise;
        throw;
      }
      if (o != nullptr) o->Edit.WiseCutPaste = wise;
      doc.ClearSelection(0);
      // The caret now stands behind the inserted text: inserting 5 characters at offset 3 gives a
      // link from 3 to 8.
      range = TDocRange{start, doc.Caret};
    }
    TOwnedPtr<TField> owned = MakeField(fkField);
    owned->FieldType = ftHyperlink;
    owned->Instruction = instruction;
    TField* field = owned.get();
    // The operation takes ownership of the field, and the plain pointer is kept for formatting it
    // below.
    auto op = std::make_unique<TInsDelFieldOperation>(doc, 0, field);
    op->HoldField(std::move(owned));
    op->StartPar = range.Start.Par;
    op->StartOffset = range.Start.Offset;
    op->StartMarksBefore = AfterAllMarks;
    op->EndPar = range.End.Par;
    op->EndOffset = range.End.Offset;
    op->EndMarksBefore = AfterAllMarks;
    // Redo performs the first insertion too, so doing and redoing share the same code. The
    // operation is added to the record only after it has run.
    op->Redo();
    doc.AddSubOperation(std::move(op));
    doc.NoteFieldChange();
    TDocRange covered;
    doc.GetFieldRange(*field, covered);
    // A caret insertion with empty text yields an empty link, which has nothing to format.
    if (!IsRangeEmpty(covered)) doc.FormatFont(nullptr, &covered, format, 0);
  }
  // The post-actions collapse the selection onto the caret, so the new link is not left selected.
  doc.PendingPostActions.Caret = doc.Caret;
  doc.PendingPostActions.Selection.Clear();
  doc.PendingPostActions.Selection.SetSingleRange(doc.Caret.Par, doc.Caret.Offset, doc.Caret.Par, doc.Caret.Offset);
  doc.MergePostActions();
}

void DeactivateHyperlink(TDoc& doc, TField& link) {
  TDocRange range;
  // Read before the field is removed, because the link cannot be asked for its range afterwards.
  doc.GetFieldRange(link, range);
  ::RemoveField(doc, link);
  TCharFormat reference;
  const TPar* last = doc.Par(range.End.Par);
  // Chooses where the underline and colour come from. A link over the whole paragraph, such as 0
  // to 10 with a CharCount of 11, has no text beside it and falls back on the paragraph style. One
  // starting further in uses the format at its start, and one that opens a longer paragraph uses
  // the format behind its end.
  if (range.Start.Offset == 0 && last != nullptr && range.End.Offset >= last->CharCount() - 1) {
    const TPar* par = doc.Par(range.End.Par);
    const int styleIndex = par != nullptr ? par->Format.ParStyle : 0;
    if (doc.Styles != nullptr && styleIndex >= 0 && styleIndex < doc.Styles->Count())
      (*doc.Styles)[styleIndex].GetEffectiveFormats(&reference, nullptr, 0);
    else
      reference = DefaultCharFormat;
  } else if (range.Start.Offset > 0) {
    doc.GetCharFormatAt(range.Start, reference);
  } else {
    TDocPosition after = range.End;
    // One position past the end, so that the format read is not the link's own.
    after.Offset += 1;
    doc.GetCharFormatAt(after, reference);
  }
  TCharFormat apply;
  // Just underline and colour are handed back, the two properties that HyperlinkCharFormat sets;
  // other formatting made inside the link survives.
  for (int i = 0; i < CharFormatFieldCount; ++i) apply[i] = NotSet;
  apply.Underline = reference.Underline;
  apply.TextColor = reference.TextColor;
  if (!IsRangeEmpty(range)) doc.FormatFont(nullptr, &range, apply, 0);
  doc.PendingPostActions.Selection.Clear();
  doc.MergePostActions();
}

void DeactivateHyperlinks(TDoc& doc, const std::vector<TField*>& links) {
  const TCompoundFragment selection = doc.Selection;
  const TDocPosition caret = doc.Caret;
  // Goes from last to first and checks each link, as the list may name fields that are no longer
  // in the document.
  for (auto it = links.rbegin(); it != links.rend(); ++it)
    if (InFields(doc, *it)) DeactivateHyperlink(doc, **it);
  // DeactivateHyperlink clears the pending selection on each pass, so the user's selection and
  // caret are put back once at the end.
  doc.PendingPostActions.Selection = selection;
  doc.PendingPostActions.Caret = caret;
  doc.MergePostActions();
}

void ShowHyperlinkAddresses(TDoc& doc, const std::vector<TField*>& links) {
  for (auto it = links.rbegin(); it != links.rend(); ++it) {
    TField* link = *it;
    if (!InFields(doc, link)) continue;
    AnsiString address;
    AnsiString bookmark;
    AnsiString tip;
    ParseHyperlinkInstruction(link->Instruction, address, bookmark, tip);
    AnsiString text = address;
    // An address "a.htm" with the bookmark "top" is shown as "a.htm#top", and a link within the
    // document as "#top".
    if (!bookmark.empty()) text += "#" + bookmark;
    TDocRange range;
    doc.GetFieldRange(*link, range);
    if (TField* note = doc.FindFieldAt(range.Start, nullptr, TFieldTypeSet{}, ftAny, fkNoteText)) {
      TDocRange noteRange;
      doc.GetFieldRange(*note, noteRange);
      const TPar* lastPar = doc.Par(noteRange.End.Par);
      // Replacing such a link would take the note's last paragraph mark with it. The link is
      // skipped after the message, and the remaining ones are still handled.
      if (range.End.Par == noteRange.End.Par && lastPar != nullptr && range.End.Offset >= lastPar->CharCount()) {
        ShowInformation(
            "Sorry, but this action is not possible when the selection includes the last paragraph mark of a "
            "footnote/endnote.");
        continue;
      }
    }
    ReplaceLinkText(doc, *link, text);
  }
}

void ReplaceLinkText(TDoc& doc, TField& link, const AnsiString& text) {
  TDocRange range;
  doc.GetFieldRange(link, range);
  AnsiString current;
  doc.GetParagraphRangeText(range, current);
  // Text that already matches within a single paragraph needs no change, so nothing is recorded
  // for it.
  if (current == text && range.Start.Par == range.End.Par) return;
  {
    TFlagScope language(doc, dsKeepTypingLanguage, true);
    TFlagScope spanning(doc, dsKeepSpanningField, true);
    TFlagScope keep(doc, dsKeepHyperlinks, true);
    doc.ReplaceRangeWithText(range.Start, range.End, 0, TextMemory(text));
  }
  // The link stayed, empty, behind the new text: its start goes back in front of it.
  if (!InFields(doc, &link)) return;
  TDocRange now;
  doc.GetFieldRange(link, now);
  // For a link from 4 to 9 replaced by "abc", the field is left empty at 7. Moving its start mark
  // back to 4 makes it cover 4 to 7, the new text.
  if (IsRangeEmpty(now) && !text.empty()) {
    ChangeFieldMark(doc, link, false, now.Start, true, 0);
    ChangeFieldMark(doc, link, false, range.Start, false, AfterAllMarks);
    doc.NoteFieldChange();
  }
}

std::vector<TField*> BrokenBookmarkLinks(TDoc& doc) {
  doc.UpdateFieldPositions();
  std::vector<TField*> broken;
  const std::int32_t headerFooters = doc.StoryStart(3);
  for (const auto& f : doc.Fields) {
    if (f->Kind != fkField || f->FieldType != ftHyperlink || f->Start.Par >= headerFooters) continue;
    AnsiString address;
    AnsiString bookmark;
    AnsiString tip;
    ParseHyperlinkInstruction(f->Instruction, address, bookmark, tip);
    // Only links within the document are judged: one that also has an address points into another
    // file, whose bookmarks are not looked up here.
    if (address.empty() && !bookmark.empty() && !doc.BookmarkExists(bookmark, nullptr)) broken.push_back(f.get());
  }
  return broken;
}

void SelectBrokenBookmarkLinks(TDoc& doc) {
  const std::vector<TField*> broken = BrokenBookmarkLinks(doc);
  if (broken.empty()) return;
  const AnsiString question =
      "One or several hyperlinks in this document are referring to bookmarks that no longer exist. Would you "
      "like Quorvell to select these hyperlinks?\r\rWhen they are selected, you can deactivate, or delete them "
      "all at one go.\r\rIf you want to deal with these hyperlinks one by one, do no forget to format the "
      "multiple selection in any suitable way first so that you do not lose track of the hyperlinks.";
  if (ShowOptionalMessage(question, mkConfirmation, BrokenLinksQuestion) != mrYes) return;
  // The broken links all lie outside the headers and footers, so that mode is left before the text
  // is selected.
  LeaveHeaderFooterEditing(doc);
  TDocRange first;
  for (std::size_t i = 0; i < broken.size(); ++i) {
    TDocRange range;
    doc.GetFieldRange(*broken[i], range);
    if (i == 0) first = range;
    // The first link starts a new selection and the others are added to it, giving one multiple
    // selection.
    doc.SetSelection(range.Start.Par, range.Start.Offset, range.End.Par, range.End.Offset, i == 0 ? 2 : 4);
  }
  {
    TFlagScope noScroll(doc, dsNoCaretScroll, true);
    // Selecting has moved the caret along to the last link; it returns to the first, and only then
    // is the view scrolled.
    doc.SetCaret(first.Start.Par, first.Start.Offset, LastLineHint, 0);
  }
  CaretServices().ScrollCaretIntoView(doc, 1);
  OperationServices().RefreshPanelsLater(rpUserInterface);
}

// ---------------------------------------------------------------------------------------------
// Following links

bool IsAcceptableLinkTarget(const AnsiString& target) {
  // Tests the form of a target, not whether it exists. Overlong targets are refused here and those
  // with control characters in the loop below.
  if (target.size() > static_cast<std::size_t>(MaxLinkTarget)) return false;
  for (char ch : target) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 32 || c == 127) return false;
  }
  // A scheme: letters, digits, "+", "-" and "." before the first ":", two characters or more
  // (one letter and a colon is a drive).
  std::size_t colon = target.find(':');
  // No colon means a plain file name, and "C:\a.txt" has its colon at index 1, so both pass
  // without a scheme check.
  if (colon == AnsiString::npos || colon < 2) return true;
  for (std::size_t i = 0; i < colon; ++i) {
    const char c = Lower(target[i]);
    // A character that no scheme can contain shows that the colon is part of a name, as in "my
    // file:1", which is accepted.
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')) return true;
  }
  static constexpr std::string_view Known[] = {"http", "https", "ftp", "ftps", "sftp", "mailto", "news", "nntp", "file"};
  const std::string_view scheme(target.data(), colon);
  for (std::string_view k : Known)
    if (scheme.size() == k.size() && StartsWithNoCase(scheme, k)) return true;
  return false;
}

namespace {

void RefuseTarget(const AnsiString& target) {
  // Long targets are cut to 200 characters and an ellipsis, and control characters become spaces,
  // so the target cannot break up the message.
  AnsiString shown = target.size() > 200 ? target.substr(0, 200) + "..." : target;
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  ShowError(FormatMessageText("Unable to open \"%s\".\rHyperlink might be associated with an obsolete file.", {shown}));
}

}  // namespace

void FollowHyperlink(TDoc& doc, TField& link) {
  AnsiString address;
  AnsiString bookmark;
  AnsiString tip;
  ParseHyperlinkInstruction(link.Instruction, address, bookmark, tip);
  if (address.empty()) {
    // A link with neither part leads nowhere and leaves no trace in the history. With just a
    // bookmark it is a jump within the document, the one case recorded here.
    if (bookmark.empty()) return;
    RecordFollowedLink(doc, link);
    GoToBookmark(doc, bookmark, false);
    return;
  }
  platform::PlaySoundEvent(seFollowUrl);
  // File addresses go on to the code below even when they look like URLs, because there the
  // bookmark is not joined to the address but looked up in the opened document.
  if (LooksLikeUrl(address) && address.find("file://") == AnsiString::npos) {
    const AnsiString target = bookmark.empty() ? address : address + "#" + bookmark;
    if (!IsAcceptableLinkTarget(target)) {
      RefuseTarget(target);
      return;
    }
    OpenHyperlinkTarget(target);
    return;
  }
  if (!IsAcceptableLinkTarget(address) || !IsAcceptableLinkTarget(bookmark)) {
    RefuseTarget(address);
    return;
  }
  // A relative file name is taken from the document's own folder (the process's current
  // folder is left alone).
  AnsiString target = address;
  const AnsiString own = ExtractFilePath(doc.FileName);
  const bool relative = !target.empty() && target[0] != '/' && target[0] != '~' &&
                        !StartsWithNoCase(target, "file:") && target.find("://") == AnsiString::npos;
  // With the document in "/docs/", the address "b.rtf" becomes "/docs/b.rtf". A document without a
  // folder leaves the name unchanged.
  if (relative && !own.empty()) target = own + target;
  OpenHyperlinkTarget(target);
  if (bookmark.empty()) return;
  AnsiString fileName = target;
  if (StartsWithNoCase(fileName, "file://")) fileName.erase(0, 7);
  IDocManagerServices& docs = DocManagerServices();
  // The bookmark is visited only when the target is now open as a document; a file opened
  // elsewhere is left at that.
  if (TDoc* other = docs.FindDoc(fileName, true)) {
    docs.ActivateDocWindow(other);
    GoToBookmark(*other, bookmark, false);
  }
}

void RecordFollowedLink(TDoc& doc, TField& link) {
  // Going forward follows the link again, and recording that would cut off the entries after it.
  if (doc.Flag(dsFollowingFromHistory)) return;
  const auto size = static_cast<std::int32_t>(doc.LinkHistory.size());
  if (doc.LinkHistoryIndex >= 0 && doc.LinkHistoryIndex < size && doc.LinkHistory[doc.LinkHistoryIndex] == &link)
    return;
  // Following a new link drops the entries ahead of it. With four entries and the index at 1, the
  // index becomes 2, two entries are kept and the new link is added as the third. An index of -1
  // keeps none.
  doc.LinkHistoryIndex = std::min(doc.LinkHistoryIndex + 1, size);
  doc.LinkHistory.resize(static_cast<std::size_t>(doc.LinkHistoryIndex));
  doc.LinkHistory.push_back(&link);
}

namespace {

// The entry back (at or before the index) or forward (after it) that is still in the
// document; -1 when none.
std::int32_t UsableEntry(TDoc& doc, bool back) {
  const auto size = static_cast<std::int32_t>(doc.LinkHistory.size());
  if (back) {
    // Entries whose field has been deleted are passed over rather than removed. The index is
    // limited to the last entry, and -1 makes the loop end at once.
    for (std::int32_t i = std::min(doc.LinkHistoryIndex, size - 1); i >= 0; --i)
      if (InFields(doc, doc.LinkHistory[static_cast<std::size_t>(i)])) return i;
  } else {
    for (std::int32_t i = std::max(doc.LinkHistoryIndex + 1, 0); i < size; ++i)
      if (InFields(doc, doc.LinkHistory[static_cast<std::size_t>(i)])) return i;
  }
  return -1;
}

}  // namespace

bool CanGoBackInLinkHistory(TDoc& doc) { return UsableEntry(doc, true) >= 0; }
bool CanGoForwardInLinkHistory(TDoc& doc) { return UsableEntry(doc, false) >= 0; }

void LinkHistoryBack(TDoc& doc) {
  // Done before jumping, because leaving the mode moves the caret to its saved position.
  LeaveHeaderFooterEditing(doc);
  const std::int32_t entry = UsableEntry(doc, true);
  if (entry < 0) return;
  TDocRange range;
  doc.GetFieldRange(*doc.LinkHistory[static_cast<std::size_t>(entry)], range);
  doc.ClearSelection(0);
  CaretToCentred(doc, range.Start);
  // Going back shows the link itself, not its target. The index then sits just before the entry,
  // so going forward finds this same link first: after entry 2 it is 1, and the search starts at
  // 2.
  doc.LinkHistoryIndex = entry - 1;
  OperationServices().RefreshPanelsLater(rpUserInterface);
}

void LinkHistoryForward(TDoc& doc) {
  const std::int32_t entry = UsableEntry(doc, false);
  if (entry < 0) return;
  TField& link = *doc.LinkHistory[static_cast<std::size_t>(entry)];
  {
    // Stops RecordFollowedLink from changing the history while an entry of it is replayed.
    TFlagScope fromHistory(doc, dsFollowingFromHistory, true);
    if (link.Kind == fkField && link.FieldType == ftPageRef) {
      AnsiString address;
      AnsiString bookmark;
      AnsiString tip;
      ParseHyperlinkInstruction(link.Instruction, address, bookmark, tip);
      // For a page reference the parser returns the bookmark's name in the address part.
      GoToBookmark(doc, address, false);
    } else if (link.Kind == fkField && link.FieldType == ftNoteRef) {
      TField* reference = link.FindNoteReference(doc);
      // The note may have been deleted since the link was recorded, so its text is checked before
      // its range is read.
      if (reference != nullptr && reference->NoteText != nullptr && InFields(doc, reference->NoteText)) {
        TDocRange range;
        doc.GetFieldRange(*reference->NoteText, range);
        doc.ClearSelection(0);
        CaretToCentred(doc, range.Start);
      }
    } else {
      FollowHyperlink(doc, link);
    }
  }
  // Set even when the target was not found, so the next step forward goes on to a later entry
  // instead of trying this one again.
  doc.LinkHistoryIndex = entry;
  OperationServices().RefreshPanelsLater(rpUserInterface);
}

// ---------------------------------------------------------------------------------------------
// The editing seams

namespace {

// The text the link shows, when it is one paragraph's text.
bool LinkText(TDoc& doc, const TField& link, AnsiString& text) {
  TDocRange range;
  doc.GetFieldRange(link, range);
  // Text spread over several paragraphs cannot serve as an address, so such a link is reported as
  // having none.
  if (range.Start.Par != range.End.Par) return false;
  doc.GetParagraphRangeText(range, text);
  return true;
}

}  // namespace

std::vector<std::string> THyperlinkSeams::OpenSeams() const {
  std::vector<std::string> seams = TFieldMarkSeams::OpenSeams();
  seams.erase(std::remove(seams.begin(), seams.end(), "field lookup"), seams.end());
  return seams;
}

std::vector<TField*> THyperlinkSeams::CollectSelfAddressedLinks(TDoc& doc, const TDocRange& range) {
  std::vector<TField*> links;
  if (doc.Fields.empty()) return links;
  std::int32_t first = -1;
  std::int32_t last = -1;
  doc.FindFieldSpan(range, first, last);
  for (std::int32_t k = first; k >= 0 && k <= last; ++k) {
    TField* f = doc.Fields[static_cast<std::size_t>(k)].get();
    if (f->Kind != fkField || f->FieldType != ftHyperlink) continue;
    // The edit touches the link's text (an insertion inside it or at its end counts).
    if (PositionBefore(range.End, f->Start) || PositionBefore(f->End, range.Start)) continue;
    AnsiString address;
    AnsiString bookmark;
    AnsiString tip;
    ParseHyperlinkInstruction(f->Instruction, address, bookmark, tip);
    AnsiString text;
    // Only a link that shows exactly its address is taken, such as the text "a.htm" with the
    // address "a.htm". One with its own wording or a bookmark keeps its target when the text is
    // edited.
    if (address.empty() || !bookmark.empty() || !LinkText(doc, *f, text) || text != address) continue;
    links.push_back(f);
    // Must be noted now, because after the edit the tip can no longer be compared with the text
    // the link used to show.
    if (tip == address) tipWasAddress_.push_back(f);
  }
  return links;
}

// Call it after the edit with the list from CollectSelfAddressedLinks. Links that vanished, were
// emptied or now span paragraphs are skipped and keep their instruction.
void THyperlinkSeams::RetargetLinks(TDoc& doc, const std::vector<TField*>& links) {
  for (TField* link : links) {
    const bool tipFollows = std::find(tipWasAddress_.begin(), tipWasAddress_.end(), link) != tipWasAddress_.end();
    if (!InFields(doc, link)) continue;
    AnsiString text;
    if (!LinkText(doc, *link, text) || text.empty()) continue;
    AnsiString address;
    AnsiString bookmark;
    AnsiString tip;
    ParseHyperlinkInstruction(link->Instruction, address, bookmark, tip);
    if (text == address) continue;
    // A tip that repeated the old address follows the new text, while a tip of the user's own is
    // kept.
    SetFieldInstruction(doc, *link, BuildHyperlinkInstruction(text, bookmark, tipFollows ? text : tip));
  }
  // Cleared so that the next edit does not find pointers from this one.
  tipWasAddress_.clear();
}

void THyperlinkSeams::DeactivateHyperlinkAt(TDoc& doc, const TDocRange& range) {
  if (doc.Fields.empty()) return;
  std::int32_t first = -1;
  std::int32_t last = -1;
  doc.FindFieldSpan(range, first, last);
  for (std::int32_t k = last; k >= first && k >= 0; --k) {
    TField* f = doc.Fields[static_cast<std::size_t>(k)].get();
    if (f->Kind != fkField || f->FieldType != ftHyperlink) continue;
    // Both ends have to match exactly; a link that is merely inside the range or around it stays.
    if (!SamePosition(f->Start, range.Start) || !SamePosition(f->End, range.End)) continue;
    const TCompoundFragment pending = doc.PendingPostActions.Selection;
    ::RemoveField(doc, *f);
    // Removing the field can alter the pending selection, which belongs to the operation in
    // progress, so it is put back.
    doc.PendingPostActions.Selection = pending;
    return;
  }
}

// A single instance serves all callers, which is how the tips noted before an edit are still there
// after it.
THyperlinkSeams& HyperlinkSeams() {
  static THyperlinkSeams seams;
  return seams;
}

// ---------------------------------------------------------------------------------------------
// Registration

namespace {

// The selection's links, or the one at the caret when nothing is selected; the list may be empty.
std::vector<TField*> SelectionHyperlinks(TDoc& doc) {
  std::vector<TField*> links;
  if (doc.HasSelection()) {
    CollectFields(doc, doc.Selection, fkField, links, ftHyperlink);
  } else if (TField* link = FindFieldAtCaret(doc, nullptr, ftHyperlink)) {
    links.push_back(link);
  }
  return links;
}

}  // namespace

void RegisterHyperlinkBodies(bool on) {
  // Passing false registers a null body under the same codes, which takes these operations out
  // again.
  auto reg = [on](TOperationCode code, TOperationBody body) { RegisterOperationBody(code, on ? std::move(body) : nullptr); };
  reg(ocDeactivateHyperlink, [](TDoc& doc, const TOpParams*, TOperationBodyResult&) {
    if (TField* link = FindFieldAtCaret(doc, nullptr, ftHyperlink)) DeactivateHyperlink(doc, *link);
  });
  reg(ocDeactivateHyperlinks, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    const auto* params = static_cast<const TListedHyperlinksParams*>(p);
    // A caller's list has priority, even an empty one; without it the links of the selection are
    // used.
    DeactivateHyperlinks(doc, params != nullptr && params->Links != nullptr ? *params->Links : SelectionHyperlinks(doc));
  });
  reg(ocInsertHyperlink, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    // Unlike the list operations, this one has no default, so it must be run with parameters.
    const auto& params = static_cast<const TInsertHyperlinkParams&>(*p);
    InsertHyperlink(doc, params.Instruction, params.Text);
  });
  reg(ocShowHyperlinkAddresses, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    const auto* params = static_cast<const TListedHyperlinkAddressesParams*>(p);
    ShowHyperlinkAddresses(doc,
                           params != nullptr && params->Links != nullptr ? *params->Links : SelectionHyperlinks(doc));
  });
}
