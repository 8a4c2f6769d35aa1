/*
 * Carries out what an operation leaves to be done afterwards: repagination, caret, selection,
 * scrolling and repainting. RequestReformatFrom writes the starting point into PendingPostActions
 * and calls MergePostActions; ApplyPostActions later works from PostActions and resets both
 * records. Layout comes first because the caret's line, visibility and page rectangles depend on
 * it, and painting comes last. Page layout and drawing go through the reformat services, field
 * work through the operation services.
 */
#include "document/PostActions.h"

#include <algorithm>
#include <vector>

#include "document/DocView.h"
#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "document/LayoutServices.h"
#include "document/OperationBodies.h"
#include "document/ShellServices.h"
#include "document/SubOperation.h"
#include "foundation/Content.h"

namespace {

bool Different(const TRect& a, const TRect& b) {
  return a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom;
}

// Drops the queued repaint lines at or after a paragraph.
void DropRepaintLinesFrom(TDoc& doc, std::int32_t par) {
  TMemory& lines = doc.RepaintLines;
  std::int32_t out = 0;
  // An entry is 8 bytes, the paragraph first and then the line. Survivors slide forward in place:
  // for paragraphs 3, 7, 4 and par 5, the entry for 4 moves to byte 8 and the size becomes 16.
  for (std::int32_t at = 0; at + 8 <= lines.Size(); at += 8) {
    if (ReadTagValue(lines.Data() + at) >= par) continue;
    if (out != at) std::copy(lines.Data() + at, lines.Data() + at + 8, lines.Data() + out);
    out += 8;
  }
  lines.SetSize(out);
}

// A selection's ends clamped to the paragraphs, ordered, a start at a paragraph's end moved to
// the next paragraph and an end at offset 0 to the previous paragraph's end.
void NormalizeRestoredSelection(TDoc& doc, TCompoundFragment& selection) {
  // A bare caret is left as it is, and Anchor is not touched either.
  if (selection.IsCaretOnly()) return;
  const std::int32_t lastPar = doc.ParCount() - 1;
  for (std::int32_t i = selection.Count() - 1; i >= 0; --i) {
    TDocRange& r = *selection.GetRange(i);
    for (TDocPosition* p : {&r.Start, &r.End}) {
      // The stored positions may name paragraphs or offsets that no longer exist. The inner max
      // keeps the upper bound at 0 when there are no paragraphs.
      p->Par = std::clamp(p->Par, 0, std::max(lastPar, 0));
      const TPar* par = doc.Par(p->Par);
      p->Offset = std::clamp(p->Offset, 0, par != nullptr ? par->CharCount() : 0);
    }
    if (PositionBefore(r.End, r.Start)) std::swap(r.Start, r.End);
    if (!IsRangeEmpty(r)) {
      const TPar* start = doc.Par(r.Start.Par);
      // If paragraph 2 has 10 characters, a selection from (2,10) to (4,0) becomes all of
      // paragraph 3. From (2,10) to (3,0) it collapses to an empty range at (3,0), because the end
      // may not move before the start.
      if (start != nullptr && r.Start.Offset >= start->CharCount() && r.Start.Par < lastPar &&
          r.Start.Par < r.End.Par) {
        ++r.Start.Par;
        r.Start.Offset = 0;
      }
      if (r.End.Offset == 0 && r.End.Par > r.Start.Par) {
        --r.End.Par;
        const TPar* end = doc.Par(r.End.Par);
        r.End.Offset = end != nullptr ? end->CharCount() : 0;
      }
    }
  }
  // Going backwards keeps the remaining indexes valid while ranges are deleted. One range is kept
  // even if empty, so First below has something to return.
  for (std::int32_t i = selection.Count() - 1; i >= 0 && selection.Count() > 1; --i)
    if (IsRangeEmpty(*selection.GetRange(i))) selection.DeleteRange(i);
  doc.Anchor = selection.First().Start;
}

}  // namespace

std::int32_t IReformatServices::PageCount(TDoc& doc) { return LayoutServices().PageCount(doc); }

TRect IReformatServices::PageRect(TDoc& doc, std::int32_t page) { return DocWindowServices().GetPageRect(doc, page); }

void IReformatServices::HideSystemCaret(TDoc& doc) { DocWindowServices().HideSystemCaret(doc); }

void IReformatServices::Redraw(TDoc& doc) { DocWindowServices().Redraw(doc); }

// ---------------------------------------------------------------------------------------------
// Caret and selection

void PlaceCaretAfterOperation(TDoc& doc, const TDocPosition& position, std::uint8_t flags) {
  doc.PlaceCaret(position, flags);
}

void SetSelectionAfterOperation(TDoc& doc, const TCompoundFragment& selection) {
  doc.Selection.Assign(selection);
  NormalizeRestoredSelection(doc, doc.Selection);
}

void GetCaretStoryRangeForOperation(TDoc& doc, TDocRange& out) { doc.GetCaretStoryRange(out); }

// ---------------------------------------------------------------------------------------------
// Requesting and applying

void TDoc::RequestReformatFrom(std::int32_t parIndex) {
  // The starting paragraph is moved back in two steps before it is recorded. A note's text is
  // replaced by the paragraph of its reference, if that can be found. Then the start moves over
  // preceding paragraphs with KeepNext: if 5 and 6 have it and 4 does not, a request for 7 starts
  // at 5.
  TPostActions& p = PendingPostActions;
  std::int32_t par = std::clamp(parIndex, 0, std::max(ParCount() - 1, 0));
  if (StoryOf(par) == stFootnotes) {
    TDocPosition at;
    MakePosition(par, 0, at);
    if (TField* note = OperationServices().FindFieldAt(*this, at, nullptr, 255, fkNoteText)) {
      TDocRange range;
      if (TField* reference = OperationServices().NoteReferenceOf(*this, note);
          reference != nullptr && OperationServices().GetFieldRange(*this, reference, range))
        par = range.Start.Par;
    }
  }
  while (par > 0 && Par(par - 1) != nullptr && Par(par - 1)->Format.KeepNext != 0) --par;
  if (StoryOf(par) == stHeadersFooters) {
    // A header or footer has no single page to start from. ApplyPostActions takes the unset page
    // as a reason to paginate from page 0 and redraw everything.
    p.ReformatFromPar = par;
    p.ReformatFromPage = NotSet;
  } else if (const TPar* target = Par(par); target != nullptr && target->IsLaidOutOnPages()) {
    p.ReformatFromPar = par;
    p.ReformatFromPage = ReformatServices().PageOfParagraph(*this, par);
  } else {
    // Not laid out yet: background pagination reaches it.
    p.ReformatFromPar = NotSet;
    p.ReformatFromPage = NotSet;
  }
  MergePostActions();
}

// PostActions must already hold the wanted caret and selection, as both are read whether or not a
// reformat was asked for. ReformatAll changes its role on the way: at first it can request
// pagination, later steps set it to force a full redraw instead of a partial one.
void TDoc::ApplyPostActions() {
  IReformatServices& layout = ReformatServices();
  TPostActions& a = PostActions;
  // Remembering the depth lets the end of the method pop exactly what was pushed since, restoring
  // the display flag before the caret is placed.
  const std::int32_t depth = FlagStackDepth();

  SetFlag(dsApplyingPostActions, true);
  SetFlag(dsRequestedRelayout, true);
  SetFlag(dsPagesChangedSinceComplete, true);
  PushFlagOff(dsDisplayEnabled);
  PushFlagOn(dsQuietScroll);
  PushFlagOn(dsKeepCaretShape);

  // The view as it was.
  const TScrollOrigin origin = ScrollOrigin;
  // This snapshot must precede pagination, since the repaint step compares it with the new layout.
  // Rectangles are indexed from the first visible page, so with pages 3 to 5 visible, page 4 is at
  // index 1.
  const std::int32_t firstVisible = layout.FirstVisiblePage(*this);
  const std::int32_t lastVisible = std::min(layout.LastVisiblePage(*this), layout.PageCount(*this) - 1);
  std::vector<TRect> pageRects;
  for (std::int32_t page = firstVisible; page <= lastVisible; ++page) pageRects.push_back(layout.PageRect(*this, page));
  const TRect extent = DocExtent;

  // Repaginate from the first changed paragraph.
  {
    // Pagination runs with the requested caret paragraph and offset in place. The old caret is
    // then put back because the next step may decide to keep it.
    const TDocPosition caret = Caret;
    Caret.Par = a.Caret.Par;
    Caret.Offset = a.Caret.Offset;
    if (a.ReformatFromPar != NotSet) {
      if (StoryOf(a.ReformatFromPar) == stMain) {
        // Such a section is laid out again from its first paragraph. The changed value also
        // governs which queued lines are dropped and where partial drawing begins.
        if (TSection* section = SectionOf(a.ReformatFromPar);
            section != nullptr && section->Format.ColumnCount > 1 &&
            (section->Format.BreakKind == sbContinuous || section->Format.LineBetweenColumns != 0))
          a.ReformatFromPar = section->FirstPar;
      }
      std::int32_t page;
      if (a.ReformatFromPage == NotSet) {
        page = 0;
        a.ReformatAll = 1;
      } else {
        // Starting one page early lets text flow back onto the preceding page: a change on page 4
        // paginates from 3, one on page 0 from 0.
        page = a.ReformatFromPage == 0 ? 0 : a.ReformatFromPage - 1;
      }
      layout.Paginate(*this, page, page, page);
      // Queued lines from here on carry line numbers of the old layout, and the page drawing below
      // covers their paragraphs.
      DropRepaintLinesFrom(*this, a.ReformatFromPar);
    } else if (a.ReformatAll != 0) {
      layout.Paginate(*this, 0, lastVisible, 0);
    }
    Caret = caret;
  }

  // The caret.
  const bool caretInHeaders = StoryOf(a.Caret.Par) == stHeadersFooters;
  // A requested caret inside a header or footer is ignored when none is being edited: the current
  // caret and selection stay. In the opposite case the caret leaves for the body, so editing ends
  // and the selection is cleared. EditedHeaderFooter is still set while its lines are removed.
  if (EditedHeaderFooter == nullptr && caretInHeaders) {
    a.Selection.Assign(Selection);
    a.ReformatAll = 1;
  } else if (EditedHeaderFooter != nullptr && !caretInHeaders) {
    Caret.Par = a.Caret.Par;
    Caret.Offset = a.Caret.Offset;
    a.Selection.Clear();
    layout.RemoveEditedHeaderFooterLines(*this, EditedPage);
    EditedHeaderFooter = nullptr;
    OperationServices().RestartBackgroundSpellcheck(*this);
  } else {
    Caret = a.Caret;
  }

  // Scrolling.
  bool scroll = false;
  {
    TFlagScope keepArea(*this, dsKeepClientArea, true);
    const bool selectionInHeaders = StoryOf(a.Selection.First().Start.Par) == stHeadersFooters;
    if (!Flag(dsNoCaretScroll) && !selectionInHeaders) {
      // A selection already in view does not scroll. One out of view normally pulls the caret to
      // its start, so that scrolling shows its beginning rather than its end.
      scroll = true;
      if (!a.Selection.IsCaretOnly()) {
        TDocRange bounds;
        a.Selection.GetBounds(bounds);
        if (layout.IsRangeVisible(*this, bounds)) {
          scroll = false;
        } else if (!Flag(dsCaretOnMovedSelection)) {
          Caret.Par = a.Selection.First().Start.Par;
          Caret.Offset = a.Selection.First().Start.Offset;
          Caret.Line = LastLineHint;
        }
      }
    }
    SetFlag(dsRequestedRelayout, false);

    // Pagination can change which header or footer belongs to the edited page, so page, field and
    // caret are settled again here before the caret is located.
    if (EditedHeaderFooter != nullptr && (a.ReformatAll != 0 || a.ReformatFromPar != NotSet)) {
      TField* container = EditedHeaderFooter;
      const std::int32_t page = EditedPage;
      const std::int32_t count = layout.PageCount(*this);
      layout.Paginate(*this, count, std::max({count, a.ReformatFromPage == NotSet ? 0 : a.ReformatFromPage, EditedPage}), count);
      // The document may have become shorter: edited page 6 of a document now 5 pages long becomes
      // 4.
      EditedPage = std::clamp(EditedPage, 0, std::max(layout.PageCount(*this) - 1, 0));
      if (a.ReformatAll != 0 && a.ReformatFromPage != NotSet) EditedPage = a.ReformatFromPage;
      if (TField* onPage = OperationServices().HeaderFooterOnPage(*this, EditedPage)) EditedHeaderFooter = onPage;
      {
        SetFlag(dsUpdatingPageFields, true);
        TFlagScope fields(*this, dsRefreshingHeaderFooter, true);
        // Page indexes start at 0 but the number shown in fields starts at 1, so index 4 gives 5.
        PageFieldNumber = EditedPage + 1;
        PageFieldSection = layout.SectionOfPage(*this, EditedPage);
        BeginOperation(nullptr);
        // The field update runs as a nested operation, with its own post actions bracketed so that
        // they do not mix with the record still being applied here.
        PushPostActions();
        OperationServices().UpdateHeaderFooterFields(*this);
        PopPostActions();
        EndOperation();
        PageFieldSection = nullptr;
      }
      TDocRange range;
      const bool caretInside = OperationServices().GetFieldRange(*this, EditedHeaderFooter, range) &&
                               !PositionBefore(Caret, range.Start) && PositionBefore(Caret, range.End);
      // The caret keeps its place only if field and page are unchanged and it still lies inside
      // the field. Otherwise it goes to the field's start.
      if ((EditedHeaderFooter != container || EditedPage != page || !caretInside) &&
          OperationServices().GetFieldRange(*this, EditedHeaderFooter, range))
        Caret = range.Start;
      SetFlag(dsUpdatingPageFields, false);
      layout.LayOutHeaderFooter(*this, EditedPage, EditedHeaderFooter);
      OperationServices().RestartBackgroundSpellcheck(*this);
      a.ReformatAll = 1;
    }
    // The caret's page and line are stale after pagination and must be found again before its
    // shape, position or scrolling is worked out.
    layout.LocatePosition(*this, Caret, false);
  }

  // The selection.
  TDocRange oldBounds;
  // The old bounds have to be taken before the selection is replaced, because the repaint needs
  // them to remove the former highlight.
  Selection.GetBounds(oldBounds);
  SetSelectionAfterOperation(*this, a.Selection);
  UpdateSelectionFormat();

  // Caret shape and scrolling.
  layout.HideSystemCaret(*this);
  layout.UpdateCaretShape(*this);
  layout.UpdateCaretPosition(*this);
  // This flag works once and takes precedence, scrolling even where the checks above decided
  // against it.
  if (Flag(dsScrollAfterMove)) {
    SetFlag(dsScrollAfterMove, false);
    layout.ScrollCaretIntoView(*this, 4);
  } else if (scroll) {
    layout.ScrollCaretIntoView(*this, Flag(dsSingleTypingStep) ? 3 : 0);
  }
  // After any scrolling the pixels on screen no longer line up with the layout, so partial drawing
  // is ruled out.
  if (ScrollOrigin.X != origin.X || ScrollOrigin.Y != origin.Y) a.ReformatAll = 1;

  // Repaint.
  if (!Flag(dsPaintingOff)) {
    if (a.ReformatAll != 0) {
      layout.Redraw(*this);
    } else {
      for (std::int32_t at = 0; at + 8 <= RepaintLines.Size(); at += 8)
        layout.DrawLine(*this, ReadTagValue(RepaintLines.Data() + at), ReadTagValue(RepaintLines.Data() + at + 4));
      TDocRange bounds;
      Selection.GetBounds(bounds);
      // Without a reformat only highlighting can differ beyond the queued lines, so the new and,
      // if different, the old selection are repainted.
      if (a.ReformatFromPar == NotSet) {
        layout.RepaintRange(*this, bounds);
        if (!RangesEqual(bounds, oldBounds)) layout.RepaintRange(*this, oldBounds);
      }
      if (a.ReformatFromPar != NotSet) {
        const std::int32_t count = layout.PageCount(*this);
        // Unfinished pagination may have stopped too soon for a fair comparison. With page 5 last
        // visible and 6 pages laid out, it continues to page index 6.
        if (count <= lastVisible + 1 && !Flag(dsPagesComplete)) {
          TFlagScope keepArea(*this, dsKeepClientArea, true);
          layout.Paginate(*this, count, lastVisible + 1, count);
        }
        const std::int32_t nowFirst = layout.FirstVisiblePage(*this);
        const std::int32_t nowLast = std::min(layout.LastVisiblePage(*this), layout.PageCount(*this) - 1);
        // Partial drawing is valid only if the extent, the visible pages and their rectangles are
        // all unchanged. The rectangles are compared only once the page numbers match, so the old
        // indexes fit the pages asked for.
        bool changed = Different(extent, DocExtent) || nowFirst != firstVisible || nowLast != lastVisible;
        for (std::int32_t page = firstVisible; page <= lastVisible && !changed; ++page)
          changed = Different(pageRects[static_cast<std::size_t>(page - firstVisible)], layout.PageRect(*this, page));
        if (changed) {
          layout.Redraw(*this);
        } else {
          // Only the old highlight before the reformatted text needs separate treatment, as the
          // rest is redrawn with its pages. For a selection from paragraph 2 to 6 and a reformat
          // from 5, the repaint ends at the end of paragraph 4.
          if (!IsRangeEmpty(oldBounds) && oldBounds.Start.Par < a.ReformatFromPar) {
            TDocRange before = oldBounds;
            if (before.End.Par >= a.ReformatFromPar) {
              before.End.Par = a.ReformatFromPar - 1;
              const TPar* prev = Par(before.End.Par);
              before.End.Offset = prev != nullptr ? prev->CharCount() : 0;
            }
            layout.RepaintSelectionChange(*this, before);
          }
          // The paragraph may have moved back: if page 4 was recorded but it now stands on page 3,
          // drawing starts at 3.
          std::int32_t firstPage = a.ReformatFromPage == NotSet ? nowFirst : a.ReformatFromPage;
          if (StoryOf(a.ReformatFromPar) == stMain) {
            const std::int32_t page = layout.PageOfParagraph(*this, a.ReformatFromPar);
            if (page != NotSet && page < firstPage) firstPage = page;
          }
          // The first affected page is drawn from the changed paragraph on; later pages get no
          // starting paragraph.
          for (std::int32_t page = std::max(firstPage, nowFirst); page <= nowLast; ++page)
            layout.DrawPage(*this, page, page == firstPage ? a.ReformatFromPar : NotSet);
          if (Flag(dsDisplayEnabled)) layout.RequestCaretShow(*this);
        }
      }
    }
  }

  PopFlags(FlagStackDepth() - depth);
  // Placing the caret must not scroll a view that was deliberately left where it was, so caret
  // scrolling is suppressed for this one call.
  if (!scroll) PushFlagOn(dsNoCaretScroll);
  PlaceCaretAfterOperation(*this, Caret, 0);
  if (!scroll) PopFlag();

  SetFlag(dsKeepSelCharFormat, false);
  SetFlag(dsApplyingPostActions, false);
  // A search that is selecting its match keeps its own state; any other operation ends it.
  if (!Flag(dsFindSelecting)) {
    FindInSelection = 0;
    SelectionIsMatch = 0;
    OverusedWordMark = 0;
  }
  ShellServices().RequestUIUpdate();
  RepaintLines.Clear();
  OperationServices().RestoreCursorLater();
  // The reference a points at this record, so the reset must follow its last use. Clearing both
  // records keeps these requests from being applied again by the next operation.
  PostActions.Reset();
  PendingPostActions.Reset();
  if (!Flag(dsPanelNavigation)) {
    PanelBookmark = nullptr;
    PanelList = nullptr;
    PanelStyle = nullptr;
    PanelSection = nullptr;
  }
  // The lines and pages drawn above show at once (an operation, which holds painting, shows
  // them when it ends).
  DocWindowServices().UpdateWindow(*this);
}
