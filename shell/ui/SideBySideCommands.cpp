/*
 * Carries out the side-by-side commands and lets the tiling code read and place the main window's
 * MDI sub-windows. A document without a sub-window is passed over, or reported as normal with an
 * empty rectangle. The pair and its saved window states live in the dispatcher, the orientation
 * and scroll setting in the options. A new layout is made by changing these and calling
 * SetSideBySide again; two nulls end the mode.
 */
#include "shell/ui/SideBySideCommands.h"
#include "shell/ui/ViewCommands.h"

#include <utility>


#include <QMdiArea>
#include <QMdiSubWindow>

#include "docmanager/DocDisp.h"
#include "document/Document.h"
#include "document/ShellServices.h"
#include "foundation/Options.h"
#include "resources/CommandIds.h"
#include "shell/ui/MainForm.h"

TRect TMainWindowTiling::DocumentArea() {
  const QRect r = form_.MdiArea()->viewport()->rect();
  // Sub-windows are placed relative to the viewport, so the area starts at 0, 0.
  return TRect{0, 0, r.width(), r.height()};
}

std::uint8_t TMainWindowTiling::WindowState(TDoc& doc) {
  QMdiSubWindow* w = form_.SubWindowOf(&doc);
  if (w == nullptr) return 0;
  // 1 is minimised, 2 maximised and 0 normal; RestoreWindow reads the same numbers.
  return w->isMinimized() ? 1 : w->isMaximized() ? 2 : 0;
}

TRect TMainWindowTiling::NormalRect(TDoc& doc) {
  QMdiSubWindow* w = form_.SubWindowOf(&doc);
  if (w == nullptr) return TRect{};
  const QRect g = w->normalGeometry().isValid() ? w->normalGeometry() : w->geometry();
  // The edges are worked out from the size because QRect::right() is one less: left 10 and width
  // 100 give 110 here, not 109.
  return TRect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void TMainWindowTiling::PlaceWindow(TDoc& doc, const TRect& rect) {
  QMdiSubWindow* w = form_.SubWindowOf(&doc);
  if (w == nullptr) return;
  // A minimised or maximised window has to be normal before it can take the tiled rectangle.
  w->showNormal();
  w->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
}

void TMainWindowTiling::RestoreWindow(TDoc& doc, std::uint8_t state, const TRect& normal) {
  QMdiSubWindow* w = form_.SubWindowOf(&doc);
  if (w == nullptr) return;
  w->showNormal();
  // The normal rectangle goes in before the state, so a window that is maximised again still has
  // it to return to. An empty rectangle is skipped and the window keeps its geometry.
  if (normal.Width() > 0 && normal.Height() > 0) w->setGeometry(normal.left, normal.top, normal.Width(), normal.Height());
  if (state == 1) w->showMinimized();
  if (state == 2) w->showMaximized();
}

void TMainWindowTiling::Zoom(TDoc& doc, std::int32_t percent, std::uint8_t kind) {
  // The scope makes doc the command's target, so it has to be alive when the zoom command runs.
  TCommandManager::TTargetDocScope target(commands_, &doc);
  const TZoomParam zoom{static_cast<std::uint16_t>(percent), kind};
  commands_.ExecuteWithParam(cmSetZoom, &zoom);
}

void TMainWindowTiling::BringToFront(TDoc& doc) {
  if (QMdiSubWindow* w = form_.SubWindowOf(&doc)) w->raise();
}

void TMainWindowTiling::UpdateUI() { form_.UpdateUI(); }

bool RunSideBySideCommand(TCommandId command, TCommandManager& manager) {
  // A range test, so the ids of these commands must stay together between the two ends. Past it
  // the answer is true even when nothing can be done.
  if (command < cmViewSideBySideWith || command > cmSwapWindows) return false;
  TDocDispatcher* d = GetDocDispatcher();
  TOptions* o = Options();
  if (d == nullptr || o == nullptr) return true;
  TDoc* active = manager.GetTargetDoc();
  switch (command) {
    case cmViewSideBySideWith:
      if (d->SideBySideActive) {
        d->SetSideBySide(nullptr, nullptr);
      } else if (active != nullptr) {
        // The partner: the other document with two open, else the one chosen in the window
        // list (Cancel: none).
        TDoc* partner = nullptr;
        int others = 0;
        // Walks from the last document to the first: with three documents, i is 2, 1, 0. partner
        // is therefore the last suitable one in the list, and others tells whether it is the only
        // one.
        for (std::int32_t i = d->DocCount(); i-- > 0;)
          if (TDoc* doc = d->Doc(i); doc != active && !doc->Flag(dsClippyBank)) {
            if (partner == nullptr) partner = doc;
            ++others;
          }
        // With several others, the user's choice replaces the partner found above; Cancel makes it
        // null and the mode is not started.
        if (others > 1)
          if (TMainForm* form = GetMainForm()) partner = ChooseDocumentWindow(*form, "View Side by Side With ...", active, 0);
        if (partner != nullptr) d->SetSideBySide(active, partner);
      }
      break;
    case cmSynchronizedScrolling:
      o->Internal.SideBySide_SyncScroll = !o->Internal.SideBySide_SyncScroll;
      // Scrolling together keeps the documents' present vertical offset.
      if (d->SideBySideActive && d->SideBySideA != nullptr && d->SideBySideB != nullptr) {
        // Each document holds its distance to the other: with A at 100 and B at 130, A gets 30 and
        // B gets -30.
        const std::int32_t offset = d->SideBySideB->ScrollOrigin.Y - d->SideBySideA->ScrollOrigin.Y;
        d->SideBySideA->ScrollOrigin.SyncOffset = offset;
        d->SideBySideB->ScrollOrigin.SyncOffset = -offset;
      }
      ShellServices().RequestUIUpdate();
      break;
    case cmTileHorizontally:
    case cmTileVertically:
      o->Internal.SideBySide_Orientation = command == cmTileVertically;
      // The same pair is set again so that the windows take up the new orientation at once;
      // outside the mode only the option changes.
      if (d->SideBySideActive) d->SetSideBySide(d->SideBySideA, d->SideBySideB);
      break;
    case cmRestoreSideBySide:
      if (d->SideBySideActive) d->SetSideBySide(d->SideBySideA, d->SideBySideB);
      break;
    case cmSwapWindows:
      // What each window gets back at the end stays with its own document.
      if (d->SideBySideActive) {
        std::swap(d->SideBySideSavedA, d->SideBySideSavedB);
        d->SetSideBySide(d->SideBySideB, d->SideBySideA);
      }
      break;
    default: break;
  }
  return true;
}
