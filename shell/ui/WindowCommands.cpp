/*
 * Arranges, minimises, restores and activates the document windows, and opens the help, tips,
 * update and web commands. RunWindowCommand and RunHelpCommand are the entries and return false
 * for ids they do not handle. The window helpers mostly work on the list DocWindowsOf builds
 * afresh for each call, while activation by number goes by the dispatcher's own index. Minimising
 * all windows and its undo share a mark and a remembered state kept in each document's form.
 */
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

#include "docmanager/DocDisp.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Hyperlinks.h"
#include "platform/Sound.h"
#include "resources/CommandIds.h"
#include "services/HelpManager.h"
#include "services/ui/CheckUpdateForm.h"
#include "services/ui/TipsWindow.h"
#include "services/ui/SmallDialogs.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ViewCommands.h"
#include "view/ui/DocForm.h"
#include "view/ui/DocWindows.h"

// Returns exactly count rectangles, or none for a count of zero or less. Five windows tiled
// horizontally in 900 by 600 make two columns 450 wide: the first holds two windows 300 high, the
// second three windows 200 high.
std::vector<TRect> TileRects(const TRect& area, int count, bool horizontal) {
  std::vector<TRect> rects;
  if (count <= 0) return rects;
  // Up to three windows share a strip; more make more strips.
  const int strips = (count + 2) / 3;
  const int length = horizontal ? area.Width() : area.Height();    // across the strips
  const int breadth = horizontal ? area.Height() : area.Width();  // along a strip
  int placed = 0;
  for (int s = 0; s < strips; ++s) {
    // Dividing what is left by the strips left spreads the windows evenly, with the larger strips
    // last: seven windows give 2, 2 and 3.
    const int inStrip = (count - placed) / (strips - s);
    // Each edge is worked out from the full length, so neighbours share it and rounding leaves no
    // gap: 100 in three strips gives 0, 33, 66 and 100.
    const int a0 = length * s / strips, a1 = length * (s + 1) / strips;
    for (int i = 0; i < inStrip; ++i) {
      const int b0 = breadth * i / inStrip, b1 = breadth * (i + 1) / inStrip;
      if (horizontal)
        rects.push_back(TRect{area.left + a0, area.top + b0, area.left + a1, area.top + b1});
      else
        rects.push_back(TRect{area.left + b0, area.top + a0, area.left + b1, area.top + a1});
    }
    placed += inStrip;
  }
  return rects;
}

namespace {

std::uint8_t StateOf(const QMdiSubWindow& w) { return w.isMinimized() ? 1 : w.isMaximized() ? 2 : 0; }

// Takes the numbers StateOf gives; a value other than 1 or 2 shows the window normal.
void SetState(QMdiSubWindow& w, std::uint8_t state) {
  if (state == 1)
    w.showMinimized();
  else if (state == 2)
    w.showMaximized();
  else
    w.showNormal();
}

// The document windows in the dispatcher's order, with their forms.
struct TDocWindow {
  TDoc* Doc;
  QMdiSubWindow* Frame;
  TDocForm* Form;
};
// Leaves out documents without a frame or form and those whose frame is hidden, so a position in
// this list need not be the dispatcher's index. Frame and Form are therefore never null in the
// result.
std::vector<TDocWindow> DocWindowsOf(TMainForm& form) {
  std::vector<TDocWindow> windows;
  TDocDispatcher* d = GetDocDispatcher();
  if (d == nullptr) return windows;
  for (std::int32_t i = 0; i < d->DocCount(); ++i) {
    TDoc* doc = d->Doc(i);
    QMdiSubWindow* frame = form.SubWindowOf(doc);
    TDocForm* docForm = TDocWindows::FormOf(*doc);
    if (frame != nullptr && docForm != nullptr && frame->isVisible()) windows.push_back({doc, frame, docForm});
  }
  return windows;
}

void Tile(TMainForm& form, bool horizontal) {
  std::vector<QMdiSubWindow*> frames;
  for (const TDocWindow& w : DocWindowsOf(form))
    if (!w.Frame->isMinimized()) frames.push_back(w.Frame);
  // The active window comes first.
  QMdiSubWindow* active = form.MdiArea()->activeSubWindow();
  // The rotation moves the active window to the front and keeps the order of the rest: A, B, C
  // with C active becomes C, A, B. If the active window is not in the list, nothing moves.
  if (auto it = std::find(frames.begin(), frames.end(), active); it != frames.end()) std::rotate(frames.begin(), it, it + 1);
  const QRect viewport = form.MdiArea()->viewport()->rect();
  const std::vector<TRect> rects =
      TileRects(TRect{0, 0, viewport.width(), viewport.height()}, static_cast<int>(frames.size()), horizontal);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    // A maximised window has to be normal before it is given its tile.
    frames[i]->showNormal();
    frames[i]->setGeometry(rects[i].left, rects[i].top, rects[i].Width(), rects[i].Height());
  }
}

// The index counts from 0 in the dispatcher's order; one out of range is ignored, so asking for
// the ninth of three documents does nothing.
void ActivateDocumentAt(TMainForm& form, std::int32_t index) {
  TDocDispatcher* d = GetDocDispatcher();
  if (d == nullptr || index < 0 || index >= d->DocCount()) return;
  TDoc* doc = d->Doc(index);
  QMdiSubWindow* frame = form.SubWindowOf(doc);
  if (frame == nullptr) {
    doc->ActivateWindow();
    return;
  }
  // A minimised window comes back; the window in front of it keeps its maximised state.
  if (frame->isMinimized()) frame->showNormal();
  QMdiSubWindow* active = form.MdiArea()->activeSubWindow();
  form.ShowDocWindow(*doc, active != nullptr && active->isMaximized());
}

}  // namespace

TDoc* ChooseDocumentWindow(TMainForm& /*form*/, const char* caption, TDoc* excluded, std::int32_t helpContext) {
  return ExecuteWindowListDialog(caption, excluded, helpContext);
}

// Works in two passes: first the states are remembered and the marks set, then the windows are
// minimised. In a single pass, a window that had just been given its neighbour's maximised state
// would be remembered with the wrong one.
void MinimizeAllWindows(TMainForm& form) {
  form.setUpdatesEnabled(false);
  std::vector<TDocWindow> collected;
  const std::vector<TDocWindow> windows = DocWindowsOf(form);
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    // A window that is already minimised gets no mark, so the undo leaves it as it is.
    if (it->Frame->isMinimized()) continue;
    it->Form->StateBeforeMinimizeAll = StateOf(*it->Frame);
    it->Form->State |= dwsMinimizedByMinimizeAll;
    collected.push_back(*it);
  }
  // The list was gathered backwards, so walking it backwards minimises in the dispatcher's order.
  for (auto it = collected.rbegin(); it != collected.rend(); ++it) it->Frame->showMinimized();
  // The MDI area gives the next window the maximised state of the one minimised before it.
  for (const TDocWindow& w : collected)
    if (!w.Frame->isMinimized()) w.Frame->showMinimized();
  form.setUpdatesEnabled(true);
  form.UpdateUI();
}

// Reads the marks that MinimizeAllWindows set; without any it changes no window state.
void UndoMinimizeAll(TMainForm& form) {
  form.setUpdatesEnabled(false);
  std::vector<TDocWindow> collected;
  for (const TDocWindow& w : DocWindowsOf(form)) {
    if ((w.Form->State & dwsMinimizedByMinimizeAll) == 0) continue;
    // The mark goes even when the window needs no change, for example one that was maximised and
    // that the user has maximised again since.
    w.Form->State &= ~dwsMinimizedByMinimizeAll;
    if (StateOf(*w.Frame) != w.Form->StateBeforeMinimizeAll) collected.push_back(w);
  }
  // Runs after the list is complete, so that restoring one window cannot affect the comparison for
  // another.
  for (const TDocWindow& w : collected) SetState(*w.Frame, w.Form->StateBeforeMinimizeAll);
  form.setUpdatesEnabled(true);
  form.UpdateUI();
}

// Hidden document windows do not count, as DocWindowsOf leaves them out.
bool TMainForm::AnyDocWindowNotMinimized() {
  for (const TDocWindow& w : DocWindowsOf(*this))
    if (!w.Frame->isMinimized()) return true;
  return false;
}

// Asks for the mark and not the present state: a window brought back by hand that still has its
// mark counts.
bool TMainForm::AnyDocWindowMinimizedByMinimizeAll() {
  for (const TDocWindow& w : DocWindowsOf(*this))
    if ((w.Form->State & dwsMinimizedByMinimizeAll) != 0) return true;
  return false;
}

// A command added to RunWindowCommand or RunHelpCommand needs its id here too, or it is reported
// as having no body.
bool HasWindowOrHelpCommandBody(TCommandId command) {
  switch (command) {
    case cmCascade:
    case cmTileHorizontal:
    case cmTileVertical:
    case cmMinimizeAll:
    case cmUndoMinimizeAll:
    case cmActivateDocument:
    case cmHelp:
    case cmKeywordSearch:
    case cmHowToUseHelp:
    case cmHelpHotKeys:
    case cmHowToGetSupport:
    case cmCheckForUpdates:
    case cmQuorvellTips: return true;
    // Depends on the program having a web address, the same test RunHelpCommand makes before
    // opening it.
    case cmQuorvellOnTheWeb: return !ProgramWebAddress().empty();
    default: break;
  }
  // The range test relies on the nine ids being consecutive.
  if (command >= cmActivateDocument1 && command <= cmActivateDocument9) return true;
  if (command >= 90160 && command <= 90162) return true;
  if (command >= cmViewSideBySideWith && command <= cmSwapWindows) return true;
  return false;
}

// Without a main window the answer is false even for a command listed here.
bool RunWindowCommand(TCommandId command, TCommandManager& /*manager*/) {
  TMainForm* form = GetMainForm();
  if (form == nullptr) return false;
  switch (command) {
    case cmCascade: form->MdiArea()->cascadeSubWindows(); break;
    case cmTileHorizontal: Tile(*form, true); break;
    case cmTileVertical: Tile(*form, false); break;
    case cmMinimizeAll: MinimizeAllWindows(*form); break;
    case cmUndoMinimizeAll: UndoMinimizeAll(*form); break;
    case cmActivateDocument:
      if (TDoc* doc = ChooseDocumentWindow(*form, "Activate Window", nullptr, 35000)) {
        TDocDispatcher* d = GetDocDispatcher();
        // The dialog gives a document, while ActivateDocumentAt wants its index, so the index is
        // looked up. A document no longer in the dispatcher activates nothing.
        for (std::int32_t i = 0; d != nullptr && i < d->DocCount(); ++i)
          if (d->Doc(i) == doc) ActivateDocumentAt(*form, i);
      }
      break;
    default:
      if (command >= cmActivateDocument1 && command <= cmActivateDocument9) {
        // The first command gives index 0, the ninth index 8.
        ActivateDocumentAt(*form, command - cmActivateDocument1);
        break;
      }
      if (command >= 90160 && command <= 90162) {
        form->setUpdatesEnabled(false);
        // The distance from 90160 is the state itself: 90160 shows the window normal, 90161
        // minimises it and 90162 maximises it. Without an active window nothing happens.
        if (QMdiSubWindow* active = form->MdiArea()->activeSubWindow())
          SetState(*active, static_cast<std::uint8_t>(command - 90160));
        form->setUpdatesEnabled(true);
        break;
      }
      return false;
  }
  return true;
}

// True means that the command belongs here, not that something opened: the tips, for instance, may
// be held back.
bool RunHelpCommand(TCommandId command, TCommandManager& /*manager*/) {
  switch (command) {
    case cmHelp: GetHelpManager().ShowContents(); return true;
    case cmKeywordSearch: GetHelpManager().ShowIndex(); return true;
    case cmHowToUseHelp:
    case cmHelpHotKeys:
    // The command id itself serves as the topic, so these three need no table.
    case cmHowToGetSupport: GetHelpManager().ShowTopic(command); return true;
    case cmQuorvellTips: {
      TMainForm* form = GetMainForm();
      // Cleared before the test below, so the request is dropped even when the dialog is not
      // shown.
      if (form != nullptr) form->TipsPending = false;
      // Not while the program is ending (a start that quits at once) or a modal dialog is open.
      if (form != nullptr && form->IsMainWindowEnabled() && !form->IsTerminating()) ExecuteTipsDialog(form);
      return true;
    }
    case cmCheckForUpdates:
      // A verified setup program is queued: the program ends so that it can run (unless the
      // main window is already closing).
      if (ExecuteCheckUpdateDialog())
        if (TMainForm* form = GetMainForm(); form != nullptr && !form->Closing) form->close();
      return true;
    case cmQuorvellOnTheWeb:
      if (const AnsiString address = ProgramWebAddress(); !address.empty()) OpenHyperlinkTarget(address);
      return true;
    default: return false;
  }
}
