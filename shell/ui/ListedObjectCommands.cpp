// The context-menu commands that act on the objects the document window lists under the place
// where its context menu opened: the hyperlinks (follow, history, select, copy, delete), the
// tables of contents (update, select, copy, delete), the fields (update, select, copy, delete),
// the note references and the note texts (go to, convert, delete).
#include <algorithm>
#include <vector>

#include "docmanager/ClipboardManager.h"
#include "document/Caret.h"
#include "document/DocView.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Fields.h"
#include "document/Fragment.h"
#include "document/InsertStream.h"
#include "document/Operation.h"
#include "document/ShellServices.h"
#include "foundation/Options.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/HyperlinkServices.h"
#include "shell/ui/CommandBodies.h"
#include "shell/ui/EditCommands.h"
#include "view/HitTest.h"
#include "view/ui/DocForm.h"

namespace {

constexpr std::int32_t kLastLineHint = 0x7fffffff;
constexpr int kScrollCentred = 1;

// Field types whose values depend on the page layout: STYLEREF, NUMPAGES, PAGEREF,
// SECTIONPAGES, NOTEREF.
constexpr std::uint8_t kPageDependentTypes[] = {ftStyleRef, 26, ftPageRef, 66, ftNoteRef};

using TListMember = std::vector<TField*> view::THitLists::*;

bool IsLiveField(TDoc& doc, TField* field) {
  TDocRange range;
  return FieldOperationServices().GetFieldRange(doc, field, range);
}

// The window's list of one kind, without the entries that are no longer fields of the
// document (an undo or a deletion since the list was made).
std::vector<TField*> Listed(TDoc& doc, TListMember list) {
  std::vector<TField*> live;
  if (doc.Window == nullptr) return live;
  for (TField* f : DocFormOf(doc)->HitLists.*list)
    if (IsLiveField(doc, f)) live.push_back(f);
  return live;
}

// The ranges in document order, overlapping and touching ones merged.
TCompoundFragment FragmentOf(const std::vector<TDocRange>& ranges) {
  TCompoundFragment fragment;
  fragment.SetCount(0);
  for (const TDocRange& r : ranges) fragment.InsertRange(fragment.Count(), r);
  SortAndNormalize(fragment);
  return fragment;
}

// One range per listed object; false (the selection untouched) when nothing is listed.
bool SelectListedObjects(TDoc& doc, const std::vector<TField*>& fields) {
  if (fields.empty()) return false;
  std::vector<TDocRange> ranges;
  for (TField* f : fields) {
    TDocRange r;
    doc.GetFieldRange(*f, r);
    ranges.push_back(r);
  }
  doc.Selection = FragmentOf(ranges);
  doc.UpdateSelectionFormat();
  ShellServices().RequestUIUpdate();
  if (!doc.Flag(dsQuietClearSelection)) DocWindowServices().Redraw(doc);
  return true;
}

// Puts the selection back at the end of its life, also when the copy throws.
class TSavedSelection {
 public:
  explicit TSavedSelection(TDoc& doc) : doc_(doc), saved_(doc.Selection) {}
  ~TSavedSelection() {
    doc_.Selection = saved_;
    doc_.UpdateSelectionFormat();
    ShellServices().RequestUIUpdate();
  }
  TSavedSelection(const TSavedSelection&) = delete;
  TSavedSelection& operator=(const TSavedSelection&) = delete;

 private:
  TDoc& doc_;
  TCompoundFragment saved_;
};

void CopyListedObjects(TDoc& doc, const std::vector<TField*>& fields, TCommandManager& manager) {
  TFlagScope quiet(doc, dsQuietClearSelection, true);
  TSavedSelection saved(doc);
  if (SelectListedObjects(doc, fields)) manager.Execute(cmCopy);
}

// The copied hyperlinks told to the clipboard manager for the copy, so that it can describe
// the links.
void CopyListedHyperlinks(TDoc& doc, TCommandManager& manager) {
  const std::vector<TField*> links = Listed(doc, &view::THitLists::Hyperlinks);
  if (!ClipboardManagerSlot.IsRegistered()) return CopyListedObjects(doc, links, manager);
  struct TToldLinks {
    TClipboardManager& Manager;
    ~TToldLinks() { Manager.CopiedHyperlinks = nullptr; }
  } told{ClipboardManager()};
  told.Manager.CopiedHyperlinks = &links;
  CopyListedObjects(doc, links, manager);
}

void DeleteSelectionAsIs(TDoc& doc, const TCompoundFragment& selection) {
  TDeleteParams params;
  params.Fragment = &selection;
  params.Start = selection.First().Start;
  params.End = selection.Last().End;
  params.Flags = 0;
  doc.ExecuteOperation(ocDelete, &params);
}

void DeleteListedObjects(TDoc& doc, const std::vector<TField*>& fields) {
  {
    TFlagScope quiet(doc, dsQuietClearSelection, true);
    if (!SelectListedObjects(doc, fields)) return;
  }
  if (doc.SelectionIncludesNoteEndMark()) return ShowNoteEndMessage();
  const TCompoundFragment selection = doc.Selection;
  DeleteSelectionAsIs(doc, selection);
}

// 4655: the table turned into text, then that text deleted; one undo step.
void DeleteTableOfContents(TDoc& doc) {
  const std::int32_t undoBefore = doc.UndoIndex;
  doc.ExecuteOperation(ocRemoveTableOfContents, nullptr);
  const std::int32_t undoRemoved = doc.UndoIndex;
  DeleteListedObjects(doc, Listed(doc, &view::THitLists::TocFields));
  if (doc.UndoIndex > undoRemoved && undoRemoved > undoBefore) editcommands::LinkToPrevious(doc);
}

// 4620: the program-wide table-of-contents options with their update request set.
void UpdateWholeTable(TDoc& doc) {
  TOptions* o = Options();
  if (o == nullptr) return;
  struct TUpdateRequest {
    TGenerateTOC_Options& Toc;
    ~TUpdateRequest() { Toc.UpdateExisting = 0; }
  } request{o->Internal.TOC};
  request.Toc.UpdateExisting = 1;
  TInsertTableOfContentsParams params;
  params.Options = &request.Toc;
  doc.ExecuteOperation(ocInsertTableOfContents, &params);
}

void UpdateFields(TDoc& doc, const TCompoundFragment* selection, const TDocRange* range, std::uint8_t type) {
  TUpdateFieldsParams params;
  params.Fragment = selection;
  params.Range = range;
  params.Types.set(type);
  doc.ExecuteOperation(ocUpdateFields, &params);
}

// 4630: the page numbers of the first listed table, after the pages are all built.
void UpdateTocPageNumbers(TDoc& doc) {
  const std::vector<TField*> tables = Listed(doc, &view::THitLists::TocFields);
  if (tables.empty()) return;
  TDocRange range;
  doc.GetFieldRange(*tables.front(), range);
  CaretServices().CompletePagination(doc);
  UpdateFields(doc, nullptr, &range, ftPageRef);
}

// 4900: the first listed field, in the selection when there is one, else in its own range.
void UpdateListedField(TDoc& doc) {
  const std::vector<TField*> fields = Listed(doc, &view::THitLists::Fields);
  if (fields.empty()) return;
  const std::uint8_t type = fields.front()->FieldType;
  if (std::find(std::begin(kPageDependentTypes), std::end(kPageDependentTypes), type) !=
      std::end(kPageDependentTypes))
    CaretServices().CompletePagination(doc);
  if (doc.HasSelection()) {
    const TCompoundFragment selection = doc.Selection;
    UpdateFields(doc, &selection, nullptr, type);
  } else {
    TDocRange range;
    doc.GetFieldRange(*fields.front(), range);
    UpdateFields(doc, nullptr, &range, type);
  }
}

// The note text of a note reference, or the reference of a note text, when it is still a
// field of the document.
TField* LiveNoteText(TDoc& doc, const TField* reference) {
  return reference != nullptr && IsLiveField(doc, reference->NoteText) ? reference->NoteText : nullptr;
}
TField* LiveNoteReference(TDoc& doc, const TField* noteText) {
  return noteText != nullptr && IsLiveField(doc, noteText->NoteReference) ? noteText->NoteReference : nullptr;
}

// 5055, 5056: the text of the last listed note reference, centred in the view.
void GoToNoteText(TDoc& doc) {
  const std::vector<TField*> references = Listed(doc, &view::THitLists::NoteRefs);
  TField* note = references.empty() ? nullptr : LiveNoteText(doc, references.back());
  if (note == nullptr) return;
  TDocRange range;
  doc.GetFieldRange(*note, range);
  doc.SetCaret(range.Start.Par, range.Start.Offset, 0, 0);
  CaretServices().ScrollCaretIntoView(doc, kScrollCentred);
}

// 5060, 5061: the reference of the first listed note text.
void GoToNoteReference(TDoc& doc) {
  const std::vector<TField*> notes = Listed(doc, &view::THitLists::NoteTexts);
  TField* reference = notes.empty() ? nullptr : LiveNoteReference(doc, notes.front());
  if (reference == nullptr) return;
  TDocRange range;
  doc.GetFieldRange(*reference, range);
  doc.SetCaret(range.Start.Par, range.Start.Offset, kLastLineHint, 0);
}

// 5057-5059: the listed note texts, else the texts of the listed references.
void ConvertNotes(TDoc& doc) {
  std::vector<TField*> notes = Listed(doc, &view::THitLists::NoteTexts);
  if (notes.empty())
    for (TField* reference : Listed(doc, &view::THitLists::NoteRefs))
      if (TField* note = LiveNoteText(doc, reference)) notes.push_back(note);
  if (notes.empty()) return;
  TConvertNotesParams params;
  params.Notes = &notes;
  doc.ExecuteOperation(ocConvertNotes, &params);
}

// 5062: the references of the listed note texts deleted, which deletes their notes.
void DeleteListedNotes(TDoc& doc) {
  std::vector<TDocRange> ranges;
  for (TField* note : Listed(doc, &view::THitLists::NoteTexts)) {
    TField* reference = LiveNoteReference(doc, note);
    if (reference == nullptr) continue;
    TDocRange r;
    doc.GetFieldRange(*reference, r);
    ranges.push_back(r);
  }
  if (ranges.empty()) return;
  DeleteSelectionAsIs(doc, FragmentOf(ranges));
}

void FollowListedHyperlink(TDoc& doc) {
  const std::vector<TField*> links = Listed(doc, &view::THitLists::Hyperlinks);
  if (!links.empty()) HyperlinkServicesSlot.Get().FollowHyperlink(doc, *links.back());
}

}  // namespace

bool RunListedObjectCommand(TCommandId command, TDoc& doc, TCommandManager& manager) {
  switch (command) {
    case cmHlinkOpen: FollowListedHyperlink(doc); return true;
    case cmBack: HyperlinkServicesSlot.Get().HistoryBack(doc); return true;
    case cmForward: HyperlinkServicesSlot.Get().HistoryForward(doc); return true;
    case cmHlinkSelect: SelectListedObjects(doc, Listed(doc, &view::THitLists::Hyperlinks)); return true;
    case cmHlinkCopy: CopyListedHyperlinks(doc, manager); return true;
    case cmHlinkDelete: DeleteListedObjects(doc, Listed(doc, &view::THitLists::Hyperlinks)); return true;
    case cmTocUpdateEntireTable: UpdateWholeTable(doc); return true;
    case cmTocUpdatePageNumbersOnly: UpdateTocPageNumbers(doc); return true;
    case cmTocSelect: SelectListedObjects(doc, Listed(doc, &view::THitLists::TocFields)); return true;
    case cmTocCopy: CopyListedObjects(doc, Listed(doc, &view::THitLists::TocFields), manager); return true;
    case cmTocDelete: DeleteTableOfContents(doc); return true;
    case cmFieldUpdate: UpdateListedField(doc); return true;
    case cmFieldSelect: SelectListedObjects(doc, Listed(doc, &view::THitLists::Fields)); return true;
    case cmFieldCopy: CopyListedObjects(doc, Listed(doc, &view::THitLists::Fields), manager); return true;
    case cmFieldDelete: DeleteListedObjects(doc, Listed(doc, &view::THitLists::Fields)); return true;
    case cmNoterefGoToFootnote:
    case cmNoterefGoToEndnote: GoToNoteText(doc); return true;
    case cmConvertToFootnotes:
    case cmConvertToEndnotes:
    case cmNoteSwapFootnotesAndEndnotes: ConvertNotes(doc); return true;
    case cmNoteGoToFootnoteReference:
    case cmNoteGoToEndnoteReference: GoToNoteReference(doc); return true;
    case cmNoteDelete: DeleteListedNotes(doc); return true;
    default: return false;
  }
}
