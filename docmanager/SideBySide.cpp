/*
 * Tiles two document windows and later gives each back what it had, all through one dispatcher
 * method. Two different open documents start the view or arrange it again, and two null pointers
 * end it. What the windows looked like is kept in the dispatcher between those calls, together
 * with the flag that tells a first start from a repeated one.
 */
#include "docmanager/SideBySide.h"

#include <algorithm>

#include "docmanager/DocDisp.h"
#include "docmanager/StartUp.h"
#include "document/Document.h"
#include "foundation/Options.h"

namespace {

TSideBySideSaved Save(ISideBySideHost& host, TDoc& doc) {
  TSideBySideSaved s;
  s.State = host.WindowState(doc);
  s.Normal = host.NormalRect(doc);
  s.Zoom = doc.Zoom;
  s.ZoomMode = doc.ZoomMode;
  s.ViewMode = doc.ViewMode;
  return s;
}

}  // namespace

// Any other pair (one null, the same document twice, a document no longer open) returns without a
// change.
void TDocDispatcher::SetSideBySide(TDoc* a, TDoc* b) {
  ISideBySideHost& host = SideBySideHost();
  const TOptions* o = Options();
  if (a != nullptr && b != nullptr && a != b && IsOpenDoc(a) && IsOpenDoc(b)) {
    // A repeated call must not save again, or the tiled places would replace the original ones.
    const bool first = !SideBySideActive;
    if (first) {
      SideBySideSavedA = Save(host, *a);
      SideBySideSavedB = Save(host, *b);
      // The windows share the maximised state.
      if (SideBySideSavedA.State == 2) SideBySideSavedB.State = 2;
    }
    b->SetViewMode(a->ViewMode);
    SideBySideA = a;
    SideBySideB = b;
    Flags = static_cast<std::uint16_t>(Flags | ddfSideBySide);
    const TRect area = host.DocumentArea();
    // An area of 1004 by 704 gives w 1000 and h 700, so the left window gets 0 to 500 and the
    // right one 500 to 1000.
    const int w = area.Width() - 4, h = area.Height() - 4;
    const bool leftRight = o == nullptr || o->Internal.SideBySide_Orientation;
    const TRect ra = leftRight ? TRect{0, 0, w / 2, h} : TRect{0, 0, w, h / 2};
    const TRect rb = leftRight ? TRect{w / 2, 0, w / 2 + w / 2, h} : TRect{0, h / 2, w, h / 2 + h / 2};
    host.PlaceWindow(*a, ra);
    host.PlaceWindow(*b, rb);
    const std::int32_t zoom = o != nullptr ? std::clamp(o->Internal.SideBySide_Zoom, 10, 500) : 100;
    const std::uint8_t kind =
        o != nullptr ? static_cast<std::uint8_t>(std::clamp<std::int32_t>(o->Internal.SideBySide_ZoomKind, 0, 4)) : 2;
    host.Zoom(*a, zoom, kind);
    host.Zoom(*b, zoom, kind);
    host.BringToFront(*b);
    host.UpdateUI();
    {
      StartUpHost().MuteSounds(true);
      a->ActivateWindow();
      StartUpHost().MuteSounds(false);
    }
    if (first && o != nullptr && o->Internal.SideBySide_SyncScroll) host.ScrollLike(*a, *b);
    SideBySideActive = true;
    host.ShowPalette(true);
    return;
  }
  if (a != nullptr || b != nullptr) return;
  Flags = static_cast<std::uint16_t>(Flags & ~ddfSideBySide);
  // Read before the windows are restored, so the document active at the call is the one activated
  // at the end.
  TDoc* reactivate = GetActiveDoc();
  if (SideBySideActive) {
    for (auto [doc, saved] : {std::pair{SideBySideB, &SideBySideSavedB}, std::pair{SideBySideA, &SideBySideSavedA}}) {
      if (doc == nullptr || !IsOpenDoc(doc)) continue;
      host.RestoreWindow(*doc, saved->State, saved->Normal);
      // The second document took the first one's view: each gets its own back.
      if (doc->ViewMode != saved->ViewMode) doc->SetViewMode(saved->ViewMode);
      host.Zoom(*doc, saved->Zoom, saved->ZoomMode);
    }
    host.UpdateUI();
  }
  if (reactivate != nullptr && IsOpenDoc(reactivate)) reactivate->ActivateWindow();
  SideBySideActive = false;
  SideBySideA = SideBySideB = nullptr;
  host.ShowPalette(false);
}
