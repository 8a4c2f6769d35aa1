/*
 * Painting walks the visible pages from the first, runs pagination whenever it reaches a page that
 * does not exist yet, and draws each page with its frame and shadow. What the pages occupy is
 * gathered in a region, and the background is filled last into the rest. Colours and options come
 * from global state, so the painted document's are selected at the start and the active document's
 * put back at the end. Relayout takes the opposite path: it discards lines and pages, and locating
 * the caret starts from the emptied state.
 */
#include "view/PaintDocument.h"

#include <algorithm>

#include "document/CharFormatAt.h"
#include "document/DocManagerServices.h"
#include "document/DocView.h"
#include "document/Document.h"
#include "document/FormatSubOperations.h"
#include "document/PostActions.h"
#include "document/ShellServices.h"
#include "foundation/Colors.h"
#include "foundation/Options.h"
#include "view/Page.h"
#include "view/Paint.h"
#include "view/PaintArrangement.h"
#include "view/PaintPage.h"
#include "view/Pagination.h"

namespace view {

namespace {

using platform::TRegion;
using platform::TRegionOp;

// Edges are half-open: rectangles that merely touch do not meet.
bool Meet(const TRect& a, const TRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TRect Widened(const TRect& r, int by) { return TRect{r.left - by, r.top - by, r.right + by, r.bottom + by}; }

// The page rectangles are arranged for a view of this size.
void Arrange(TDoc& doc, TPageArrangement& arrangement, const TRect& viewRect) {
  arrangement.Arrange(doc, viewRect.Width(), viewRect.Height());
}

// The answer may lie beyond the built pages, which is what makes the paint loop build more of
// them.
std::int32_t LastToPaint(TDoc& doc, const TPageArrangement& arrangement, std::int32_t first) {
  return doc.Flag(dsPaintFirstPageOnly) ? first : arrangement.GetLastVisiblePage(doc);
}

// The active document's colour scheme and view options are current again.
void SelectActiveDocument(IDocManagerServices& manager) {
  // The colour scheme is selected even when there is no active document; the view options need one
  // that belongs to the dispatcher.
  TDoc* active = manager.GetActiveDoc();
  manager.SelectColorScheme(active);
  if (active != nullptr && manager.IsDispatcherDoc(active)) manager.ApplyViewOptions(active);
}

}  // namespace

bool PaintDocument(TDoc& doc, TPageArrangement& arrangement, platform::TCanvas& dc, const TRect& viewRect,
                   const TRect& paintRegion) {
  IDocManagerServices& manager = DocManagerServices();
  // Leaves before any global state or document flag has been changed, so nothing needs putting
  // back.
  if (manager.PaintingSuspended()) return false;
  manager.SelectColorScheme(&doc);
  if (manager.IsDispatcherDoc(&doc)) manager.ApplyViewOptions(&doc);
  const std::int32_t pagesBefore = PageCount(doc);
  // Display stays disabled while pages are built and drawn. The PopFlag after the loop must match
  // this push, so no return may be added between them.
  doc.PushFlagOff(dsDisplayEnabled);

  const bool draft = doc.ViewMode == vmDraft;
  const bool clipPreview = manager.PaintingClipPreview();
  const TOptions* options = Options();
  const bool shadow = !draft && doc.PreviewMode == 0 && !(options != nullptr && options->View.HideWhiteSpace);
  const int depth = dc.Save();
  dc.IntersectClipRect(paintRegion);
  TRegion covered;  // pages, frames and shadows: what the background leaves out

  Arrange(doc, arrangement, viewRect);
  const std::int32_t first = std::max(0, arrangement.GetFirstVisiblePage(doc));
  std::int32_t last = LastToPaint(doc, arrangement, first);
  for (std::int32_t i = first; i <= last; ++i) {
    TPage* page = PageAt(doc, i);
    if (page == nullptr) {
      // Pages are built up to the last visible one, each run as far as it must go.
      if (IsPaginationComplete(doc)) break;
      const std::int32_t count = PageCount(doc);
      // Continues at the first missing page and aims for the last visible one. New pages have no
      // rectangle until the arrangement is redone, and their real heights can change which page is
      // the last visible one. If the run yields no page at this index the loop ends instead of
      // trying again.
      Paginate(doc, count, last, count);
      Arrange(doc, arrangement, viewRect);
      last = LastToPaint(doc, arrangement, first);
      page = PageAt(doc, i);
      if (page == nullptr) break;
    }
    // Taken afresh for each page, because arranging after a pagination run can move the scroll
    // position.
    const int dx = viewRect.left - doc.ScrollOrigin.X;
    const int dy = viewRect.top - doc.ScrollOrigin.Y;
    const TRect r{page->Rect.left + dx, page->Rect.top + dy, page->Rect.right + dx, page->Rect.bottom + dy};
    // Recorded even for pages outside paintRegion. The extra pixel is the frame, which draft view
    // does not have.
    covered = TRegion::Combine(covered, TRegion(draft ? r : Widened(r, 1)), TRegionOp::Or);
    if (Meet(r, paintRegion)) DrawPage(*page, dc, r.left, NotSet, r.top, &paintRegion);
    if (draft) continue;
    // In clip preview the frame takes the page background's colour and so does not stand out.
    const TColorRef frame = PaletteColor(clipPreview ? csPageBackground : csPageBorderAndShadow);
    dc.FrameRect(Widened(r, 1), platform::TBrush::SolidColor(frame));
    if (!shadow) continue;
    // For a page at (0, 0, 100, 200) the strips are (4, 200, 104, 204) and (100, 4, 104, 200):
    // both start 4 pixels in, and the lower one includes the corner.
    for (const TRect& strip : {TRect{r.left + 4, r.bottom, r.right + 4, r.bottom + 4},
                               TRect{r.right, r.top + 4, r.right + 4, r.bottom}}) {
      if (!Meet(strip, paintRegion)) continue;
      dc.FillSolidRect(strip, frame);
      covered = TRegion::Combine(covered, TRegion(strip), TRegionOp::Or);
    }
  }

  // Must follow the page loop, since only then is the covered region whole; filling earlier areas
  // again would paint over the pages.
  TRegion background = TRegion::Combine(TRegion(viewRect), covered, TRegionOp::Diff);
  background = TRegion::Combine(background, TRegion(paintRegion), TRegionOp::And);
  const int slot = draft || clipPreview ? csPageBackground : csInterpageSpace;
  dc.FillRgn(background, platform::TBrush::SolidColor(PaletteColor(slot)));
  dc.Restore(depth);
  doc.PopFlag();

  SelectActiveDocument(manager);
  const bool pagesChanged = PageCount(doc) != pagesBefore;
  // The flag is tested after PopFlag, when it has its outer value again; inside the push it would
  // read as off.
  if (pagesChanged && doc.Flag(dsDisplayEnabled)) ShellServices().UpdateUI();
  doc.SetFlag(dsLinesRepainted, true);
  return pagesChanged;
}

void Relayout(TDoc& doc) {
  // The edited lines are removed while their page still exists. A caret left in a header or footer
  // moves to the start of the main story, since editing there has ended.
  if (doc.EditedHeaderFooter != nullptr) {
    ReformatServices().RemoveEditedHeaderFooterLines(doc, doc.EditedPage);
    doc.EditedHeaderFooter = nullptr;
    if (doc.StoryOf(doc.Caret.Par) == stHeadersFooters) MakePosition(doc.StoryStart(stMain), 0, doc.Caret);
  }
  ::InvalidateAllParagraphs(doc);
  doc.SetFlag(dsPagesChangedSinceComplete, true);
  ResetPages(doc);
  // Lines and pages are gone by now, so the caret is located anew before it is placed.
  TDocPosition caret = doc.Caret;
  LocatePosition(doc, caret, false);
  doc.Caret = caret;
  {
    // Placing the caret may scroll; the quiet flag covers just that call, and the redraw follows
    // with normal scrolling restored.
    TFlagScope quiet(doc, dsQuietScroll, true);
    doc.PlaceCaret(doc.Caret, 0);
  }
  DocWindowServices().Redraw(doc);
}

}  // namespace view
