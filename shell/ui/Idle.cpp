// The main window's idle handler, refresh, timers and exception hook.
#include <QApplication>
#include <QMdiArea>

#include "document/Document.h"
#include "document/LanguageServices.h"
#include "foundation/Files.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/StrUtils.h"
#include "platform/qt/Application.h"
#include "resources/CommandIds.h"
#include "shell/ui/ClipBankPart.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/FloatingPalettes.h"

#include "dialogs/GoToDialog.h"
#include "shell/ui/MainMenu.h"
#include "view/Pagination.h"

namespace {

// The emergency close's texts.
const char SensitiveExceptionText[] =
    "Exception with message\r\"%s\"\rraised while executing sensitive operation. Document \"%s\" will be closed.";
const char EmergencySaveQuestion[] =
    "Document \"%s\" was modified. Quorvell could try to save it under a different name. Would you like to save "
    "this document under a different name?";
const char DropOnDocButtonText[] =
    "Sorry, but you cannot drop an item onto a document button.\r\rBut if you drag the item over a document button "
    "without releasing the mouse button for about a second, the corresponding document window will be activated "
    "and you can then drag the item into the document window.";

}  // namespace

void TMainForm::AppIdle() {
  // 1. Nothing before the start-up is over, while terminating or in an emergency close.
  if (IsTerminating() || GetMainForm() != this || StartUpInProgress() || InEmergencyClose()) return;
  TDocDispatcher* d = GetDocDispatcher();
  TDoc* active = d != nullptr ? d->GetActiveDoc() : nullptr;

  // 2-3. The Zivire Reza's capture of clipboard data and the clipboard watch wait for the
  // clipboard manager; a change is still taken as seen.
  if (ClipboardChanged && IdleFor(50)) {
    ClipboardChanged = false;
    if (TProgramClipBank* bank = ProgramClipBank()) bank->CaptureClipboard(isEnabled() && QApplication::activeModalWidget() == nullptr);
    RequestUIUpdate();
  }

  // 4. Documents whose windows are due a scroll-bar or caret update (the document window does
  // its own).

  // 5. The refresh, unless a print job runs (printing is not built yet).
  if (UIUpdateRequested || ToolbarBoxRefresh) UpdateUI();

  // 6-12. Pointer, side by side, header and footer scroll, tips, the Zivire Reza's start,
  // the toolbar popup lock and the clip library.
  RestoreCursorPending = false;
  SideBySideRestorePending = false;
  HeaderFooterScrollPending = false;
  if (TipsPending) {
    // The tips command clears the flag; until the tips window exists it is cleared here.
    SoundManager().Mute();
    commands_.Execute(cmQuorvellTips);
    SoundManager().Unmute();
    TipsPending = false;
  }
  if (ClippyBankStartPending) {
    ClippyBankStartPending = false;
    commands_.Execute(cmClippyBank);
  }
  ToolbarManager().ClearPopupLock();
  ClipLibraryRefresh = false;

  // 13. One queued message box a pass, never nested.
  if (!MessageQueueBusy && !QueuedMessages().empty()) {
    MessageQueueBusy = true;
    try {
      ShowNextQueuedMessage();
    } catch (...) {
      MessageQueueBusy = false;
      throw;
    }
    MessageQueueBusy = false;
  }

  // 14. The dispatcher re-lays out the document windows.
  if (DispatcherIdlePending) {
    DispatcherIdlePending = false;
    if (d != nullptr) d->RelayoutDocs();
  }

  // 15-18. Progress mark, list preview, next misspelling, character counts.
  if (IsMainWindowEnabled()) ProgressShown = false;
  UpdateListPreviewButton();
  if (NextMisspellingPending && IdleFor(10)) {
    NextMisspellingPending = false;
    StampUserAction();
  }

  // 19. A document to activate.
  if (DeferredActivateDoc != nullptr) {
    TDoc* doc = DeferredActivateDoc;
    DeferredActivateDoc = nullptr;
    if (d != nullptr && d->IsOpenDoc(doc)) {
      if (QMdiSubWindow* w = SubWindowOf(doc)) MdiArea()->setActiveSubWindow(w);
      d->SetActiveDoc(doc);
      RequestUIUpdate();
    }
  }

  // 20-21. The document bar's hot button, a drop on a document button.
  DocBar().ReleaseHotButton();
  if (DropOnDocButtonPending) {
    DropOnDocButtonPending = false;
    ShowMessageBox(DropOnDocButtonText, mkInformation, mbsOK);
  }
  // 22. The overused-words data is unpacked by the language tools when they exist.
  (void)active;
}

void TMainForm::UpdateUI() {
  if (IsTerminating() || InEmergencyClose() || UpdateLock) return;
  TDocDispatcher* d = GetDocDispatcher();
  TDoc* active = d != nullptr ? d->GetActiveDoc() : nullptr;
  if (active != nullptr && active->Flag(dsExecuting)) return;  // in the middle of an edit
  UIUpdateRequested = false;
  ToolbarBoxRefresh = false;
  ++UpdateCount;
  commands_.SetTargetDoc(active);
  setUpdatesEnabled(false);
  // Menus (the dynamic lists are rebuilt by the menu binding), toolbars, view options.
  if (mainMenu_) mainMenu_->Update();
  commands_.Flags &= ~(cfFavoritesChanged | cfRecentDocsChanged | cfWindowListChanged);
  ToolbarManager().UpdateToolbars();
  if (active != nullptr && d != nullptr) d->ApplyViewOptions(*active);
  // Side panel, status bar, document bar.
  {
    const TOptions* o = Options();
    if (o != nullptr && o->View.ControlBoard && active != nullptr && active->PreviewMode == 0 && !FullScreen)
      SidePanel().Refresh();
    else
      SidePanel().Hide();
  }
  StatusBar().RefreshPanels();
  DocBar().Refresh();
  UpdateFloatingPalettes();
  RefreshGoToForm();
  setUpdatesEnabled(true);
}

void TMainForm::PaginateInBackground(TDoc& doc) {
  if (doc.IsMouseTracking() || doc.Flag(dsBeingOpened)) return;
  if (!doc.Flag(view::dsPagesComplete) && IdleFor(BackgroundPaginationIdleMs)) {
    StatusBar().SaveState();
    const std::uint32_t start = app_.Ticks();
    while (!doc.Flag(view::dsPagesComplete) && app_.Ticks() - start < BackgroundPaginationBudgetMs) {
      const std::int32_t count = view::PageCount(doc);
      view::Paginate(doc, count, count + BackgroundPaginationStep, count);
      if (view::PageCount(doc) == count && !doc.Flag(view::dsPagesComplete)) break;  // no progress
    }
    StatusBar().RestoreState();
  }
  if (IdleFor(PageFieldsIdleMs)) doc.UpdatePageDependentFields();
}

void TMainForm::SetSpellcheckSuspended(bool suspended) { LanguageServices().SetAsYouTypeSuspended(suspended); }

namespace {

// When the last round of safe copies was written (0: not yet timed).
std::uint32_t LastSafeCopyTick = 0;

}  // namespace

// Every AutoSave minutes each changed document writes its safe copy (0 minutes: none).
void TMainForm::WriteSafeCopiesWhenDue() {
  const TOptions* o = Options();
  TDocDispatcher* d = GetDocDispatcher();
  if (o == nullptr || d == nullptr || o->LoadSave.AutoSave <= 0) return;
  const std::uint32_t now = app_.Ticks();
  if (LastSafeCopyTick == 0) LastSafeCopyTick = now;
  if (now - LastSafeCopyTick < static_cast<std::uint32_t>(o->LoadSave.AutoSave) * 60000u) return;
  LastSafeCopyTick = now;
  for (std::int32_t i = 0; i < d->DocCount(); ++i) d->Doc(i)->WriteSafeCopy();
}

void TMainForm::TimerTick(int id) {
  if (IsTerminating() || InEmergencyClose() || StartUpInProgress() || (commands_.Flags & cfLongOperation) != 0)
    return;
  TDocDispatcher* d = GetDocDispatcher();
  TDoc* active = d != nullptr ? d->GetActiveDoc() : nullptr;
  switch (id) {
    case 1:
      if (active != nullptr) PaginateInBackground(*active);
      if (d != nullptr && d->SideBySideActive)
        for (TDoc* partner : {d->SideBySideA, d->SideBySideB})
          if (partner != nullptr && partner != active && d->IsOpenDoc(partner)) PaginateInBackground(*partner);
      if (d != nullptr && active != nullptr) d->SelectColorScheme(active);
      break;
    case 9:
      // Checking as you type, in slices, while no modal dialog is open.
      if (active != nullptr && IsMainWindowEnabled()) {
        LanguageServices().BackgroundSpellcheckTick(*active);
      }
      break;
    case 10:
      if (active != nullptr) {
        AnimationFrame = static_cast<std::uint8_t>(AnimationFrame >= 5 ? 0 : AnimationFrame + 1);
        // The status bar's spellcheck icon moves while the document is being checked.
        if (LanguageServices().BackgroundSpellState(*active) == 5) RequestUIUpdate();
      }
      break;
    case 12:
      if (TickHandler) TickHandler();
      break;
    case 13:
      app_.KillTimer(13);
      DocBarTimerRunning = false;
      UpdateUI();
      break;
    case 100:
      WriteSafeCopiesWhenDue();
      break;
    default:
      // 2 (font cache), 11 (wheel scrolling): their parts do the work when they are built.
      break;
  }
}

void TMainForm::AppException(const std::string& message) {
  if (InEmergencyClose()) return;
  TDocDispatcher* d = GetDocDispatcher();
  if (DispatcherLockCount > 0 && SensitiveDoc != nullptr && d != nullptr && d->IsOpenDoc(SensitiveDoc)) {
    TDoc* doc = SensitiveDoc;
    SetInEmergencyClose(true);
    try {
      view::DiscardLayout(*doc);
    } catch (...) {
    }
    const Qt::WindowStates state = windowState();
    showMinimized();
    try {
      ShowError(FormatMessageText(SensitiveExceptionText, {AnsiString(message), doc->FileName}));
      if (doc->Modified != 0 && !doc->Flag(dsClippyBank) &&
          ShowMessageBox(FormatMessageText(EmergencySaveQuestion, {doc->FileName}), mkError, mbsYesNo) == mrYes) {
        const AnsiString stem = RemoveFileExt(doc->FileName);
        const AnsiString name = stem + "_Emergency saving" + doc->FileName.substr(stem.size());
        try {
          doc->SaveAs(name, false, nullptr);
        } catch (...) {
        }
      }
    } catch (...) {
    }
    try {
      d->CloseDoc(doc, true);
    } catch (...) {
    }
    DropClosedDocWindows();
    SensitiveDoc = nullptr;
    DispatcherLockCount = 0;
    SetInEmergencyClose(false);
    StatusBar().ResetStateCounter();
    setWindowState(state);
    return;
  }
  ShowError(FormatMessageText("Exception:\r%s", {AnsiString(message)}));
}

bool TMainForm::AppMessage(int clipboardCommand) {
  if (clipboardCommand == 0) return false;
  commands_.Execute(clipboardCommand);
  return true;
}
