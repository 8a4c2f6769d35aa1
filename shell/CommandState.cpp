// Enable and check state of the commands: every answer is computed afresh from the program
// state, except the clipboard's Paste answer, which is asked again only after the clipboard
// changed (Flags bit 0x1).
#include <array>

#include "docmanager/DocProject.h"
#include "document/DocManagerServices.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Fields.h"
#include "document/Lists.h"
#include "foundation/Content.h"
#include "foundation/FormatDescription.h"
#include "foundation/Options.h"
#include "shell/BrowseServices.h"
#include "shell/ClipLibraryServices.h"
#include "shell/ClippyBankServices.h"
#include "shell/CommandManager.h"
#include "shell/CommandServices.h"
#include "shell/HotKeysDialogServices.h"
#include "shell/HyperlinkServices.h"
#include "shell/InsertDialogServices.h"

namespace {

bool In(TCommandId command, TCommandId low, TCommandId high) { return InCommandRange(command, low, high); }

template <std::size_t N>
bool OneOf(TCommandId command, const std::array<TCommandId, N>& ids) {
  for (TCommandId id : ids)
    if (id == command) return true;
  return false;
}

bool EditsHeaderFooter(const TDoc& doc) { return doc.EditedHeaderFooter != nullptr; }
bool InPreview(const TDoc& doc) { return doc.PreviewMode != 0; }
bool InPrintLayout(const TDoc& doc) { return doc.ViewMode == vmPrintLayout; }

const TOptions& Opts() {
  static const TOptions defaults;
  const TOptions* o = Options();
  return o != nullptr ? *o : defaults;
}

// Not (full screen with the FS_GUI bit missing): the part stays visible.
bool ShownInFullScreen(std::uint8_t bit) {
  return !MainWindowServices().IsFullScreen() || (Opts().View.FS_GUI & bit) != 0;
}

bool DraftWrapsToWindow(const TDoc& doc) { return doc.ViewMode == vmDraft && Opts().View.Draft_WrapToWnd; }

// Browsing by page needs print layout; by find and by the overused-words tool their parts.
bool BrowseKindEnabled(const TDoc& doc, std::uint8_t kind) {
  if (kind == 0) return FindBrowseServicesSlot.IsRegistered();
  if (kind == 10 || kind == 11) return OverusedWordsServicesSlot.IsRegistered();
  return !(doc.ViewMode == vmDraft && kind == 4);
}

bool HasBookmarks(TDoc& doc) {
  doc.UpdateFieldPositions();
  return !doc.BookmarkNames.empty();
}

// The entry is still a hyperlink field of the document.
bool IsLiveHyperlink(const TDoc& doc, const TField* field) {
  if (field == nullptr) return false;
  for (const auto& owned : doc.Fields)
    if (owned.get() == field) return field->FieldType == ftHyperlink;
  return false;
}

bool LinkHistoryHas(const TDoc& doc, bool back) {
  const std::int32_t count = static_cast<std::int32_t>(doc.LinkHistory.size());
  const std::int32_t current = doc.LinkHistoryIndex;
  const std::int32_t first = back ? 0 : std::max(current + 1, 0);
  const std::int32_t last = back ? std::min(current, count - 1) : count - 1;
  for (std::int32_t i = first; i <= last; ++i)
    if (IsLiveHyperlink(doc, doc.LinkHistory[static_cast<std::size_t>(i)])) return true;
  return false;
}

// A picture or object is selected. A document without any skips the walk over the selection,
// which a refresh would otherwise repeat over a whole selected document.
bool SelectionHoldsObject(TDoc& doc) { return !doc.Pictures.empty() && doc.SelectionHasObjects(nullptr); }

bool CaretAtSectionBreak(const TDoc& doc) {
  const TPar* par = doc.Par(doc.Caret.Par);
  if (par == nullptr || doc.Caret.Offset < 0 || doc.Caret.Offset >= par->CharCount()) return false;
  return par->PlainText.Data()[doc.Caret.Offset] == pcSectionBreak;
}

bool ListSet(const TParFormat& format) { return format.List != NotSet && format.List != 0; }

const TAutoList* SelectionList(const TDoc& doc) {
  if (!ListSet(doc.SelParFormat)) return nullptr;
  return ResolveList(doc, doc.SelParFormat.List);
}

// The section of the page whose header or footer is edited is not the document's first.
bool EditedPageSectionIsNotFirst(TDoc& doc) {
  if (doc.Sections.empty()) return false;
  const TSection* section = doc.PageSetupSectionOfPage(doc.EditedPage);
  return section != nullptr && section != doc.Sections.front().get();
}

// The edited header or footer is not one of the six of the caret page's section.
bool EditedHeaderFooterInherited(TDoc& doc) {
  const TSection* section = doc.PageSetupSectionOfPage(doc.EditedPage);
  if (section == nullptr) return false;
  for (const TField* own : section->HeaderFooters)
    if (own != nullptr && own == doc.EditedHeaderFooter) return false;
  return true;
}

// The widest page in zoomed pixels, plus 20, is wider than the view area.
bool PagesWiderThanView(TDoc& doc) {
  TMaxPageExtent extent;
  doc.GetMaxPageExtent(extent);
  return doc.TwipsToPixelsX(extent.WidthTwips) + 20 > MainWindowServices().DocViewWidth(&doc);
}

constexpr std::uint8_t Checked = 0;
constexpr std::uint8_t Unchecked = 1;
constexpr std::uint8_t Mixed = 2;

std::uint8_t State(bool checked) { return checked ? Checked : Unchecked; }
// A format field that is not 0; NotSet: mixed.
std::uint8_t FieldState(std::int32_t value) { return value == NotSet ? Mixed : State(value != 0); }
std::uint8_t EqualsState(std::int32_t value, std::int32_t wanted) {
  return value == NotSet ? Mixed : State(value == wanted);
}

// Zoom (percent, mode) of 6170-6174.
constexpr std::array<std::pair<std::int32_t, std::uint8_t>, 5> ZoomRows = {
    {{0, zmPageWidth}, {0, zmTextWidth}, {0, zmWholePage}, {0, zmTwoPages}, {100, zmNone}}};

}  // namespace

std::int32_t UnderlineKindOfCommand(TCommandId command) {
  static constexpr std::array<std::int32_t, 10> kinds = {1, 2, 3, 4, 7, 9, 11, 39, 43, 43};
  return In(command, 12160, 12169) ? kinds[static_cast<std::size_t>(command - 12160)] : 0;
}

bool TCommandManager::IsEnabled(TCommandId command) {
  TDoc* doc = GetTargetDoc();
  const TCommandBlock block = CommandBlock(command);
  if (block >= TCommandBlock::File && block <= TCommandBlock::Help && !CommandBodies().HasBody(command)) return false;
  switch (block) {
    case TCommandBlock::File: return IsFileEnabled(command, doc);
    case TCommandBlock::Edit: return IsEditEnabled(command, doc);
    case TCommandBlock::View: return IsViewEnabled(command, doc);
    case TCommandBlock::Paragraph: return IsParagraphEnabled(command, doc);
    case TCommandBlock::Font: return IsFontEnabled(command, doc);
    case TCommandBlock::Objects: return IsObjectsEnabled(command, doc);
    case TCommandBlock::Window: return IsWindowEnabled(command, doc);
    case TCommandBlock::Help: return command != 101210 || PanelServices().InternetAvailable();
    default: break;
  }
  if (command >= 200000) {
    if (command == 203500) return IsEnabled(3360);
    if (In(command, 203000, 217999)) return doc != nullptr;
  }
  return true;  // no block
}

bool TCommandManager::IsFileEnabled(TCommandId command, TDoc* doc) {
  static constexpr std::array<TCommandId, 22> always = {
      100, 105, 120, 122, 123, 125, 233, 340, 343, 345, 346, 351, 352, 635, 650, 660, 1200,
      1245, 1250, 1260, 1270, 1310};
  if (NeedsFileServices(command) && !FileServicesSlot.IsRegistered()) return false;
  if (NeedsPrintServices(command) && !PrintServicesSlot.IsRegistered()) return false;
  // New Document is the template chooser while the template window is always shown.
  if (command == 100 && Opts().General.AlwaysShowTemplWnd && !FileServicesSlot.IsRegistered()) return false;
  if (command == 642 && !HotKeysDialogServicesSlot.IsRegistered()) return false;
  if (OneOf(command, always) || In(command, 640, 644) || In(command, 1000, 1099) ||
      command == 1311 || command == 1312)
    return true;
  const std::uint16_t spelling = Opts().Flags2;
  IPanelServices& panels = PanelServices();
  switch (command) {
    case 180: return doc != nullptr && doc->NeedsSaving();
    case 220: return MainWindowServices().AnyOpenDocNeedsSaving();
    case 360: return MainWindowServices().IsMainWindowEnabled();
    case 706: return !FormatBrushActive();
    case 750: return doc != nullptr && InPreview(*doc);
    case 810:
    case 811: return false;
    case 816:
      if (doc == nullptr) return false;
      if (doc->HasSelection())
        return (spelling & scCheckAsYouType) != 0 && (spelling & scUnderlineMisspellings) != 0 &&
               panels.SelectionIsOneMisspeltWord(*doc);
      return panels.MisspeltWordAtCaret(*doc);
    case 828: return (spelling & scCheckAsYouType) != 0;
    case 300:
    case 305:
    case 320:
    case 325: return doc != nullptr && MailServicesSlot.IsRegistered();
    case 845: return doc != nullptr && !InPreview(*doc);
    case 864: return doc != nullptr && doc->HasSelection() && doc->SelCharFormat.Language != NotSet;
    case 880:
      return doc != nullptr && doc->SelCharFormat.Language != NotSet &&
             (doc->SelCharFormat.Language & 0x3FF) == 9 && panels.ThesaurusAvailable();
    case 1313:
    case 1314:
    case 1315: return HasDocProject();
    case 355: return ClipHistoryServicesSlot.IsRegistered();
    case 1400: return doc != nullptr && doc->EditingTime != 0;
    case 1401: {
      if (panels.HasStoredEditingTimes()) return true;
      const TDoc* bank = ClipboardServices().ClippyBankDoc();
      return (doc != nullptr && doc->EditingTime != 0) || (bank != nullptr && bank->EditingTime != 0);
    }
    default: return doc != nullptr;
  }
}

bool TCommandManager::IsEditEnabled(TCommandId command, TDoc* doc) {
  IClipboardServices& clipboard = ClipboardServices();
  // Rows without a document.
  switch (command) {
    case 3485: return ClippyBankServicesSlot.IsRegistered();
    case 3486: return true;
    case 5105: return AddressBookServicesSlot.IsRegistered();
    case 5215: return ClipLibraryServicesSlot.IsRegistered();
    case 5205:
    case 5210:  // picture clips open in place on every system this runs on
    case 5212:
    case 5213:
      return Opts().View.ControlBoard && Opts().View.ControlBoardTab == 6 && ClipLibraryServicesSlot.IsRegistered() &&
             !ClipLibraryServices().SelectedFolderClips().empty();
    default: break;
  }
  if (doc == nullptr) return false;
  if (NeedsEditDialogs(command) && !EditDialogServicesSlot.IsRegistered()) return false;
  if (NeedsInsertDialogs(command) && !InsertDialogServicesSlot.IsRegistered()) return false;
  static constexpr std::array<TCommandId, 7> outsideHeadersAndNotes = {3002, 3022, 3805, 3810, 4600,
                                                                       4620, 4630};
  if (OneOf(command, outsideHeadersAndNotes) || In(command, 3080, 3083))
    return !EditsHeaderFooter(*doc) && !doc->IsSelectionInNotes();
  switch (command) {
    case 5200: return ClipLibraryServicesSlot.IsRegistered() && !ClipLibraryServices().CurrentClip().empty();
    case 5100: return AddressBookServicesSlot.IsRegistered();
    case 4120: return CalculatorServicesSlot.IsRegistered();
    case 3340:
    case 3345:
    case 3420: return doc->HasSelection() && ClipboardServicesSlot.IsRegistered();
    case 5250: return doc->HasSelection();
    case 3360:
    case 3380:
    case 3400: return IsPasteEnabled();
    case 3440:
    case 3445: return doc->HasSelection() && doc != clipboard.ClippyBankDoc() && ClippyBankServicesSlot.IsRegistered();
    case 3460: return clipboard.ClippyBankHoldsSomething() && ClippyBankServicesSlot.IsRegistered();
    case 3480: return clipboard.ClippyBankHoldsSomething() && doc != clipboard.ClippyBankDoc();
    case 3511: return IsEnabled(9040) && IsEnabled(12040);
    case 3680: return !EditsHeaderFooter(*doc) && doc->HasSelection();
    case 3700: return SelectionHoldsObject(*doc);
    case 3840:
    case 3880: return doc->CanUndo();
    case 3860:
    case 3900: return doc->CanRedo();
    case 4225:
    case 4226: return BrowseKindEnabled(*doc, Opts().Internal.NavObjType);
    case 4510:
    case 4511: return !EditsHeaderFooter(*doc) && HasBookmarks(*doc);
    case 4530:
    case 4532:
    case 4533:
    case 4536: return BookmarkPanelServicesSlot.IsRegistered() && HasBookmarks(*doc);
    case 4534:
    case 4535: return HasBookmarks(*doc);
    case 4531:
    case 5050: return !EditsHeaderFooter(*doc);
    case 4541: return MainWindowServices().HyperlinksAtCaret(doc) == 1;
    case 4545: return MainWindowServices().HyperlinksAtCaret(doc) == 1 && HyperlinkServicesSlot.IsRegistered();
    case 4546: return LinkHistoryHas(*doc, true) && HyperlinkServicesSlot.IsRegistered();
    case 4547: return LinkHistoryHas(*doc, false) && HyperlinkServicesSlot.IsRegistered();
    case 4561: return MainWindowServices().HyperlinkTextDiffersAtCaret(doc);
    case 5051:
    case 5052: return doc->GetSelectionStory() != stHeadersFooters;
    default: return true;
  }
}

bool TCommandManager::IsPasteEnabled() {
  IClipboardServices& clipboard = ClipboardServices();
  if ((Flags & cfClipboardChanged) != 0) {
    const IClipboardServices::TPasteAnswer answer = clipboard.CanPasteClipboard();
    if (answer == IClipboardServices::TPasteAnswer::Busy) {
      ShellServices().RequestUIUpdate();  // ask again at the next idle moment
    } else {
      ClipboardHasPasteData = answer == IClipboardServices::TPasteAnswer::Yes;
      Flags &= ~cfClipboardChanged;
    }
  }
  return ClipboardHasPasteData || clipboard.HasDropDataObject() || clipboard.ClipHistoryItemChosen();
}

bool TCommandManager::IsViewEnabled(TCommandId command, TDoc* doc) {
  IMainWindowServices& main = MainWindowServices();
  IPanelServices& panels = PanelServices();
  const TViewOptions& view = Opts().View;
  switch (command) {
    case 6030:
    case 6400:
    case 7000: return true;
    case 6040:
    case 6041:
    case 6042:
    case 6220:
    case 6263: {
      const TDoc* active = DocManagerServices().GetActiveDoc();
      return ShownInFullScreen(0x2) && !(active != nullptr && InPreview(*active));
    }
    case 6250:
    case 6270:
    case 6280: return ShownInFullScreen(0x2);
    case 6570:
    case 6571:
    case 6575:
    case 6580:
    case 6581: return panels.DocMapShown() && panels.DocMapHeadingCount() > 0;
    case 6582:
    case 6583:
      return panels.DocMapShown() && panels.DocMapHeadingCount() > 0 &&
             panels.DocMapCanShiftHighlighted(command == 6582 ? -1 : 1);
    default: break;
  }
  if (doc == nullptr) return false;
  switch (command) {
    case 6000:
    case 8100:
    case 8101:
    case 8110: return !InPreview(*doc);
    case 6020: return InPrintLayout(*doc) && !InPreview(*doc);
    case 6060: return ShownInFullScreen(0x4);
    case 6065: return ShownInFullScreen(0x4) && InPrintLayout(*doc);
    case 6080:
      return ShownInFullScreen(0x8) && doc->ZoomMode != zmPageWidth && doc->ZoomMode != zmTextWidth &&
             !DraftWrapsToWindow(*doc) && (doc->ZoomMode != zmNone || PagesWiderThanView(*doc));
    case 6081: return ShownInFullScreen(0x8);
    case 6100: return ShownInFullScreen(0x20);
    case 6140: return ShownInFullScreen(0x40);
    case 6170:
    case 6172:
    case 6173: return InPrintLayout(*doc);
    case 6171: return !DraftWrapsToWindow(*doc);
    case 6500: return !InPreview(*doc) && ShownInFullScreen(0x10);
    case 6550:
    case 6551: return panels.DocMapHeadingCount() > 0 && view.DocMap_Lvls > 0;
    case 7340: return EditsHeaderFooter(*doc) && EditedPageSectionIsNotFirst(*doc);
    case 8050: return doc->HasSelection() && main.SelectionOutOfView(doc);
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
  if (OneOf(command, notWithFormatBrush)) return !FormatBrushActive();
  switch (command) {
    case 9040: return ParFormatClipboard().HasData;
    case 9330:
    case 9334:
    case 9335: return panels.HighlightedList() != 0;
    case 9331: return panels.HighlightedList() != 0 && panels.HighlightedList() != doc->SelParFormat.List;
    case 9332: return panels.ListsPageExists();
    case 9333: return panels.HighlightedList() != 0 && !panels.HighlightedListInsideSelection(*doc);
    case 9340:
    case 9341: return !doc->Lists.empty() && panels.CanShiftListLevel(*doc, command == 9340 ? -1 : 1);
    case 9350: return panels.CanStartNewList(*doc);
    case 9351: return panels.CanResumeList(*doc);
    case 9360:
    case 9380: return ListSet(doc->SelParFormat);
    case 9361: {
      const TAutoList* list = SelectionList(*doc);
      return list != nullptr && !list->Simple && doc->SelParFormat.ListLevel != NotSet;
    }
    case 9370:
    case 9371: return panels.CanResizeListNumbers(*doc, command == 9370 ? -1 : 1);
    case 9530:
    case 9531: return main.InBulletSelection(doc) && main.BulletSelectionIsOneBulletLevel(doc);
    case 9532:
      return main.InBulletSelection(doc) && main.BulletSelectionIsOneBulletLevel(doc) &&
             main.BulletSelectionHasPicture(doc);
    case 9534:
    case 9535: return main.InBulletSelection(doc);
    case 9601:
    case 9609:
    case 9610:
    case 9615:
    case 9620: return panels.StyleHighlighted();
    default: return true;
  }
}

bool TCommandManager::IsFontEnabled(TCommandId command, TDoc* doc) {
  if (command == 12600) return true;
  if (doc == nullptr) return false;
  static constexpr std::array<TCommandId, 11> notWithFormatBrush = {
      12150, 12220, 12240, 12260, 12280, 12300, 12320, 12340, 12360, 12380, 12400};
  if (OneOf(command, notWithFormatBrush)) return !FormatBrushActive();
  if (command == 12040) return CharFormatClipboard().HasData;
  if (command == 12310) return InPrintLayout(*doc) && !EditsHeaderFooter(*doc);
  return true;
}

bool TCommandManager::IsObjectsEnabled(TCommandId command, TDoc* doc) {
  IPanelServices& panels = PanelServices();
  switch (command) {
    case 15800: return !FormatBrushActive();
    case 15810:
    case 15820: return !FormatBrushActive() && panels.FormatPaletteCount() > 0;
    case 15825: return !FormatBrushActive() && panels.FormatPaletteModified();
    case 15830: return panels.FormatPaletteCount() > 0;
    default: break;
  }
  if (doc == nullptr) return false;
  if (In(command, 15050, 15057))
    return panels.SelectedPictureHasMoreColors(*doc, std::int32_t{1} << (command - 15049));
  if (In(command, 15650, 15653)) return !EditsHeaderFooter(*doc) && CaretAtSectionBreak(*doc);
  const std::int32_t section = panels.HighlightedSection();
  switch (command) {
    case 15000: return SelectionHoldsObject(*doc);
    case 15500:
    case 15600:
    case 15670: return !EditsHeaderFooter(*doc);
    case 15660:
    case 15661:
    case 15675: return section >= 0;
    case 15662: return section > 0;
    case 15663: return section >= 0 && section < doc->SectionCount() - 1;
    case 15664: return doc->SectionCount() > 1 && section >= 0;
    default: return true;
  }
}

bool TCommandManager::IsWindowEnabled(TCommandId command, TDoc* doc) {
  IMainWindowServices& main = MainWindowServices();
  if (In(command, 90105, 90113)) return main.OpenDocCount() > command - 90105;
  if (command == 90400) return main.OpenDocCount() > 1;
  if (doc == nullptr) return false;
  if (command == 90060) return main.AnyDocWindowNotMinimized();
  if (command == 90080) return main.AnyDocWindowMinimizedByMinimizeAll();
  if (In(command, 90160, 90162)) return main.DocWindowState(doc) != command - 90160;
  return true;
}

std::uint8_t TCommandManager::GetCheckState(TCommandId command) {
  IMainWindowServices& main = MainWindowServices();
  IClipboardServices& clipboard = ClipboardServices();
  const TOptions& o = Opts();
  TDoc* doc = GetTargetDoc();

  // Rules that do not read the formats.
  if (In(command, 700, 706)) return State(main.MouseMode() == command - 700);
  if (In(command, 4230, 4241)) return State(o.Internal.NavObjType == command - 4230);
  if (In(command, 6040, 6042)) return State(main.IsToolbarVisible(command - 6040));
  if (In(command, 6120, 6125)) return State(o.View.DocBarAlign == command - 6120);
  if (In(command, 6520, 6528)) return State(o.View.DocMap_Lvls == command - 6520);
  if (In(command, 6560, 6564)) return State(o.View.DocMap_FntSize == command - 6560);
  if (In(command, 6170, 6174)) {
    if (doc == nullptr) return Unchecked;
    const auto& [zoom, mode] = ZoomRows[static_cast<std::size_t>(command - 6170)];
    return State(doc->ZoomMode == mode && (mode != zmNone || doc->Zoom == zoom));
  }
  switch (command) {
    case 290: return State(doc != nullptr && InPreview(*doc));
    case 825: return State((o.Flags2 & scCheckAsYouType) != 0);
    case 828: return State((o.Flags2 & scUnderlineMisspellings) != 0);
    case 875: return State(doc != nullptr && doc->AutoHyphenate != 0);
    case 3485: return State(clipboard.ClippyBankCollects());
    case 3486: return State(o.Edit.ClippyBankCollectsPlainText);
    case 4534:
    case 4535: return State(o.Internal.BkmkSort == command - 4534);
    case 6000: return State(o.View.SpecSymbols);
    case 6020: return State(o.View.MarginBorders);
    case 6060: return State(o.View.Ruler);
    case 6065: return State(o.View.VerRuler);
    case 6080: return State(o.View.ScrollBars == 1 || o.View.ScrollBars == 3);
    case 6081: return State(o.View.ScrollBars == 2 || o.View.ScrollBars == 3);
    case 6100: return State(o.View.DocBar && main.IsDocBarVisible());
    case 6130: return State(o.View.FlatDocBar);
    case 6131: return State(o.View.DocBarFileExts);
    case 6140: return State(o.View.StatusBar && main.IsStatusBarVisible());
    case 6250: return State(main.ToolbarOption(TToolbarOption::LargeButtons));
    case 6270: return State(main.ToolbarOption(TToolbarOption::DropDownMenus));
    case 6280: return State(main.ToolbarOption(TToolbarOption::ComboBoxHints));
    case 6400: return State(clipboard.ClippyBankDoc() != nullptr && clipboard.ClippyBankWindowVisible());
    case 6500: return State(o.View.ControlBoard);
    case 7000: return State(main.IsFullScreen());
    case 7200: return State(doc != nullptr && EditsHeaderFooter(*doc));
    case 7300: return State(doc != nullptr && EditsHeaderFooter(*doc) && main.BodyTextHidden(doc));
    case 7340: return State(doc != nullptr && EditsHeaderFooter(*doc) && EditedHeaderFooterInherited(*doc));
    case 8100: return State(doc != nullptr && doc->ViewMode == vmDraft);
    case 8101: return State(doc != nullptr && InPrintLayout(*doc));
    case 8110: return State(o.View.HideWhiteSpace);
    case 15830: return State(FormatBrushActive());
    case 90401: return State(o.Internal.SideBySide_SyncScroll);
    case 90402:
    case 90403: return State(static_cast<int>(o.Internal.SideBySide_Orientation) == command - 90402);
    default: break;
  }

  // Rules that read the current formats: the format clipboard's for a format command under
  // the Format Brush, else the selection's.
  const bool formatRule = In(command, 9080, 9083) || command == 9180 || command == 9200 ||
                          command == 9220 || In(command, 9270, 9273) || In(command, 9320, 9322) ||
                          In(command, 12160, 12169) || command == 12120 || command == 12140 ||
                          command == 12170 || command == 12171 || command == 12210 ||
                          command == 12215 || command == 12285 || command == 12180 || command == 12200;
  if (!formatRule || doc == nullptr) return Unchecked;
  const bool fromBrush = FormatBrushActive() && IsFormatBrushCommand(command);
  const TCharFormat& cf = fromBrush ? CharFormatClipboard().CharFormat : doc->SelCharFormat;
  const TParFormat& pf = fromBrush ? ParFormatClipboard().ParFormat : doc->SelParFormat;

  if (In(command, 9080, 9083)) return EqualsState(pf.Alignment, command - 9080);
  if (command == 9180 || command == 9200 || command == 9220) {
    if (pf.LineRule == NotSet || pf.LineSpacing == NotSet) return Mixed;
    const std::int32_t spacing = command == 9180 ? 240 : command == 9200 ? 360 : 480;
    return State(pf.LineRule == 1 && pf.LineSpacing == spacing);
  }
  switch (command) {
    case 9270: return FieldState(pf.KeepNext);
    case 9271: return FieldState(pf.KeepIntact);
    case 9272: return FieldState(pf.PageBreakBefore);
    case 9273: return FieldState(pf.WidowControl);
    case 12120: return FieldState(cf.Bold);
    case 12140: return FieldState(cf.Italic);
    case 12170: return FieldState(cf.Strike);
    case 12171: return FieldState(cf.DoubleStrike);
    case 12210: return FieldState(cf.SmallCaps);
    case 12215: return FieldState(cf.AllCaps);
    case 12285: return FieldState(cf.Shadow);
    case 12180: return EqualsState(cf.SuperSub, 1);
    case 12200: return EqualsState(cf.SuperSub, 2);
    default: break;
  }
  if (In(command, 12160, 12169))
    return EqualsState(cf.Underline, UnderlineKindOfCommand(command));

  // 9320-9322: the selection's list.
  if (pf.List == NotSet) return Mixed;
  const TAutoList* list = ResolveList(*doc, pf.List);
  if (command == 9322) return State(list != nullptr && !list->Simple);
  if (list == nullptr) return Unchecked;
  if (pf.ListLevel == NotSet) return Mixed;
  if (pf.ListLevel < 0 || pf.ListLevel >= ListLevelCount) return Unchecked;
  const std::int32_t format = list->Level(pf.ListLevel).NumberFormat;
  if (command == 9320) return State(format == nfBullet);
  return State(format != nfBullet && format != nfNone);
}
