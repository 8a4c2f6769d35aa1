/*
 * Flips the view options and moves the program in and out of full screen. RunMoreViewCommand is
 * the entry: a switch changes the shared options, copies the new value to the view record of the
 * kind of view shown where that record keeps it, and then asks for a user interface update.
 * ToggleFullScreen works as a pair of calls joined by one static record, which the entering call
 * fills and the leaving call reads. HideWhiteSpaceKeepingPages uses LastVisiblePage to measure a
 * document before the new layout and scrolls it back afterwards.
 */
#include "shell/ui/ViewCommands.h"

#include <QMdiArea>
#include <QScreen>
#include <QMdiSubWindow>

#include <algorithm>
#include <map>

#include "docmanager/DocDisp.h"
#include "document/Dispatcher.h"
#include "document/DocView.h"
#include "document/Document.h"
#include "document/PostActions.h"
#include "document/ShellServices.h"
#include "foundation/Options.h"
#include "foundation/OptionsHolder.h"
#include "platform/Sound.h"
#include "resources/CommandIds.h"
#include "shell/ui/CommandBodies.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ProgramParts.h"
#include "view/Page.h"
#include "view/Pagination.h"

namespace {

// Set while documents are laid out again for hidden or shown white space.
constexpr std::uint16_t ddfRelayingOut = 0x10;

// The view settings of the kind of view the document shows: the preview's or the normal one.
TViewModeSet* ViewRecordOf(const TDoc* doc) {
  // Without an options holder there is no record, so callers must test for nullptr. A null doc
  // counts as the normal view.
  if (!OptionsHolderCreated()) return nullptr;
  TOptionsHolder& holder = OptionsHolder();
  return doc != nullptr && doc->PreviewMode != 0 ? &holder.PreviewViewSet : &holder.NormalViewSet;
}

// What full screen keeps to give back: each document window's place and state, the main
// window's frame, and the side-by-side pair that was ended for it.
struct TFullScreenPlace {
  QRect Normal;
  std::uint8_t State = 0;  // 0 normal, 1 minimised, 2 maximised
};
struct TFullScreenRecord {
  // The documents are not owned and may be closed during full screen; leaving looks each one up
  // through SubWindowOf and skips those without a window.
  std::map<TDoc*, TFullScreenPlace> Windows;
  QRect MainGeometry;
  bool MainMaximised = false;
  // A null PairA means that no side-by-side view was on when full screen began; PairB has a
  // meaning only beside a PairA.
  TDoc* PairA = nullptr;
  TDoc* PairB = nullptr;
};
TFullScreenRecord& FullScreenRecord() {
  static TFullScreenRecord record;
  return record;
}

// Minimised is tested first, so a window with both flags counts as 1.
std::uint8_t StateOf(const QMdiSubWindow& w) { return w.isMinimized() ? 1 : w.isMaximized() ? 2 : 0; }

QRect NormalGeometry(const QMdiSubWindow& w) { return w.normalGeometry().isValid() ? w.normalGeometry() : w.geometry(); }

void ApplyState(QMdiSubWindow& w, std::uint8_t state) {
  if (state == 1)
    w.showMinimized();
  else if (state == 2)
    w.showMaximized();
  else
    w.showNormal();
}

}  // namespace

// form.FullScreen chooses the branch, so the same call enters and leaves. The flag is switched
// before any window is touched, while the record still holds what the entering call saved.
void ToggleFullScreen(TMainForm& form, TCommandManager& manager) {
  platform::PlaySoundEvent(seFullScreen);
  ToolbarManager().ArrangeToolbars();
  TDocDispatcher* d = GetDocDispatcher();
  TFullScreenRecord& record = FullScreenRecord();
  const bool entering = !form.FullScreen;
  form.FullScreen = entering;
  form.MinMaxStale = entering;
  const bool sideBySide = d != nullptr && d->SideBySideActive;
  if (entering) {
    record.PairA = record.PairB = nullptr;
    if (sideBySide) {
      // The pair is copied before the call with two nulls ends it, and the places below are read
      // only after that.
      record.PairA = d->SideBySideA;
      record.PairB = d->SideBySideB;
      d->SetSideBySide(nullptr, nullptr);
    }
    record.Windows.clear();
    for (QMdiSubWindow* w : form.MdiArea()->subWindowList())
      if (TDoc* doc = form.DocOfSubWindow(w)) record.Windows[doc] = TFullScreenPlace{NormalGeometry(*w), StateOf(*w)};
    // State and frame are read before setGeometry and showFullScreen change them.
    record.MainMaximised = form.isMaximized();
    record.MainGeometry = form.normalGeometry().isValid() ? form.normalGeometry() : form.geometry();
    // The screen itself, also where no window manager places full-screen windows.
    const QRect screen = form.screen() != nullptr ? form.screen()->geometry() : QRect();
    if (screen.isValid()) form.setGeometry(screen);
    form.showFullScreen();
    // With a pair no window is maximised, as both are set side by side again further down.
    if (record.PairA == nullptr)
      if (QMdiSubWindow* active = form.MdiArea()->activeSubWindow()) active->showMaximized();
  } else {
    if (record.MainMaximised) {
      form.showMaximized();
    } else {
      form.showNormal();
      if (record.MainGeometry.isValid()) form.setGeometry(record.MainGeometry);
    }
    // The windows that still exist get their places back.
    for (const auto& [doc, placement] : record.Windows) {
      QMdiSubWindow* w = form.SubWindowOf(doc);
      if (w == nullptr) continue;
      // A minimised window (1) is first shown normal and given its rectangle, then minimised by
      // ApplyState, so that restoring it later leads back to the old place. For a maximised one
      // (2) only the state is applied.
      if (placement.State != 2) {
        w->showNormal();
        w->setGeometry(placement.Normal);
      }
      ApplyState(*w, placement.State);
    }
    if (record.PairA == nullptr)
      if (TDoc* active = GetActiveDoc()) active->ActivateWindow();
  }
  // Side by side comes back once the windows are in their new places.
  if (record.PairA != nullptr && d != nullptr && d->IsOpenDoc(record.PairA) && d->IsOpenDoc(record.PairB))
    d->SetSideBySide(record.PairA, record.PairB);
  // Entering keeps the pair because the leaving call needs it once more; leaving forgets it.
  if (!entering) record.PairA = record.PairB = nullptr;
  ToolbarManager().ArrangeToolbars();
  form.activateWindow();
  // The side panel does not stay in full screen unless asked: its pick mode ends.
  const TOptions* o = Options();
  if (entering && form.MouseModeValue == 6 && o != nullptr && (o->View.FS_GUI & 0x10) == 0)
    manager.Execute(cmPointerToolOff);
  form.UpdateUI();
}

// Gives the highest index among the pages that overlap the view. screenTop is written only when a
// page is found, so the caller sets it beforehand. With the view scrolled to 1000 and 600 high, a
// page from 1500 to 2600 is in view and screenTop becomes 500.
std::int32_t LastVisiblePage(const TDoc& doc, std::int32_t viewHeight, std::int32_t& screenTop) {
  const view::TPageList& pages = view::Pages(doc);
  // The sum is taken in 64 bits so that it cannot overflow; a height of zero or less counts as 1.
  const std::int64_t bottom = static_cast<std::int64_t>(doc.ScrollOrigin.Y) + std::max(viewHeight, 1);
  std::int32_t last = -1;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const TPage* page = pages[i].get();
    if (page == nullptr || page->Rect.Height() <= 0) continue;
    // Both comparisons are strict: a page that only touches an edge of the view is not in it.
    if (page->Rect.top < bottom && page->Rect.bottom > doc.ScrollOrigin.Y) {
      last = static_cast<std::int32_t>(i);
      screenTop = page->Rect.top - doc.ScrollOrigin.Y;
    }
  }
  return last;
}

void HideWhiteSpaceKeepingPages() {
  TOptions* o = Options();
  if (o == nullptr) return;
  o->View.HideWhiteSpace = !o->View.HideWhiteSpace;
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (dispatcher == nullptr) return;
  IDocWindowServices& windows = DocWindowServices();
  TDispatcherFlagScope relayingOut(dispatcher->Flags, ddfRelayingOut);
  for (std::int32_t i = dispatcher->DocCount(); i-- > 0;) {
    TDoc& doc = *dispatcher->Doc(i);
    // These three pushes are matched by PopFlags(3) at the end of the loop; the count must change
    // with them.
    doc.PushFlagOn(dsQuietScroll);
    doc.PushFlagOn(dsNoCaretScroll);
    doc.PushFlagOn(dsPaginationFieldsBehind);
    std::int32_t top = 0;
    // Measured before Relayout, while the pages still have their old places. Draft view gives -1
    // and skips the scrolling.
    const std::int32_t page = doc.ViewMode == vmDraft ? -1 : LastVisiblePage(doc, windows.ViewHeight(doc), top);
    windows.Relayout(doc);
    if (page >= 0) {
      view::Paginate(doc, 0, page, view::PageCount(doc));
      windows.ArrangePages(doc);
      // If the page stood 500 below the top of the view and now begins at 900, the view scrolls to
      // 400 and the page is at 500 again. A page that no longer exists leaves the scroll position
      // alone.
      if (const TPage* p = view::PageAt(doc, page)) doc.ScrollTo(TPoint{doc.ScrollOrigin.X, p->Rect.top - top});
    }
    doc.PopFlags(3);
    ReformatServices().Redraw(doc);
  }
}

// A case that breaks ends with the update request; one that returns true is handled without it.
bool RunMoreViewCommand(TCommandId command, TDoc* doc, TCommandManager& manager) {
  TOptions* o = Options();
  TViewModeSet* record = ViewRecordOf(doc);
  switch (command) {
    case cmHorizontalRuler:
      if (o == nullptr) return true;
      o->View.Ruler = !o->View.Ruler;
      // The record takes the new option value instead of being flipped itself, so the two agree
      // even if they differed before.
      if (record != nullptr) record->Ruler = o->View.Ruler;
      RepaintOpenDocuments(true);
      break;
    case cmVerticalRuler:
      if (o == nullptr) return true;
      o->View.VerRuler = !o->View.VerRuler;
      if (record != nullptr) record->VerRuler = o->View.VerRuler;
      RepaintOpenDocuments(true);
      break;
    case cmHorizontalScrollbar:
    case cmVerticalScrollbar:
      if (o == nullptr) return true;
      // Bit 1 is the horizontal bar and bit 2 the vertical one: with both on (3), the horizontal
      // command leaves 2.
      o->View.ScrollBars = static_cast<std::uint8_t>(o->View.ScrollBars ^ (command == cmHorizontalScrollbar ? 1 : 2));
      if (record != nullptr) record->ScrollBars = o->View.ScrollBars;
      RepaintOpenDocuments(true);
      break;
    case cmDocumentBar:
      if (o != nullptr) o->View.DocBar = !o->View.DocBar;
      break;
    case cmDocbarTop:
    case cmDocbarBottom:
    case cmDocbarLeft:
    case cmDocbarRight:
      // The stored side is the distance of the command id from 6120, so renumbering these ids
      // would change what is stored.
      if (o != nullptr) o->View.DocBarAlign = static_cast<std::uint8_t>(command - 6120);
      break;
    case cmDocbarFlatButtons:
      if (o != nullptr) o->View.FlatDocBar = !o->View.FlatDocBar;
      DocBar().Repaint();
      break;
    case cmDocbarFileExtensions:
      if (o != nullptr) o->View.DocBarFileExts = !o->View.DocBarFileExts;
      if (TMainForm* form = GetMainForm()) form->DocBarRebuild = true;
      break;
    case cmStatusBar:
      if (o == nullptr) return true;
      o->View.StatusBar = !o->View.StatusBar;
      if (record != nullptr) record->StatusBar = o->View.StatusBar;
      break;
    case cmTlbarStandard:
    case cmTlbarFormatting:
    case cmTlbarExtended: ToolbarManager().ToggleToolbar(command - cmTlbarStandard); break;
    case cmTlbarLargeButtons: ToolbarManager().ToggleOption(TToolbarOption::LargeButtons); break;
    case cmTlbarDropDownMenus: ToolbarManager().ToggleOption(TToolbarOption::DropDownMenus); break;
    case cmTlbarComboBoxHints: ToolbarManager().ToggleOption(TToolbarOption::ComboBoxHints); break;
    case cmOpenZoomListBox: ToolbarManager().OpenToolbarControl(cmSetZoom); return true;
    case cmZoomPageWidth:
    case cmZoomTextWidth:
    case cmZoomWholePage:
    case cmZoomTwoPages:
    case cmZoom100: {
      TZoomParam zoom;
      zoom.Zoom = 100;
      // The mode follows from the distance to cmZoomPageWidth, so the command ids and the zoom
      // modes must keep the same order.
      zoom.Mode = command == cmZoom100 ? zmNone : static_cast<std::uint8_t>(command - cmZoomPageWidth + zmPageWidth);
      manager.ExecuteWithParam(cmSetZoom, &zoom);
      break;
    }
    case cmFullScreen:
      if (TMainForm* form = GetMainForm()) ToggleFullScreen(*form, manager);
      // ToggleFullScreen updates the form itself, so no further request is made.
      return true;
    default: return false;
  }
  ShellServices().RequestUIUpdate();
  return true;
}
