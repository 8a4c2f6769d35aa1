// Enable and check state of the commands: every answer is computed afresh from the program
// state, except the clipboard's Paste answer, which is asked again only after the clipboard
// changed (Flags bit 0x1).
#include <array>

#include "docmanager/DocProject.h"
#include "document/ThesaurusServices.h"
#include "document/DocManagerServices.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Fields.h"
#include "document/ListOperations.h"
#include "document/Lists.h"
#include "foundation/Content.h"
#include "foundation/FormatDescription.h"
#include "foundation/Options.h"
#include "resources/CommandIds.h"
#include "shell/BrowseServices.h"
#include "shell/ClipLibraryServices.h"
#include "shell/ClippyBankServices.h"
#include "shell/CommandManager.h"
#include "shell/CommandServices.h"
#include "shell/HotKeysDialogServices.h"
#include "shell/HyperlinkServices.h"
#include "shell/InsertDialogServices.h"

namespace {

// Both ends belong to the range. The tables below rely on this when they are indexed by the
// distance from the low end, as with 12160 to 12169 and its ten underline kinds.
bool In(TCommandId command, TCommandId low, TCommandId high) { return InCommandRange(command, low, high); }

template <std::size_t N>
bool OneOf(TCommandId command, const std::array<TCommandId, N>& ids) {
  for (TCommandId id : ids)
    if (id == command) return true;
  return false;
}

// A non-null EditedHeaderFooter is the sign of header and footer editing. GetCheckState and the
// enable rules all test it through this function.
bool EditsHeaderFooter(const TDoc& doc) { return doc.EditedHeaderFooter != nullptr; }
// PreviewMode is separate from ViewMode, so a document can be in print layout and in preview at
// once. Rules that want the ordinary print layout therefore test both, as cmPageMarginBorders
// does.
bool InPreview(const TDoc& doc) { return doc.PreviewMode != 0; }
bool InPrintLayout(const TDoc& doc) { return doc.ViewMode == vmPrintLayout; }

// Gives the rules a TOptions to read even while Options() returns null: a default-constructed one,
// built on the first call and kept until the program ends. The pointer is fetched again on each
// call, so options that appear later are picked up. Callers here need no null test of their own.
const TOptions& Opts() {
  static const TOptions defaults;
  const TOptions* o = Options();
  return o != nullptr ? *o : defaults;
}

// Not (full screen with the FS_GUI bit missing): the part stays visible.
bool ShownInFullScreen(std::uint8_t bit) {
  // Outside full screen the bit is not looked at. IsViewEnabled passes 0x2 for the toolbars, 0x4
  // for the rulers, 0x8 for the scroll bars, 0x10 for the control board, 0x20 for the document bar
  // and 0x40 for the status bar. A command that shows or hides a part is thus disabled while full
  // screen suppresses that part.
  return !MainWindowServices().IsFullScreen() || (Opts().View.FS_GUI & bit) != 0;
}

// In this state the text width follows the window, so both the horizontal scroll bar and the text
// width zoom are disabled in IsViewEnabled.
bool DraftWrapsToWindow(const TDoc& doc) { return doc.ViewMode == vmDraft && Opts().View.Draft_WrapToWnd; }

// Browsing by page needs print layout; by find and by the overused-words tool their parts.
bool BrowseKindEnabled(const TDoc& doc, std::uint8_t kind) {
  // Kinds are the values of Internal.NavObjType, which GetCheckState maps to the commands 4230 to
  // 4241; kind 10 is command 4240. Kinds without a condition here can be browsed in either view.
  if (kind == 0) return FindBrowseServicesSlot.IsRegistered();
  if (kind == 10 || kind == 11) return OverusedWordsServicesSlot.IsRegistered();
  return !(doc.ViewMode == vmDraft && kind == 4);
}

// Field positions are updated before the names are read, so this query is not a pure read of the
// document. That is why it takes a non-const TDoc, and why callers put cheaper tests in front of
// it.
bool HasBookmarks(TDoc& doc) {
  doc.UpdateFieldPositions();
  return !doc.BookmarkNames.empty();
}

// The entry is still a hyperlink field of the document.
bool IsLiveHyperlink(const TDoc& doc, const TField* field) {
  // The pointer is compared by address with the fields the document owns and is dereferenced only
  // after a match. An entry whose field has since left the document is therefore rejected without
  // being read. Keep this order: reading FieldType first could touch a destroyed field.
  if (field == nullptr) return false;
  for (const auto& owned : doc.Fields)
    if (owned.get() == field) return field->FieldType == ftHyperlink;
  return false;
}

// Looks for at least one live hyperlink on the wanted side of the current position. Back covers
// index 0 up to and including the current one, forward everything after it. With five entries and
// current 2, back tests 0 to 2 and forward 3 and 4. With current -1, back tests nothing and
// forward the whole list. An empty history gives false both ways, because last is then at most -1.
bool LinkHistoryHas(const TDoc& doc, bool back) {
  const std::int32_t count = static_cast<std::int32_t>(doc.LinkHistory.size());
  const std::int32_t current = doc.LinkHistoryIndex;
  const std::int32_t first = back ? 0 : std::max(current + 1, 0);
  // The clamp to count - 1 keeps the index inside the vector when LinkHistoryIndex lies past the
  // end of the list.
  const std::int32_t last = back ? std::min(current, count - 1) : count - 1;
  for (std::int32_t i = first; i <= last; ++i)
    if (IsLiveHyperlink(doc, doc.LinkHistory[static_cast<std::size_t>(i)])) return true;
  return false;
}

// A picture or object is selected. A document without any skips the walk over the selection,
// which a refresh would otherwise repeat over a whole selected document.
bool SelectionHoldsObject(TDoc& doc) { return !doc.Pictures.empty() && doc.SelectionHasObjects(nullptr); }

// Asks whether the character right after the caret is a section break. The offset must be below
// CharCount: a caret at the end of the paragraph has no character to read there, and the test
// guards the direct access into PlainText.
bool CaretAtSectionBreak(const TDoc& doc) {
  const TPar* par = doc.Par(doc.Caret.Par);
  if (par == nullptr || doc.Caret.Offset < 0 || doc.Caret.Offset >= par->CharCount()) return false;
  return par->PlainText.Data()[doc.Caret.Offset] == pcSectionBreak;
}

// A selection has no single list in two cases: NotSet, when its paragraphs differ, and 0, when
// they are in no list. Both must be excluded before the value is used as a list number.
bool ListSet(const TParFormat& format) { return format.List != NotSet && format.List != 0; }

// Null means that the selection has no common list, or that ResolveList found none for its number.
// Callers must test the result before they read the list.
const TAutoList* SelectionList(const TDoc& doc) {
  if (!ListSet(doc.SelParFormat)) return nullptr;
  return ResolveList(doc, doc.SelParFormat.List);
}

// The section of the page whose header or footer is edited is not the document's first.
bool EditedPageSectionIsNotFirst(TDoc& doc) {
  // This test comes first because front() on an empty vector is undefined. Sections are then
  // compared by address, so the answer depends on identity and not on equal page settings.
  if (doc.Sections.empty()) return false;
  const TSection* section = doc.PageSetupSectionOfPage(doc.EditedPage);
  return section != nullptr && section != doc.Sections.front().get();
}

// The edited header or footer is not one of the six of the caret page's section.
bool EditedHeaderFooterInherited(TDoc& doc) {
  // Without a section there is nothing to compare with, and the answer is false, not inherited.
  // Otherwise the edited field is sought by address among the section's own entries; empty slots
  // are skipped, and no match means that it comes from another section.
  const TSection* section = doc.PageSetupSectionOfPage(doc.EditedPage);
  if (section == nullptr) return false;
  for (const TField* own : section->HeaderFooters)
    if (own != nullptr && own == doc.EditedHeaderFooter) return false;
  return true;
}

// The widest page in zoomed pixels, plus 20, is wider than the view area.
bool PagesWiderThanView(TDoc& doc) {
  // The strict comparison decides the edge: a widest page of 816 pixels gives 836, which is too
  // wide for a view of 835 but not for one of 836. While no main window is registered,
  // DocViewWidth answers 0 and a page of any width counts as too wide.
  TMaxPageExtent extent;
  doc.GetMaxPageExtent(extent);
  return doc.TwipsToPixelsX(extent.WidthTwips) + 20 > MainWindowServices().DocViewWidth(&doc);
}

// Checked is 0 and Unchecked is 1, the reverse of a bool. Results of GetCheckState must be
// compared with these constants; used as a truth value, a checked command would read as false.
constexpr std::uint8_t Checked = 0;
constexpr std::uint8_t Unchecked = 1;
constexpr std::uint8_t Mixed = 2;

std::uint8_t State(bool checked) { return checked ? Checked : Unchecked; }
// A format field that is not 0; NotSet: mixed.
std::uint8_t FieldState(std::int32_t value) { return value == NotSet ? Mixed : State(value != 0); }
// NotSet is tested before the comparison. Otherwise a selection with differing values would be
// reported as plainly unchecked instead of mixed.
std::uint8_t EqualsState(std::int32_t value, std::int32_t wanted) {
  return value == NotSet ? Mixed : State(value == wanted);
}

// Zoom (percent, mode) of 6170-6174.
constexpr std::array<std::pair<std::int32_t, std::uint8_t>, 5> ZoomRows = {
    {{0, zmPageWidth}, {0, zmTextWidth}, {0, zmWholePage}, {0, zmTwoPages}, {100, zmNone}}};

}  // namespace

// Maps an underline command to the value that TCharFormat::Underline holds for it, or 0 outside
// the range: 12160 gives 1 and 12164 gives 7. The table is indexed by the distance from 12160, so
// the range and the number of entries must change together. GetCheckState uses it to find the
// checked underline kind.
std::int32_t UnderlineKindOfCommand(TCommandId command) {
  static constexpr std::array<std::int32_t, 10> kinds = {1, 2, 3, 4, 7, 9, 11, 39, 43, 43};
  return In(command, 12160, 12169) ? kinds[static_cast<std::size_t>(command - 12160)] : 0;
}

// Entry point of the enable rules. It finds the target document, turns down menu commands that
// have no registered body, and hands the rest to the rule function of their block. The document
// may be null here; each block function tests it itself, because some commands work without one.
bool TCommandManager::IsEnabled(TCommandId command) {
  TDoc* doc = GetTargetDoc();
  const TCommandBlock block = CommandBlock(command);
  // The comparison relies on File to Help being consecutive in TCommandBlock. The check comes
  // before the block rules, so no rule further down can enable a command that would run nothing.
  if (block >= TCommandBlock::File && block <= TCommandBlock::Help && !CommandBodies().HasBody(command)) return false;
  switch (block) {
    case TCommandBlock::File: return IsFileEnabled(command, doc);
    case TCommandBlock::Edit: return IsEditEnabled(command, doc);
    case TCommandBlock::View: return IsViewEnabled(command, doc);
    case TCommandBlock::Paragraph: return IsParagraphEnabled(command, doc);
    case TCommandBlock::Font: return IsFontEnabled(command, doc);
    case TCommandBlock::Objects: return IsObjectsEnabled(command, doc);
    case TCommandBlock::Window: return IsWindowEnabled(command, doc);
    case TCommandBlock::Help: return command != cmCheckForUpdates || PanelServices().InternetAvailable();
    default: break;
  }
  // Ids from 200000 up that reach this point belong to no menu block and skip the body check.
  // Pasting a chosen format follows the answer for cmPaste, including its body check, and 203000
  // to 217999 need just a document. Other ids fall through to enabled.
  if (command >= 200000) {
    if (command == cmPasteFormat) return IsEnabled(cmPaste);
    if (In(command, 203000, 217999)) return doc != nullptr;
  }
  return true;  // no block
}

// Works in three steps: a missing service disables the command, the list of unconditional commands
// enables it, and the switch decides the rest. The order matters, since a command that is both
// listed and dependent on a service must stay disabled without that service. A File command with
// no row of its own needs a document.
bool TCommandManager::IsFileEnabled(TCommandId command, TDoc* doc) {
  static constexpr std::array<TCommandId, 22> always = {
      100, 105, 120, 122, 123, 125, 233, 340, 343, 345, 346, 351, 352, 635, 650, 660, 1200,
      1245, 1250, 1260, 1270, 1310};
  // Registration has to be tested as well as Offers, because the plain service answers true to
  // Offers for every command while its methods throw EServiceNotSetUp.
  const auto fileServices = [](TCommandId c) { return FileServicesSlot.IsRegistered() && FileServicesSlot.Get().Offers(c); };
  if (NeedsFileServices(command) && !fileServices(command)) return false;
  if (NeedsPrintServices(command) && !PrintServicesSlot.IsRegistered()) return false;
  // New Document is the template chooser while the template window is always shown.
  if (command == cmNewDocument && Opts().General.AlwaysShowTemplWnd && !fileServices(cmNewDocumentFromTemplate)) return false;
  if (command == cmHotKeys && !HotKeysDialogServicesSlot.IsRegistered()) return false;
  if (OneOf(command, always) || In(command, 640, 644) || In(command, 1000, 1099) ||
      command == cmNewDocumentProject || command == cmOpenDocumentProject)
    return true;
  const std::uint16_t spelling = Opts().Flags2;
  IPanelServices& panels = PanelServices();
  switch (command) {
    case cmSaveDocument: return doc != nullptr && doc->NeedsSaving();
    case cmSaveAllDocuments: return MainWindowServices().AnyOpenDocNeedsSaving();
    case cmExit: return MainWindowServices().IsMainWindowEnabled();
    case cmPickNewFormatFromDocument: return !FormatBrushActive();
    case cmMagnifyingGlassVaraDire: return doc != nullptr && InPreview(*doc);
    case cmNoSpellingSuggestions:
    case cmNoSpellchecker: return false;
    case cmAddToDictionary:
      if (doc == nullptr) return false;
      // With a selection, both spelling options must be on and the selection must be exactly one
      // misspelt word. Without one, the decision is left to the panel service, which looks at the
      // word at the caret.
      if (doc->HasSelection())
        return (spelling & scCheckAsYouType) != 0 && (spelling & scUnderlineMisspellings) != 0 &&
               panels.SelectionIsOneMisspeltWord(*doc);
      return panels.MisspeltWordAtCaret(*doc);
    case cmUnderlineMisspellings: return (spelling & scCheckAsYouType) != 0;
    case cmSendDocumentByEmail:
    case cmSendDocumentByEmailZipped:
    case cmSendAllDocumentsByEmail:
    case cmSendAllDocumentsByEmailZipped: return doc != nullptr && MailServicesSlot.IsRegistered();
    case cmShowNextMisspelling: return doc != nullptr && !InPreview(*doc);
    case cmAddToRazarEdov: return doc != nullptr && doc->HasSelection() && doc->SelCharFormat.Language != NotSet;
    // The low ten bits of a Windows language id are the primary language, and 9 is English, so
    // 0x0409 (United States) and 0x0809 (United Kingdom) both pass. NotSet, a selection in several
    // languages, is excluded before the mask is applied. Either source of synonyms is enough.
    case cmThesaurus:
      return doc != nullptr && doc->SelCharFormat.Language != NotSet &&
             (doc->SelCharFormat.Language & 0x3FF) == 9 &&
             (panels.ThesaurusAvailable() || ThesaurusServicesSlot.Get().Available());
    case cmSaveDocumentProject:
    case cmSaveDocumentProjectAs:
    case cmCloseDocumentProject: return HasDocProject();
    case cmClearClipboardHistory: return ClipHistoryServicesSlot.IsRegistered();
    case cmResetWritingData: return doc != nullptr && doc->EditingTime != 0;
    // Any of three places with a recorded time is enough: the list stored per file name, the
    // target document, or the ClippyBankDoc. Both pointers can be null, so the command can be
    // enabled with no document open.
    case cmResetAllWritingData: {
      if (panels.HasStoredEditingTimes()) return true;
      const TDoc* bank = ClipboardServices().ClippyBankDoc();
      return (doc != nullptr && doc->EditingTime != 0) || (bank != nullptr && bank->EditingTime != 0);
    }
    default: return doc != nullptr;
  }
}

// Commands that work without a document are answered first, then a null document and missing
// services turn commands down, and the last switch holds the individual conditions. A command
// without a row is enabled here, because a document is already known to exist at that point.
bool TCommandManager::IsEditEnabled(TCommandId command, TDoc* doc) {
  IClipboardServices& clipboard = ClipboardServices();
  // Rows without a document.
  switch (command) {
    case cmZivireRezaCollectsClipboardData: return ClippyBankServicesSlot.IsRegistered();
    case cmCollectPlainText: return true;
    case cmAddressBooks: return AddressBookServicesSlot.IsRegistered();
    case cmClipLibraryOptions: return ClipLibraryServicesSlot.IsRegistered();
    case cmDeleteClip:
    case cmEditClip:  // picture clips open in place on every system this runs on
    case cmRenameClip:
    case cmCopyToClipboard:
      // The clip commands act on the selection in the control board, so the board must be on and
      // showing tab 6. The registration test stands before the ClipLibraryServices call, so the
      // selection is asked for only when the library is there.
      return Opts().View.ControlBoard && Opts().View.ControlBoardTab == 6 && ClipLibraryServicesSlot.IsRegistered() &&
             !ClipLibraryServices().SelectedFolderClips().empty();
    default: break;
  }
  // Everything below dereferences doc. A new command that has to work without a document belongs
  // in the switch above this line.
  if (doc == nullptr) return false;
  if (NeedsEditDialogs(command) && !EditDialogServicesSlot.IsRegistered()) return false;
  // The find commands run in the find and replace form.
  if (In(command, 3640, 3649) && !FindBrowseServicesSlot.IsRegistered()) return false;
  if (NeedsInsertDialogs(command) && !InsertDialogServicesSlot.IsRegistered()) return false;
  static constexpr std::array<TCommandId, 7> outsideHeadersAndNotes = {3002, 3022, 3805, 3810, 4600,
                                                                       4620, 4630};
  // This returns the final answer for these ids. A row for one of them in the switch below would
  // never be reached.
  if (OneOf(command, outsideHeadersAndNotes) || In(command, 3080, 3083))
    return !EditsHeaderFooter(*doc) && !doc->IsSelectionInNotes();
  switch (command) {
    case cmInsertClip: return ClipLibraryServicesSlot.IsRegistered() && !ClipLibraryServices().CurrentClip().empty();
    case cmAddresses: return AddressBookServicesSlot.IsRegistered();
    case cmCalculate: return CalculatorServicesSlot.IsRegistered();
    // A selection alone is not enough: the plain clipboard service throws from CopySelection, so
    // the commands stay disabled until the clipboard manager has registered.
    case cmCopy:
    case cmCopyAsHTML:
    case cmCut: return doc->HasSelection() && ClipboardServicesSlot.IsRegistered();
    case cmAddToClipLibrary: return doc->HasSelection();
    case cmPaste:
    case cmPasteAsEnvironment:
    case cmPasteSpecial: return IsPasteEnabled();
    // The ClippyBankDoc cannot be its own target, so appending and cutting to it are disabled
    // while it is the target document. cmPasteFromZivireReza excludes the same case in the other
    // direction.
    case cmAppendToZivireReza:
    case cmCutToZivireReza: return doc->HasSelection() && doc != clipboard.ClippyBankDoc() && ClippyBankServicesSlot.IsRegistered();
    case cmEmptyZivireReza: return clipboard.ClippyBankHoldsSomething() && ClippyBankServicesSlot.IsRegistered();
    case cmPasteFromZivireReza: return clipboard.ClippyBankHoldsSomething() && doc != clipboard.ClippyBankDoc();
    // Goes back through IsEnabled, so both partial commands must also have a body, and both format
    // clipboards must hold data. With just one of them filled, this command stays disabled.
    case cmPasteAllFormatting: return IsEnabled(cmPasteParagraphFormat) && IsEnabled(cmPasteFontFormat);
    case cmSaveSelectionAs: return !EditsHeaderFooter(*doc) && doc->HasSelection();
    case cmSavePictureAs: return SelectionHoldsObject(*doc);
    case cmUndo:
    case cmUndoAll: return doc->CanUndo();
    case cmRedo:
    case cmRedoAll: return doc->CanRedo();
    case cmBrowsePrevious:
    case cmBrowseNext: return BrowseKindEnabled(*doc, Opts().Internal.NavObjType);
    case cmPreviousBookmark:
    case cmNextBookmark: return !EditsHeaderFooter(*doc) && HasBookmarks(*doc);
    case cmGoToBookmark:
    case cmRenameBookmark:
    case cmDeleteBookmark:
    case cmLinkToBookmark: return BookmarkPanelServicesSlot.IsRegistered() && HasBookmarks(*doc);
    case cmSortBookmarksByName:
    case cmSortBookmarksByLocation: return HasBookmarks(*doc);
    case cmNewBookmark:
    case cmFootnote: return !EditsHeaderFooter(*doc);
    // Exactly one hyperlink is required. With two at the caret, both this command and cmHlinkOpen
    // are disabled, as they are with none.
    case cmHlinkEdit: return MainWindowServices().HyperlinksAtCaret(doc) == 1;
    case cmHlinkOpen: return MainWindowServices().HyperlinksAtCaret(doc) == 1 && HyperlinkServicesSlot.IsRegistered();
    case cmBack: return LinkHistoryHas(*doc, true) && HyperlinkServicesSlot.IsRegistered();
    case cmForward: return LinkHistoryHas(*doc, false) && HyperlinkServicesSlot.IsRegistered();
    case cmHlinkConvertToURL: return MainWindowServices().HyperlinkTextDiffersAtCaret(doc);
    case cmInsertFootnoteWithAutomaticReferenceMark:
    case cmInsertEndnoteWithAutomaticReferenceMark: return doc->GetSelectionStory() != stHeadersFooters;
    default: return true;
  }
}

// Caches whether the clipboard holds something Paste can use, so that refreshing the commands does
// not open the system clipboard each time. The query changes state: a definite answer is stored in
// ClipboardHasPasteData and clears cfClipboardChanged.
bool TCommandManager::IsPasteEnabled() {
  IClipboardServices& clipboard = ClipboardServices();
  if ((Flags & cfClipboardChanged) != 0) {
    const IClipboardServices::TPasteAnswer answer = clipboard.CanPasteClipboard();
    // While another program holds the clipboard open, the flag stays set and the previous answer
    // is used for now. Clearing the flag here would freeze that old answer until the clipboard's
    // next change.
    if (answer == IClipboardServices::TPasteAnswer::Busy) {
      ShellServices().RequestUIUpdate();  // ask again at the next idle moment
    } else {
      ClipboardHasPasteData = answer == IClipboardServices::TPasteAnswer::Yes;
      Flags &= ~cfClipboardChanged;
    }
  }
  // The drop object and the chosen history item are asked for on every call, since a change of
  // either does not set the clipboard flag here. Each is enough to enable Paste, even with an
  // empty clipboard.
  return ClipboardHasPasteData || clipboard.HasDropDataObject() || clipboard.ClipHistoryItemChosen();
}

bool TCommandManager::IsViewEnabled(TCommandId command, TDoc* doc) {
  IMainWindowServices& main = MainWindowServices();
  IPanelServices& panels = PanelServices();
  const TViewOptions& view = Opts().View;
  switch (command) {
    case cmToolbarOptions:
    case cmClippyBank:
    case cmFullScreen: return true;
    case cmTlbarStandard:
    case cmTlbarFormatting:
    case cmTlbarExtended:
    case cmCustomizeToolbars:
    case cmSwitchToolbars: {
      // The dispatcher's active document decides here, not the doc passed in, which is the
      // command's target and can be a different one. With no active document the preview test does
      // not apply.
      const TDoc* active = DocManagerServices().GetActiveDoc();
      return ShownInFullScreen(0x2) && !(active != nullptr && InPreview(*active));
    }
    case cmTlbarLargeButtons:
    case cmTlbarDropDownMenus:
    case cmTlbarComboBoxHints: return ShownInFullScreen(0x2);
    case cmDeleteHeading:
    case cmDeleteHeadingWithBody:
    case cmConvertHeadingToBodyText:
    case cmSelectHeadingInTheDocumentWindow:
    case cmSelectHeadingWithBody: return panels.DocMapShown() && panels.DocMapHeadingCount() > 0;
    case cmPromoteHeading:
    case cmDemoteHeading:
      // Promoting moves a heading one level up, passed as -1, and demoting one down, passed as +1.
      // The heading count is tested first, so an empty map never asks about a shift.
      return panels.DocMapShown() && panels.DocMapHeadingCount() > 0 &&
             panels.DocMapCanShiftHighlighted(command == cmPromoteHeading ? -1 : 1);
    default: break;
  }
  if (doc == nullptr) return false;
  switch (command) {
    case cmShowSpecialSymbols:
    case cmDraftView:
    case cmPrintLayoutView:
    case cmHideShowWhiteSpace: return !InPreview(*doc);
    case cmPageMarginBorders: return InPrintLayout(*doc) && !InPreview(*doc);
    case cmHorizontalRuler: return ShownInFullScreen(0x4);
    case cmVerticalRuler: return ShownInFullScreen(0x4) && InPrintLayout(*doc);
    case cmHorizontalScrollbar:
      // Page width and text width zoom, and draft text wrapped to the window, leave nothing to
      // scroll sideways. The remaining zoom modes pass without measuring; with zmNone, a free
      // percentage, the pages must really be wider than the view. That measurement comes last
      // because it has to go through the page extents.
      return ShownInFullScreen(0x8) && doc->ZoomMode != zmPageWidth && doc->ZoomMode != zmTextWidth &&
             !DraftWrapsToWindow(*doc) && (doc->ZoomMode != zmNone || PagesWiderThanView(*doc));
    case cmVerticalScrollbar: return ShownInFullScreen(0x8);
    case cmDocumentBar: return ShownInFullScreen(0x20);
    case cmStatusBar: return ShownInFullScreen(0x40);
    case cmZoomPageWidth:
    case cmZoomWholePage:
    case cmZoomTwoPages: return InPrintLayout(*doc);
    case cmZoomTextWidth: return !DraftWrapsToWindow(*doc);
    case cmControlBoard: return !InPreview(*doc) && ShownInFullScreen(0x10);
    case cmDocmapExpandAll:
    case cmDocmapCollapseAll: return panels.DocMapHeadingCount() > 0 && view.DocMap_Lvls > 0;
    // The document's first section has no predecessor to take a header or footer from, so the
    // command needs a later one. Its check mark comes from EditedHeaderFooterInherited.
    case cmSameAsPrevious: return EditsHeaderFooter(*doc) && EditedPageSectionIsNotFirst(*doc);
    case cmShowMoreSelections: return doc->HasSelection() && main.SelectionOutOfView(doc);
    default: break;
  }
  if (In(command, 7300, 8000)) return EditsHeaderFooter(*doc);
  return true;
}

bool TCommandManager::IsParagraphEnabled(TCommandId command, TDoc* doc) {
  if (doc == nullptr) return false;
  IPanelServices& panels = PanelServices();
  IMainWindowServices& main = MainWindowServices();
  static constexpr std::array<TCommandId, 14> notWithFormatBrush = {
      9100, 9120, 9140, 9160, 9240, 9243, 9246, 9260, 9300, 9310, 9315, 9320, 9321, 9322};
  // Under the Format Brush these commands are disabled whatever the selection, and otherwise
  // enabled. Being answered here, their ids need no row in the switch.
  if (OneOf(command, notWithFormatBrush)) return !FormatBrushActive();
  switch (command) {
    case cmPasteParagraphFormat: return ParFormatClipboard().HasData;
    case cmSelectListInDocument:
    case cmEditHighlightedListFormat:
    case cmRemoveHighlightedListFormat: return panels.HighlightedList() != 0;
    // Adding to the list that the selection already has would change nothing. A selection across
    // several lists has NotSet in List, which differs from every list number, so the command stays
    // enabled for it.
    case cmAddSelectionToList: return panels.HighlightedList() != 0 && panels.HighlightedList() != doc->SelParFormat.List;
    case cmNewListForSelection: return panels.ListsPageExists();
    case cmApplyListTemplate: return panels.HighlightedList() != 0 && !panels.HighlightedListInsideSelection(*doc);
    case cmPromoteListItem:
    // The empty test spares documents without lists the call to CanShiftListLevel on each refresh.
    // The step is -1 for promoting and +1 for demoting, as with the headings of the document map.
    case cmDemoteListItem: return !doc->Lists.empty() && CanShiftListLevel(*doc, command == cmPromoteListItem ? -1 : 1);
    case cmStartNewList: return CanStartNewList(*doc);
    case cmResumePreviousList: return CanResumeList(*doc);
    case cmListSelectWholeList:
    case cmListConvertToManualList: return ListSet(doc->SelParFormat);
    case cmSelectListLevel: {
      const TAutoList* list = SelectionList(*doc);
      return list != nullptr && !list->Simple && doc->SelParFormat.ListLevel != NotSet;
    }
    case cmDecreaseBulletNumberSize:
    case cmIncreaseBulletNumberSize: return ResizeListNumberFont(*doc, command == cmIncreaseBulletNumberSize, false);
    case cmChooseBulletSymbol:
    // Bullet selection counts when either the document window or the document's own flag reports
    // it. SelectedBulletLevel can still be null then, so it is tested as well; the row for sending
    // the picture repeats that test before it reads Picture.
    case cmChooseBulletPicture: return (main.InBulletSelection(doc) || doc->Flag(dsBulletSelection)) && SelectedBulletLevel(*doc) != nullptr;
    case cmSendBulletPictureToClipboard:
      return (main.InBulletSelection(doc) || doc->Flag(dsBulletSelection)) && SelectedBulletLevel(*doc) != nullptr &&
             SelectedBulletLevel(*doc)->Picture != nullptr;
    case cmEditListFormat:
    case cmRemoveBulletsNumbers: return (main.InBulletSelection(doc) || doc->Flag(dsBulletSelection));
    case cmModifyStyle:
    case cmUpdateStyleFromSelection:
    case cmDeleteStyle:
    case cmApplyStyleToDocumentSelection:
    case cmSelectStyleParagraphs: return panels.StyleHighlighted();
    default: return true;
  }
}

bool TCommandManager::IsFontEnabled(TCommandId command, TDoc* doc) {
  // Answered before the null test because this command does not depend on a document.
  if (command == cmLnghistClearLanguageHistory) return true;
  if (doc == nullptr) return false;
  static constexpr std::array<TCommandId, 11> notWithFormatBrush = {
      12150, 12220, 12240, 12260, 12280, 12300, 12320, 12340, 12360, 12380, 12400};
  if (OneOf(command, notWithFormatBrush)) return !FormatBrushActive();
  if (command == cmPasteFontFormat) return CharFormatClipboard().HasData;
  if (command == cmShrinkPageCount) return InPrintLayout(*doc) && !EditsHeaderFooter(*doc);
  return true;
}

// The palette commands come first and ignore the document, so they work with none open. Below the
// null test come the picture, section and template commands.
bool TCommandManager::IsObjectsEnabled(TCommandId command, TDoc* doc) {
  IPanelServices& panels = PanelServices();
  switch (command) {
    case cmAddNewFormat: return !FormatBrushActive();
    case cmEditPropertiesOfHighlightedFormat:
    case cmDeleteFormatHighlightedAbove: return !FormatBrushActive() && panels.FormatPaletteCount() > 0;
    case cmRestoreDefaultFormatPalette: return !FormatBrushActive() && panels.FormatPaletteModified();
    // Unlike the rows above, this one is not disabled by the Format Brush. GetCheckState shows it
    // as checked while the brush is on.
    case 15830: return panels.FormatPaletteCount() > 0;
    default: break;
  }
  if (doc == nullptr) return false;
  // The limit doubles with each id: 15050 asks for more than 2 colours, 15053 for more than 16 and
  // 15057 for more than 256. A reduction is thus enabled only when it would remove colours.
  if (In(command, 15050, 15057))
    return panels.SelectedPictureHasMoreColors(*doc, std::int32_t{1} << (command - 15049));
  if (In(command, 15650, 15653)) return !EditsHeaderFooter(*doc) && CaretAtSectionBreak(*doc);
  // The index starts at 0, and -1 means that nothing is highlighted. With three sections, index 0
  // can merge only with the next, index 2 only with the previous, and index 1 with both. Deleting
  // needs at least two sections, so one is left over.
  const std::int32_t section = panels.HighlightedSection();
  switch (command) {
    case cmFormatPicture: return SelectionHoldsObject(*doc);
    case cmApplyDocumentTemplate:
    case cmColumns:
    case cmInsertSectionBreak: return !EditsHeaderFooter(*doc);
    case cmGoToPanelSection:
    case cmSelectSectionInTheDocumentWindow:
    case cmGoToPanelSectionStart: return section >= 0;
    case cmMergeHighlightedAndPreviousSection: return section > 0;
    case cmMergeHighlightedAndNextSection: return section >= 0 && section < doc->SectionCount() - 1;
    case cmDeleteSection: return doc->SectionCount() > 1 && section >= 0;
    default: return true;
  }
}

bool TCommandManager::IsWindowEnabled(TCommandId command, TDoc* doc) {
  IMainWindowServices& main = MainWindowServices();
  // Each id stands for one place in the list of open documents: 90105 needs at least one document
  // and 90113 at least nine. This row and the next are answered before the null test because they
  // count windows.
  if (In(command, 90105, 90113)) return main.OpenDocCount() > command - 90105;
  if (command == cmViewSideBySideWith) return main.OpenDocCount() > 1;
  if (doc == nullptr) return false;
  if (command == cmMinimizeAll) return main.AnyDocWindowNotMinimized();
  if (command == cmUndoMinimizeAll) return main.AnyDocWindowMinimizedByMinimizeAll();
  // The distance from 90160 is the window state the command sets: 0 normal, 1 minimised, 2
  // maximised. The command for the state the window already has is disabled.
  if (In(command, 90160, 90162)) return main.DocWindowState(doc) != command - 90160;
  return true;
}

// Finds the check mark in two stages. Options and window state answer first; the rules for
// character and paragraph formats follow and can also give Mixed. Commands without a rule come out
// Unchecked. Whether a command is enabled is not considered here.
std::uint8_t TCommandManager::GetCheckState(TCommandId command) {
  IMainWindowServices& main = MainWindowServices();
  IClipboardServices& clipboard = ClipboardServices();
  const TOptions& o = Opts();
  TDoc* doc = GetTargetDoc();

  // Rules that do not read the formats.
  if (In(command, 700, 706)) return State(main.MouseMode() == command - 700);
  // In these groups the distance from the first id is the value of the setting, so at most one
  // command of a group is checked. With DocMap_Lvls at 3, for example, 6523 is checked and its
  // neighbours are not.
  if (In(command, 4230, 4241)) return State(o.Internal.NavObjType == command - 4230);
  if (In(command, 6040, 6042)) return State(main.IsToolbarVisible(command - 6040));
  if (In(command, 6120, 6125)) return State(o.View.DocBarAlign == command - 6120);
  if (In(command, 6520, 6528)) return State(o.View.DocMap_Lvls == command - 6520);
  if (In(command, 6560, 6564)) return State(o.View.DocMap_FntSize == command - 6560);
  if (In(command, 6170, 6174)) {
    if (doc == nullptr) return Unchecked;
    const auto& [zoom, mode] = ZoomRows[static_cast<std::size_t>(command - 6170)];
    // The percentage counts only in the row with zmNone. For the other modes the 0 in the table is
    // a filler, since Zoom then follows from the window. At 150 percent with zmNone, none of the
    // five is checked.
    return State(doc->ZoomMode == mode && (mode != zmNone || doc->Zoom == zoom));
  }
  switch (command) {
    case cmPrintPreview: return State(doc != nullptr && InPreview(*doc));
    case cmSpellcheckAsYouType: return State((o.Flags2 & scCheckAsYouType) != 0);
    case cmUnderlineMisspellings: return State((o.Flags2 & scUnderlineMisspellings) != 0);
    case cmAutomaticHyphenation: return State(doc != nullptr && doc->AutoHyphenate != 0);
    case cmZivireRezaCollectsClipboardData: return State(clipboard.ClippyBankCollects());
    case cmCollectPlainText: return State(o.Edit.ClippyBankCollectsPlainText);
    case cmSortBookmarksByName:
    case cmSortBookmarksByLocation: return State(o.Internal.BkmkSort == command - 4534);
    case cmShowSpecialSymbols: return State(o.View.SpecSymbols);
    case cmPageMarginBorders: return State(o.View.MarginBorders);
    case cmHorizontalRuler: return State(o.View.Ruler);
    case cmVerticalRuler: return State(o.View.VerRuler);
    // ScrollBars holds 0 to 3 as a choice: 1 is the horizontal bar alone, 2 the vertical alone and
    // 3 both.
    case cmHorizontalScrollbar: return State(o.View.ScrollBars == 1 || o.View.ScrollBars == 3);
    case cmVerticalScrollbar: return State(o.View.ScrollBars == 2 || o.View.ScrollBars == 3);
    // The option alone does not decide: the bar must also be on the screen, so a bar that is
    // hidden for the moment shows as unchecked. cmStatusBar follows the same rule.
    case cmDocumentBar: return State(o.View.DocBar && main.IsDocBarVisible());
    case cmDocbarFlatButtons: return State(o.View.FlatDocBar);
    case cmDocbarFileExtensions: return State(o.View.DocBarFileExts);
    case cmStatusBar: return State(o.View.StatusBar && main.IsStatusBarVisible());
    case cmTlbarLargeButtons: return State(main.ToolbarOption(TToolbarOption::LargeButtons));
    case cmTlbarDropDownMenus: return State(main.ToolbarOption(TToolbarOption::DropDownMenus));
    case cmTlbarComboBoxHints: return State(main.ToolbarOption(TToolbarOption::ComboBoxHints));
    case cmClippyBank: return State(clipboard.ClippyBankDoc() != nullptr && clipboard.ClippyBankWindowVisible());
    case cmControlBoard: return State(o.View.ControlBoard);
    case cmFullScreen: return State(main.IsFullScreen());
    case cmHeaderAndFooter: return State(doc != nullptr && EditsHeaderFooter(*doc));
    case cmShowHideDocumentText: return State(doc != nullptr && EditsHeaderFooter(*doc) && main.BodyTextHidden(doc));
    case cmSameAsPrevious: return State(doc != nullptr && EditsHeaderFooter(*doc) && EditedHeaderFooterInherited(*doc));
    case cmDraftView: return State(doc != nullptr && doc->ViewMode == vmDraft);
    case cmPrintLayoutView: return State(doc != nullptr && InPrintLayout(*doc));
    case cmHideShowWhiteSpace: return State(o.View.HideWhiteSpace);
    case 15830: return State(FormatBrushActive());
    case cmSynchronizedScrolling: return State(o.Internal.SideBySide_SyncScroll);
    case cmTileHorizontally:
    case cmTileVertically: return State(static_cast<int>(o.Internal.SideBySide_Orientation) == command - 90402);
    default: break;
  }

  // Rules that read the current formats: the format clipboard's for a format command under
  // the Format Brush, else the selection's.
  const bool formatRule = In(command, 9080, 9083) || command == cmSingleLineSpacing || command == cm15LineSpacing ||
                          command == cmDoubleLineSpacing || In(command, 9270, 9273) || In(command, 9320, 9322) ||
                          In(command, 12160, 12169) || command == cmBold || command == cmItalic ||
                          command == cmStrikeout || command == cmDoubleStrikeout || command == cmSmallCaps ||
                          command == cmAllCaps || command == cmTextShadow || command == cmSuperscript || command == cmSubscript;
  // Past this point doc is not null, and the command is one of those listed in formatRule. A new
  // format rule below must also be added to that list, or it returns Unchecked here.
  if (!formatRule || doc == nullptr) return Unchecked;
  // While the Format Brush is on, its commands edit the format being carried and not the
  // selection, so their check marks must come from the format clipboards. Other format commands
  // keep showing the selection.
  const bool fromBrush = FormatBrushActive() && IsFormatBrushCommand(command);
  const TCharFormat& cf = fromBrush ? CharFormatClipboard().CharFormat : doc->SelCharFormat;
  const TParFormat& pf = fromBrush ? ParFormatClipboard().ParFormat : doc->SelParFormat;

  if (In(command, 9080, 9083)) return EqualsState(pf.Alignment, command - 9080);
  if (command == cmSingleLineSpacing || command == cm15LineSpacing || command == cmDoubleLineSpacing) {
    // Both fields are needed for an answer, so one NotSet is enough for Mixed. Then rule 1 with
    // 360 checks the 1.5 line command; the same 360 under another rule checks none of the three.
    if (pf.LineRule == NotSet || pf.LineSpacing == NotSet) return Mixed;
    const std::int32_t spacing = command == cmSingleLineSpacing ? 240 : command == cm15LineSpacing ? 360 : 480;
    return State(pf.LineRule == 1 && pf.LineSpacing == spacing);
  }
  switch (command) {
    case cmKeepWithNextParagraph: return FieldState(pf.KeepNext);
    case cmKeepParagraphLinesTogether: return FieldState(pf.KeepIntact);
    case cmPageBreakBeforeParagraph: return FieldState(pf.PageBreakBefore);
    case cmWidowOrphanControl: return FieldState(pf.WidowControl);
    case cmBold: return FieldState(cf.Bold);
    case cmItalic: return FieldState(cf.Italic);
    case cmStrikeout: return FieldState(cf.Strike);
    case cmDoubleStrikeout: return FieldState(cf.DoubleStrike);
    case cmSmallCaps: return FieldState(cf.SmallCaps);
    case cmAllCaps: return FieldState(cf.AllCaps);
    case cmTextShadow: return FieldState(cf.Shadow);
    case cmSuperscript: return EqualsState(cf.SuperSub, 1);
    case cmSubscript: return EqualsState(cf.SuperSub, 2);
    default: break;
  }
  if (In(command, 12160, 12169))
    return EqualsState(cf.Underline, UnderlineKindOfCommand(command));

  // 9320-9322: the selection's list.
  if (pf.List == NotSet) return Mixed;
  const TAutoList* list = ResolveList(*doc, pf.List);
  // Needs the list but not the level, so it is answered before the level tests. A selection across
  // several levels of one list still gets a definite answer here, while bullets and numbering
  // become Mixed.
  if (command == cmOutlineList) return State(list != nullptr && !list->Simple);
  if (list == nullptr) return Unchecked;
  if (pf.ListLevel == NotSet) return Mixed;
  // Keeps the index passed to Level within the levels a list has.
  if (pf.ListLevel < 0 || pf.ListLevel >= ListLevelCount) return Unchecked;
  const std::int32_t format = list->Level(pf.ListLevel).NumberFormat;
  if (command == cmBullets) return State(format == nfBullet);
  // Any format other than a bullet or nfNone counts as numbering. A level with nfNone leaves both
  // the bullet and the numbering command unchecked, although the paragraph is in a list.
  return State(format != nfBullet && format != nfNone);
}
