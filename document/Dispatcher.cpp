/*
 * Runs document operations by opcode. ExecuteOperation checks the parameter record, runs the
 * registered body inside an open operation, applies the pending post-actions and commits the
 * result unless it is empty or the document is hidden. Follow-ups come after the commit and may
 * execute nested operations, which are joined to the preceding history entry so that they undo
 * together. Prompts and other after-effects wait until painting is released. Bodies live in one
 * shared map, so a body must be registered before its opcode is executed.
 */
#include "document/Dispatcher.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "document/DocView.h"
#include "document/Document.h"
#include "document/FormatSubOperations.h"
#include "document/Operation.h"
#include "document/PostActions.h"
#include "document/ShellServices.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"

namespace {

// The position is the undo name number used in the Operations table, in UndoNameFor and in the
// literal overrides below, so inserting an entry in the middle would rename the operations after
// it. For example, 42 is "Click & Type formatting".
const std::array<const char*, UndoNameCount> UndoNames = {
    "operation", "change page settings", "save selection to file", "save picture to file",
    "shrink page count", "format paragraph", "format tabs", "apply style",
    "format document style list", "font format", "format brush", "highlight", "font color",
    "paste", "paste all formatting", "text input", "insert symbol", "insert picture",
    "insert file", "insert function", "delete text", "Drag & Drop", "replace text",
    "replace all", "duplicate text", "join paragraphs", "split paragraphs", "sort paragraphs",
    "update style", "convert between keyboard layouts", "upper case", "lower case",
    "invert case", "change case (sentence)", "change case (heading)",
    "change font character set", "calculate expression", "format picture",
    "apply document template", "spellcheck", "change language", "change default language",
    "Click & Type formatting", "AutoCorrect", "format sections", "format bookmarks",
    "format hyperlinks", "deactivate hyperlinks", "Table Of Contents", "insert field",
    "remove fields", "update fields", "change section break", "Header and Footer",
    "Same as Previous", "Page Numbers", "Envelope", "Add to Clip Library", "Insert Clip",
    "Hyphenation", "Lists", "move paragraphs", "footnotes/endnotes", "thesaurus"};

// name, undo name, no caret scrolling, takes parameters
const std::array<TOperationInfo, OperationCodeCount> Operations = {{
    {"ocChangePageSettings", 1, true, true},
    {"ocFormatParagraphs", 5, false, true},
    {"ocFormatFont", 9, false, true},
    {"ocStepCharAttribute", 9, false, true},
    {"ocFormatBrush", 10, false, true},
    {"ocShrinkPageCount", 4, true, false},
    {"ocFormatTabs", 6, false, true},
    {"ocResetToStyle", 5, false, true},
    {"ocStepParAttribute", 5, false, true},
    {"ocApplyStyle", 7, false, true},
    {"ocChangeStyleList", 7, false, true},
    {"ocUpdateStyle", 28, true, true},
    {"ocInsertStream", 15, false, true},
    {"ocInsertText", 15, false, true},
    {"ocPasteClippyBank", 13, false, false},
    {"ocDelete", 20, false, true},
    {"ocReplaceRange", 15, false, true},
    {"ocDragMove", 21, false, true},
    {"ocDuplicate", 24, false, true},
    {"ocJoinParagraphs", 25, false, true},
    {"ocSplitParagraphs", 26, false, true},
    {"ocSortParagraphs", 27, false, true},
    {"ocMoveParagraphs", 61, false, true},
    {"ocFormatObjects", 37, false, true},
    {"ocConvertText", 29, false, true},
    {"ocChangeDefaultLanguage", 41, false, true},
    {"ocClickAndType", 42, false, true},
    {"ocAutoCorrectTyped", 43, false, true},
    {"ocAutoCorrectAt", 43, false, true},
    {"ocFormatSections", 44, false, true},
    {"ocInsertBookmark", 45, false, true},
    {"ocRemoveBookmark", 45, false, true},
    {"ocSetFieldInstruction", 0, false, true},
    {"ocDeactivateHyperlink", 46, false, false},
    {"ocDeactivateHyperlinks", 47, false, false},
    {"ocInsertHyperlink", 46, false, true},
    {"ocShowHyperlinkAddresses", 46, false, false},
    {"ocInsertTableOfContents", 48, false, true},
    {"ocRemoveTableOfContents", 50, false, false},
    {"ocInsertField", 49, false, true},
    {"ocUpdateFields", 51, false, true},
    {"ocRemoveFields", 50, false, false},
    {"ocChangeSectionBreak", 52, false, true},
    {"ocSameAsPrevious", 54, false, false},
    {"ocMergeSections", 44, false, true},
    {"ocInsertSymbol", 16, false, true},
    {"ocPageNumbers", 55, false, true},
    {"ocEnvelope", 56, false, true},
    {"ocHyphenationOptions", 59, false, true},
    {"ocChangeFieldTypes", 51, false, true},
    {"ocApplyList", 60, false, true},
    {"ocRemoveList", 60, false, false},
    {"ocDetachListFromStyles", 60, false, true},
    {"ocApplyListCopy", 60, false, true},
    {"ocConvertListToText", 60, false, true},
    {"ocProcessPictures", 37, false, true},
    {"ocResizeListNumberFont", 60, false, true},
    {"ocReplaceListDefinition", 60, false, true},
    {"ocInsertNote", 62, false, true},
    {"ocConvertNotes", 62, false, true},
}};

// Built on first use, so bodies can be registered during static initialization in any order.
std::map<TOperationCode, TOperationBody>& Bodies() {
  static std::map<TOperationCode, TOperationBody> bodies;
  return bodies;
}

// An unchecked cast: it is valid only because ExecuteOperation compares the record's Code with the
// opcode before anything reads the record.
template <typename T>
const T& ParamsAs(const TOpParams* params) {
  return static_cast<const T&>(*params);
}

// The last operation of the history is undone and redone with the one before it, when the
// nested call just made committed one.
void JoinNestedToPrevious(TDoc& doc) {
  // If the nested call committed nothing, the newest entry is still the outer operation, and
  // marking that one would tie it to an unrelated earlier edit.
  if (!doc.Flag(dsOperationCommitted)) return;
  if (TOperation* last = doc.HistoryOperation(static_cast<std::int32_t>(doc.UndoHistory.size()) - 1))
    last->UndoWithPrevious = 1;
}

// Runs a field update as an operation of its own but under the undo name of the command that
// caused it, then joins the two in the history.
void UpdateFieldsNested(TDoc& doc, const TDocRange& range, const TFieldTypeMask& types, std::uint8_t undoName) {
  TUpdateFieldsParams update;
  update.Range = &range;
  update.Types = types;
  doc.UndoNameOverride = undoName;
  doc.ExecuteOperation(ocUpdateFields, &update);
  JoinNestedToPrevious(doc);
}

// Called only after the main operation has been committed, so the nested operations started here
// find it as the entry before theirs.
void RunFollowUps(TDoc& doc, std::uint8_t opcode, const TOpParams* params, const TOperationBodyResult& result,
                  const TCharFormat& savedSelFormat) {
  switch (opcode) {
    case ocFormatFont:
    case ocChangeDefaultLanguage:
      OperationServices().RestartBackgroundSpellcheck(doc);
      break;
    case ocInsertTableOfContents: {
      if (result.Entries <= 0) break;
      TDocPosition at;
      // Looks one character back from the caret to find the table of contents, and stays at 0 when
      // the caret is at the paragraph's start.
      MakePosition(doc.Caret.Par, std::max(doc.Caret.Offset - 1, 0), at);
      TDocRange range;
      if (OperationServices().FindFieldAt(doc, at, &range, ftTableOfContents, fkField) == nullptr) break;
      // Pagination is finished first because the page references updated next need the final page
      // numbers.
      ReformatServices().CompletePagination(doc);
      TFieldTypeMask types;
      types.set(ftPageRef);
      UpdateFieldsNested(doc, range, types, 48);
      break;
    }
    case ocInsertField: {
      TDocRange range;
      if (result.NewField == nullptr || !OperationServices().GetFieldRange(doc, result.NewField, range)) break;
      TFieldTypeMask types;
      types.set(ParamsAs<TInsertFieldParams>(params).FieldType);
      UpdateFieldsNested(doc, range, types, 49);
      // The range is read again because the update may have changed the length of the field's
      // result.
      if (!OperationServices().GetFieldRange(doc, result.NewField, range)) break;
      // The newest entry is the field update if it committed, otherwise the insertion itself. Its
      // recorded caret becomes the end of the updated field, matching where the caret is placed
      // below.
      if (TOperation* last = doc.HistoryOperation(static_cast<std::int32_t>(doc.UndoHistory.size()) - 1))
        last->CaretAfter = range.End;
      TDocPosition caret = range.End;
      caret.Line = 0;
      PlaceCaretAfterOperation(doc, caret, 0);
      break;
    }
    case ocInsertSymbol: {
      const TOperationBody* formatFont = FindOperationBody(ocFormatFont);
      if (formatFont == nullptr)
        throw EOperationNotBuilt("operation body not built: ocFormatFont (2), needed after ocInsertSymbol");
      TOptions* o = Options();
      const bool saved = o != nullptr && o->Edit.FmtWithoutSel;
      // The option is switched off only while the font body runs and is restored on both the
      // normal and the failing path, so the user's setting survives. Calling the body directly
      // avoids opening and committing another operation.
      if (o != nullptr) o->Edit.FmtWithoutSel = false;
      TFormatFontParams font;
      // This is the typing format saved before the symbol went in, so typing continues as it did
      // before.
      font.Format = savedSelFormat;
      TOperationBodyResult ignored;
      try {
        (*formatFont)(doc, &font, ignored);
      } catch (...) {
        if (o != nullptr) o->Edit.FmtWithoutSel = saved;
        throw;
      }
      if (o != nullptr) o->Edit.FmtWithoutSel = saved;
      break;
    }
    case ocPageNumbers: {
      TSection* first = nullptr;
      TSection* last = nullptr;
      // The sections come from the page whose header or footer is being edited, else from the
      // first selected range, else from the caret's paragraph.
      if (doc.EditedHeaderFooter != nullptr) {
        first = last = ReformatServices().SectionOfPage(doc, doc.EditedPage);
      } else if (!doc.Selection.IsCaretOnly()) {
        first = doc.SectionOf(doc.Selection.First().Start.Par);
        last = doc.SectionOf(doc.Selection.First().End.Par);
      }
      if (first == nullptr || last == nullptr) first = last = doc.SectionOf(doc.Caret.Par);
      if (first == nullptr || last == nullptr) break;
      TDocRange range;
      const TPar* lastPar = doc.Par(last->LastPar);
      // Covers the first section's first paragraph up to the last character of the last section's
      // last paragraph, with 0 as the end offset for an empty or missing paragraph.
      MakeRange(first->FirstPar, 0, last->LastPar, lastPar != nullptr ? std::max(lastPar->CharCount() - 1, 0) : 0, range);
      TFieldTypeMask types;
      types.set(ftPage);
      types.set(ftPageRef);
      UpdateFieldsNested(doc, range, types, 55);
      break;
    }
    default:
      break;
  }
}

// Compares neighbours only, which is enough because sorting has put equal texts side by side. If
// paragraphs 3 to 7 read A, A, B, B, B, it collects 4, 6 and 7; the first of each run is left out.
void SelectDuplicateParagraphs(TDoc& doc, const TSortParagraphsParams& sort) {
  std::vector<std::int32_t> duplicates;
  const std::int32_t last = std::min(sort.Last, doc.ParCount() - 1);
  // The lower bound of 1 keeps p - 1 from going below the first paragraph.
  for (std::int32_t p = std::max(sort.First + 1, 1); p <= last; ++p) {
    const TMemory& a = doc.Par(p)->PlainText;
    const TMemory& b = doc.Par(p - 1)->PlainText;
    // Two empty paragraphs count as duplicates, and the size test settles that without passing
    // their data pointers to memcmp.
    if (a.Size() == b.Size() && (a.Size() == 0 || std::memcmp(a.Data(), b.Data(), static_cast<std::size_t>(a.Size())) == 0))
      duplicates.push_back(p);
  }
  if (duplicates.empty()) return;
  if (ShowOptionalMessage(DuplicateParagraphsPrompt, mkConfirmation, omSelectDuplicates) != mrYes) return;
  TDocPosition caret;
  MakePosition(duplicates.front(), 0, caret);
  PlaceCaretAfterOperation(doc, caret, 0);
  TCompoundFragment selection;
  // The fragment is sized first, because the loop fills ranges that must already exist.
  selection.SetCount(static_cast<std::int32_t>(duplicates.size()));
  for (std::size_t i = 0; i < duplicates.size(); ++i) {
    const std::int32_t p = duplicates[i];
    MakeRange(p, 0, p, doc.Par(p)->CharCount(), *selection.GetRange(static_cast<std::int32_t>(i)));
  }
  selection.Normalize();
  SetSelectionAfterOperation(doc, selection);
  ShellServices().RequestUIUpdate();
  ReformatServices().Redraw(doc);
}

// Runs once the change is closed and painting released, since the message boxes shown here hand
// control to the user.
void RunAfterEffects(TDoc& doc, std::uint8_t opcode, const TOpParams* params, const TOperationBodyResult& result,
                     const std::vector<AnsiString>& bookmarks) {
  switch (opcode) {
    case ocFormatFont:
    case ocStepCharAttribute:
    case ocResetToStyle:
      if (doc.Flag(dsCaretFormatPending)) {
        DocWindowServices().RecreateCaret(doc);
        ShellServices().RequestUIUpdate();
      }
      break;
    case ocSortParagraphs:
      if (result.Sorted) SelectDuplicateParagraphs(doc, ParamsAs<TSortParagraphsParams>(params));
      break;
    case ocInsertTableOfContents:
      if (result.Entries <= 0) ShowInformation(MissingHeadingsMessage);
      break;
    case ocRemoveTableOfContents:
      if (bookmarks.empty()) break;
      if (ShowOptionalMessage(RemoveTocBookmarksPrompt, mkConfirmation, omRemoveTocBookmarks) != mrYes) break;
      // Every removal is a separate operation joined to the one before it, so a single undo can
      // take back the whole chain together with the table's removal.
      for (const AnsiString& name : bookmarks) {
        TRemoveBookmarkParams remove;
        remove.Name = name;
        // Set inside the loop because ExecuteOperation resets the override on every call.
        doc.UndoNameOverride = 50;
        doc.ExecuteOperation(ocRemoveBookmark, &remove);
        JoinNestedToPrevious(doc);
      }
      break;
    default:
      break;
  }
}

}  // namespace

const char* const DuplicateParagraphsPrompt =
    "The current selection includes several paragraphs with identical text. Would you like Quorvell to "
    "select all the duplicate items?";
const char* const MissingHeadingsMessage =
    "Quorvell found no paragraph associated with \"Heading\" styles in this document.\r"
    "The Table Of Contents for this document could not be created.\r\r"
    "Note: Quorvell scans for \"Heading\" styles starting from current cursor position\r"
    "down to end of documents, or till another Table Of Contents is encountered.\r"
    "You might need to re-position the cursor to a proper location,\r"
    "or create \"Heading\" style associations for this document.";
const char* const RemoveTocBookmarksPrompt =
    "Quorvell is removing a Table of Contents.\r\rWould you like the corresponding bookmarks to be removed too?";

// A number beyond the table gives an empty text rather than reading past the array.
const char* UndoNameText(std::uint8_t index) { return index < UndoNameCount ? UndoNames[index] : ""; }

const TOperationInfo* OperationInfo(std::uint8_t opcode) {
  // The opcode is the row number, so the rows must stay in the order of the operation codes.
  return opcode < OperationCodeCount ? &Operations[opcode] : nullptr;
}

// Most opcodes take the name from their table row; the cases here depend on the parameters, so the
// record must already have been matched to the opcode.
std::uint8_t UndoNameFor(std::uint8_t opcode, const TOpParams* params) {
  const TOperationInfo* info = OperationInfo(opcode);
  if (info == nullptr) return 0;
  switch (opcode) {
    case ocResetToStyle:
      // Resetting character formatting is named "font format", resetting paragraph formatting
      // "format paragraph".
      return ParamsAs<TResetToStyleParams>(params).Character != 0 ? 9 : 5;
    case ocStepParAttribute: {
      const std::uint8_t kind = ParamsAs<TStepParAttributeParams>(params).Kind;
      // Kinds 6 and 7 appear under "Lists", the other kinds under "format paragraph".
      return kind == 6 || kind == 7 ? 60 : 5;
    }
    case ocChangeStyleList: {
      const TFormatStyleListInfo* change = ParamsAs<TChangeStyleListParams>(params).Info;
      return change != nullptr && change->OtherStyles != nullptr ? 8 : 7;
    }
    case ocConvertText:
      // The conversion names sit side by side from 29 to 36. Kind 2 gives 31, "lower case", and
      // any kind above 7 is held at 36.
      return static_cast<std::uint8_t>(29 + std::min<int>(ParamsAs<TConvertTextParams>(params).Kind, 7));
    default:
      return info->UndoName;
  }
}

void RegisterOperationBody(TOperationCode code, TOperationBody body) {
  // An empty body erases the entry, so FindOperationBody returns nullptr instead of a function
  // that throws when called.
  if (body)
    Bodies()[code] = std::move(body);
  else
    Bodies().erase(code);
}

// The pointer leads into the map: registering other codes leaves it valid, removing this one does
// not.
const TOperationBody* FindOperationBody(TOperationCode code) {
  auto found = Bodies().find(code);
  return found == Bodies().end() ? nullptr : &found->second;
}

// ---------------------------------------------------------------------------------------------
// TDoc.ExecuteOperation

void TDoc::ExecuteOperation(std::uint8_t opcode, const TOpParams* params) {
  // An opcode outside the table gives nullptr here. That is not an error: no body runs, and the
  // call only opens and closes an operation.
  const TOperationInfo* info = OperationInfo(opcode);
  const TOperationBody* body = nullptr;
  if (info != nullptr) {
    // These checks come before BeginChange, so a throw here leaves nothing to take back. An
    // operation without parameters accepts either no record or one with its own code.
    if (info->HasParams ? params == nullptr || params->Code != opcode : params != nullptr && params->Code != opcode)
      throw std::invalid_argument(std::string("parameter record does not belong to ") + info->Name);
    body = FindOperationBody(opcode);
    if (body == nullptr)
      throw EOperationNotBuilt(std::string("operation body not built: ") + info->Name + " (" +
                               std::to_string(static_cast<int>(opcode)) + ")");
  }

  BeginChange();
  // Remembered so that a failure can pop exactly the flags pushed during this call.
  const std::int32_t flagDepth = FlagStackDepth();
  const bool scrollToCaret = info == nullptr || !info->NoCaretScroll;
  TOperationBodyResult result;
  std::vector<AnsiString> bookmarks;
  // Copied before the body can change it, for two uses: restoring after a failure and the
  // follow-up of ocInsertSymbol.
  const TCharFormat savedSelFormat = SelCharFormat;
  const TParFormat savedSelParFormat = SelParFormat;
  SetFlag(dsExecuting, true);
  SetFlag(dsPaintingHeld, true);
  // Cleared at the start so that, after the call, it tells whether this call committed something;
  // JoinNestedToPrevious depends on that.
  SetFlag(dsOperationCommitted, false);
  SetFlag(dsMessageShown, false);

  auto operation = std::make_unique<TOperation>(*this, 0);
  // The document gets a plain pointer while this function keeps ownership, so EndOperation has to
  // run before the object is destroyed or handed over.
  BeginOperation(operation.get());
  bool open = true;
  try {
    if (body != nullptr) {
      operation->UndoName = UndoNameFor(opcode, params);
      if (opcode == ocConvertText) SetFlag(dsPaintingHeld, false);
      // The names are collected before the body runs because the table they are found through is
      // gone afterwards.
      if (opcode == ocRemoveTableOfContents) bookmarks = OperationServices().CollectTableOfContentsBookmarks(*this);
      if (opcode == ocPasteClippyBank) {
        // The flag holds only for the scope of the paste body, and is given back if the body
        // throws.
        TFlagScope pasting(*this, dsNoOvertype, true);
        (*body)(*this, params, result);
      } else {
        (*body)(*this, params, result);
      }
      if (opcode == ocClickAndType && !operation->IsEmpty()) SetFlag(dsClickAndTypePending, true);
    }
    EndOperation();
    // From here the failure path must not call EndOperation a second time.
    open = false;

    if (Flag(dsRepaintRequested)) {
      PendingPostActions.ReformatAll = 1;
      MergePostActions();
      OperationServices().ClearRulerCaches(*this);
      OperationServices().RelayoutWindowsLater();
    }
    // An operation that recorded nothing, or one on a hidden document, never reaches the history,
    // and neither post-actions nor follow-ups run for it.
    if (operation->IsEmpty() || Flag(dsHidden)) {
      operation.reset();
      // An override that found nothing to name must not name a later operation.
      UndoNameOverride = NoUndoNameOverride;
    } else {
      operation->CaptureHeaderFooterAfter();
      // Pushed only around the post-actions and the commit; it is popped before the follow-ups so
      // that nested operations can scroll by their own rule.
      if (!scrollToCaret) PushFlagOn(dsNoCaretScroll);
      ApplyPostActions();
      // The override wins over the name chosen from the opcode and is used up here, before a
      // follow-up can set its own.
      if (UndoNameOverride != NoUndoNameOverride) {
        operation->UndoName = UndoNameOverride;
        UndoNameOverride = NoUndoNameOverride;
      }
      CommitOperation(std::move(operation));
      if (!scrollToCaret) PopFlag();
      SetFlag(dsOperationCommitted, true);
      SetFlag(dsCaretUnplaced, false);
      RunFollowUps(*this, opcode, params, result, savedSelFormat);
      // Set again because a nested call in the follow-ups clears the flag and may commit nothing,
      // while this operation did commit.
      SetFlag(dsOperationCommitted, true);
    }
  } catch (...) {
    // Nothing of the failed call stays open or half-done: what it recorded is taken back, last
    // change first; no operation in the history, none open, painting released.
    if (open) EndOperation();
    // Only an operation still held here is reverted; after the commit has taken ownership, a
    // failing follow-up does not take the main edit back.
    if (operation != nullptr) {
      try {
        operation->Revert();
      } catch (...) {
        // The body's failure is the one the caller learns of.
      }
      SelCharFormat = savedSelFormat;
      SelParFormat = savedSelParFormat;
    }
    operation.reset();
    // For instance, when ApplyPostActions throws, dsNoCaretScroll is still pushed and is removed
    // here.
    PopFlags(FlagStackDepth() - flagDepth);
    UndoNameOverride = NoUndoNameOverride;
    SetFlag(dsExecuting, false);
    SetFlag(dsRepaintRequested, false);
    SetFlag(dsPaintingHeld, false);
    EndChange();
    throw;
  }

  EndChange();
  SetFlag(dsExecuting, false);
  SetFlag(dsRepaintRequested, false);
  SetFlag(dsPaintingHeld, false);
  // Placed after the flags are cleared because the after-effects may show prompts and execute
  // further operations.
  RunAfterEffects(*this, opcode, params, result, bookmarks);
  if (Flag(dsMessageShown)) DocWindowServices().RecreateCaret(*this);
  OperationServices().CloseToolbarDropDowns();
  // What the operation repainted while it held painting shows now.
  if (OperationNesting.empty()) DocWindowServices().UpdateWindow(*this);
}

void TDoc::GoToLastEdit() {
  TDocRange story;
  GetCaretStoryRangeForOperation(*this, story);
  // Only paragraph numbers are compared; offsets within the first and last paragraph of the story
  // do not matter.
  auto inStory = [&](const TDocPosition& p) { return p.Par >= story.Start.Par && p.Par <= story.End.Par; };
  const TOperation* source = nullptr;
  TDocPosition target;
  // With an applied operation the target is where its caret ended. When all have been undone, it
  // is where the caret stood before the oldest one.
  if (UndoIndex >= 0) {
    source = HistoryOperation(UndoIndex);
    target = source->CaretAfter;
  } else if (!UndoHistory.empty()) {
    source = HistoryOperation(0);
    target = source->CaretBefore;
  }
  // With an empty history the caret is placed again where it already is.
  if (source == nullptr) {
    PlaceCaretAfterOperation(*this, Caret, 5);
    return;
  }
  // A last edit in another story, such as the body while the caret is in a header, leaves the
  // caret alone.
  if (!inStory(target)) return;
  PlaceCaretAfterOperation(*this, target, 5);
}
