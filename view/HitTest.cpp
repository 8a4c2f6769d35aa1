// Hit testing of a window point: the page search with its gap strip and on-demand
// pagination, the header and footer zones, the line search over the page's lines (nearest
// column, the drag kept in the anchor's story, the note separator), the placement between
// character edges, URLs, objects with their handles, fields, and the Click&Type plan.
#include "view/HitTest.h"

#include <algorithm>
#include <cstdlib>

#include "document/Fields.h"
#include "document/Paragraph.h"
#include "document/Pictures.h"
#include "document/Section.h"
#include "foundation/Content.h"
#include "foundation/Options.h"
#include "view/ClickAndType.h"
#include "view/Line.h"
#include "view/Measuring.h"
#include "view/Page.h"
#include "view/Pagination.h"

namespace view {

namespace {

std::int32_t C32(std::int64_t v) { return Clamp32(v); }

bool IsHeaderFooterLine(const TDoc& doc, const TLine* line) {
  return line != nullptr && line->Par != nullptr && doc.StoryOf(line->Par->Index()) == stHeadersFooters;
}

int StoryOfLine(const TDoc& doc, const TLine* line) { return line != nullptr ? doc.StoryOf(line->Par->Index()) : -1; }

// The slot of a line in the page's list, -1 when it is not there.
std::int32_t SlotOf(const TPage& page, const TLine* line) {
  const std::int32_t n = static_cast<std::int32_t>(page.Lines.size());
  // PageSlot is used when the list confirms it; a stale or out-of-range value costs a scan of the
  // list instead of yielding a wrong slot.
  if (line != nullptr && line->PageSlot >= 0 && line->PageSlot < n && page.Lines[static_cast<std::size_t>(line->PageSlot)] == line)
    return line->PageSlot;
  for (std::int32_t i = 0; i < n; ++i)
    if (page.Lines[static_cast<std::size_t>(i)] == line) return i;
  return -1;
}

// Distance of x (from the left margin, zoomed) to a column of the line's section.
std::int64_t ColumnDistance(TDoc& doc, const TLine& line, std::int64_t x) {
  // A negative Column, like a column number the section does not have, gives distance 0, so no
  // other line can come strictly nearer.
  if (line.Column < 0) return 0;
  TSection* section = doc.SectionOf(line.Par->Index());
  if (section == nullptr || line.Column >= std::clamp(section->Format.ColumnCount, 1, MaxColumns)) return 0;
  TColumnExtent e;
  section->GetColumnExtent(line.Column, e);
  const std::int64_t left = doc.TwipsToPixelsX(e.X);
  // The right edge is converted from the sum in twips, so it is rounded once. With edges at 100
  // and 300, x = 80 gives 20, x = 340 gives 40, and anything between the edges gives 0.
  const std::int64_t right = doc.TwipsToPixelsX(C32(static_cast<std::int64_t>(e.X) + e.Width));
  if (x < left) return left - x;
  if (x > right) return x - right;
  return 0;
}

// The note separator band of the first line of a page's notes (zoomed pixels from the line's
// top): the band starts at the line's top, the separator rule lies Gap below it (under the
// space that pushes the notes down, where the painter draws it) and the band goes on for
// Height down to the end of the line's gaps.
struct TSeparatorBand {
  std::int32_t Offset = 0;
  std::int32_t Gap = 0;
  std::int32_t Height = 0;
};
bool SeparatorBandOf(const TDoc& doc, const TLine& line, TSeparatorBand& band) {
  if (line.TopGap <= 0) return false;
  const std::int64_t overlap = line.NoteGap > 0 ? line.SpacingOverlap : 0;
  // Without zoom, TopGap 30 and NoteGap 0 put the rule at 21 and leave a Height of 9. With NoteGap
  // 12 and an overlap of 4 the rule lies at 37 and the Height is 42 - 37 = 5.
  const std::int32_t rule = doc.ScaleByZoom(C32(static_cast<std::int64_t>(line.TopGap) + line.NoteGap - 9 + overlap));
  band.Offset = 0;
  band.Gap = std::max(0, rule);
  band.Height = std::max(1, doc.ScaleByZoom(C32(static_cast<std::int64_t>(line.TopGap) + line.NoteGap)) - rule);
  return true;
}

bool IsObjectChar(const TLine& line, std::int32_t i) {
  const std::uint8_t c = line.CharAt(i);
  return c == pcPicture || c == pcObject;
}

// The width of the list label shown in front of the line (zoomed), 0 when none.
std::int32_t LabelWidth(const TDoc& doc, const TLine& line) {
  // The result is -1 when the line shows no label and 0 or more when it has one, even an empty
  // one. HitTest chooses its left-hand tolerance by that sign. Lines after the paragraph's first
  // take this path too.
  if (line.Index != 0 || line.Par->LabelOwner != nullptr) return -1;
  const TPar* label = line.Par->ListLabel.get();
  if (label == nullptr || label == line.Par || label->LineCount() == 0) return -1;
  const TLine* last = LayoutLine(label->Line(label->LineCount() - 1));
  if (last == nullptr) return -1;
  // Both edges are scaled before subtracting, so the width agrees with edges that were zoomed one
  // by one.
  return std::max(0, doc.ScaleByZoom(last->GetCharX(last->CharCount)) - doc.ScaleByZoom(last->GetCharX(0)));
}

void FindObjectHandle(const TDocHitInfo& hit, std::int64_t px, std::int64_t py, std::uint8_t& handle) {
  const TRect& r = hit.ObjectRect;
  const std::int64_t cx = (static_cast<std::int64_t>(r.right) - r.left) / 2 + r.left;
  const std::int64_t cy = (static_cast<std::int64_t>(r.bottom) - r.top) / 2 + r.top;
  // Eight 12 by 12 boxes, numbered from 1: 1 to 3 along the top from left to right, 4 and 5 at the
  // left and right middle, 6 to 8 along the bottom. The two arrays must keep the same order,
  // because the index becomes the handle number.
  const std::int64_t xs[8] = {r.left - 6LL, cx - 9, r.right - 12LL, r.left - 6LL, r.right - 12LL, r.left - 6LL, cx - 9, r.right - 12LL};
  const std::int64_t ys[8] = {r.top - 6LL, r.top - 6LL, r.top - 6LL, cy - 9, cy - 9, r.bottom - 6LL, r.bottom - 6LL, r.bottom - 6LL};
  std::int64_t best = -1;
  handle = 0;
  for (int i = 0; i < 8; ++i) {
    if (px < xs[i] || px >= xs[i] + 12 || py < ys[i] || py >= ys[i] + 12) continue;
    const std::int64_t d = std::llabs(px - (xs[i] + 6)) + std::llabs(py - (ys[i] + 6));
    // On a small object the boxes overlap, and the one whose centre is nearest by horizontal plus
    // vertical distance wins. An equal distance goes to the higher number.
    if (best < 0 || d <= best) {
      best = d;
      handle = static_cast<std::uint8_t>(i + 1);
    }
  }
}

// The fields of step 13: the innermost field of each kind holding the character.
void CollectHitFields(TDoc& doc, const TDocHitInfo& hit, const TLine& line, std::int64_t x, THitLists* lists,
                      TDocHitInfo& out) {
  // HitTest passes one record as both hit and out. That works because the positions read here are
  // not among the two members written, NoteRef and NoteMark; a new output must keep to this.
  if (doc.Fields.empty()) return;
  const TDocPosition& at = hit.CharPos;
  const std::int64_t charLeft = ZoomedCharEdge(doc, line, at.Offset - line.FirstChar);
  auto counts = [&](TField* f) {
    if (f == nullptr) return false;
    TDocRange r;
    doc.GetFieldRange(*f, r);
    // A field starting at the character itself counts once the point is past its left edge.
    if (SamePosition(r.Start, at)) return charLeft < x;
    return true;
  };
  // Returns the field found at the character, or null when counts rejects it because the point has
  // not passed the left edge of a field starting there.
  auto find = [&](std::uint8_t type, std::uint8_t kind, const TFieldTypeSet& excluded) {
    TField* f = doc.FindFieldAt(at, nullptr, excluded, type, kind);
    return counts(f) ? f : nullptr;
  };
  // Each list receives at most one field per hit. Links and tables of contents are excluded from
  // the first search so that they land in their own lists, while a field enclosing them can still
  // be found.
  if (lists != nullptr) {
    if (TField* f = find(ftAny, fkField, TFieldTypeSet{ftToc, ftHyperlink})) lists->Fields.push_back(f);
    if (TField* f = find(ftHyperlink, fkField, TFieldTypeSet{})) lists->Hyperlinks.push_back(f);
    if (TField* f = find(ftToc, fkField, TFieldTypeSet{})) lists->TocFields.push_back(f);
    if (TField* f = find(ftAny, fkNoteReference, TFieldTypeSet{})) lists->NoteRefs.push_back(f);
    if (TField* f = find(ftAny, fkNoteText, TFieldTypeSet{})) lists->NoteTexts.push_back(f);
  }
  // The note reference is sought at the character left of the nearest boundary, so pointing just
  // behind a reference mark still finds it. SpaceBeforeBoundary is no real offset and must be
  // replaced before the lookup.
  TDocPosition refAt = hit.PrevCharPos;
  if (refAt.Offset == SpaceBeforeBoundary) refAt = hit.CharPos;
  out.NoteRef = doc.FindFieldAt(refAt, nullptr, TFieldTypeSet{}, ftAny, fkNoteReference);
  const int story = doc.StoryOf(refAt.Par);
  // Number marks are looked up just in the note stories; elsewhere NoteMark stays null.
  if (story == stFootnotes || story == stEndnotes)
    out.NoteMark = doc.FindFieldAt(refAt, nullptr, TFieldTypeSet{}, ftAny, fkNoteNumberMark);
}

}  // namespace

void TClickAndTypePlan::AddStep(std::uint8_t kind, std::int32_t value, std::int32_t align) {
  // A full plan drops further steps silently, so callers must add the steps that matter first. The
  // test also keeps a damaged StepCount from indexing outside Steps.
  if (StepCount < 0 || StepCount >= ClickAndTypeMaxSteps) return;
  Steps[static_cast<std::size_t>(StepCount)] = TClickAndTypeStep{kind, value, align & 0xFF};
  ++StepCount;
}

void THitLists::Clear() {
  Fields.clear();
  Hyperlinks.clear();
  TocFields.clear();
  NoteRefs.clear();
  NoteTexts.clear();
}

TRect IPageArrangement::PageRect(const TDoc& doc, std::int32_t page) const {
  // An unknown page yields an empty rectangle, which contains no point because its left and right
  // are equal.
  const TPage* p = PageAt(doc, page);
  return p != nullptr ? p->Rect : TRect{};
}

std::int32_t TStoredPageArrangement::FirstPageNear(const TDoc& doc, std::int64_t y) const {
  const std::int64_t tallest = doc.MaxPageExtent.HeightZoomed;
  const std::int32_t count = PageCount(doc);
  // Without a known tallest page no page can be ruled out, so the search starts at the first.
  if (tallest <= 0 || count == 0) return 0;
  // The first page whose top lies below y less the tallest page and the strip: none before
  // it reaches y.
  const std::int64_t limit = y - tallest - 20;
  // With a tallest page of 1000 and y = 5000 the limit is 3980. For tops 20, 1040, 2060, 3080 and
  // 4100 the search ends at index 4, and with one page column the result is 3. This needs tops
  // that never decrease.
  std::int32_t lo = 0;
  std::int32_t hi = count;
  while (lo < hi) {
    const std::int32_t mid = lo + (hi - lo) / 2;
    if (PageRect(doc, mid).top < limit)
      lo = mid + 1;
    else
      hi = mid;
  }
  // Pages of the same row share the top: start at the row's first page.
  return std::max(0, lo - std::max(1, doc.ScrollOrigin.PageColumns));
}

const IPageArrangement& StoredPageArrangement() {
  static const TStoredPageArrangement stored;
  return stored;
}

TPageMargins GetPageMargins(const TDoc& doc, const TPageSetup& setup, std::int32_t pageIndex) {
  TPageMargins m;
  // The index counts from zero, so the second, fourth and later even-numbered pages swap. With
  // margins of 1800 left and 1440 right, index 1 gets 1440 on the left.
  const bool swap = setup.MirrorMargins != 0 && pageIndex % 2 == 1;
  m.Left = swap ? setup.MarginRight : setup.MarginLeft;
  m.Right = swap ? setup.MarginLeft : setup.MarginRight;
  m.ZoomedLeft = doc.TwipsToPixelsX(m.Left);
  m.ZoomedRight = doc.TwipsToPixelsX(m.Right);
  return m;
}

TLine* LineOfPosition(const TDoc& doc, const TDocPosition& position) {
  const TPar* par = doc.Par(position.Par);
  if (par == nullptr || par->LineCount() == 0) return nullptr;
  return LayoutLine(par->Line(par->LineOfOffset(position.Offset, LastLineHint, false)));
}

std::int32_t ZoomedCharEdge(const TDoc& doc, const TLine& line, std::int32_t boundary) {
  // The inner max keeps the clamp's upper bound from falling below its lower one, which std::clamp
  // does not allow. Each edge is zoomed from its own layout position, so rounding does not add up
  // along the line.
  return doc.ScaleByZoom(line.GetCharX(std::clamp(boundary, 0, std::max(0, line.CharCount))));
}

std::int32_t LineColumnLeft(const TDoc& doc, const TLine& line, std::int32_t pageIndex) {
  std::int64_t left = line.GetColumnX();
  // Column 0 and lines with a negative Column get the page's left margin added, mirrored where the
  // page calls for it. For later columns GetColumnX is taken as it is.
  if (line.Column <= 0) {
    TDoc& d = const_cast<TDoc&>(doc);
    TSection* section = d.PageSetupSectionOfPage(pageIndex);
    const TPageSetup setup = section != nullptr ? section->PageSetup : TPageSetup{};
    left += GetPageMargins(doc, setup, pageIndex).ZoomedLeft;
  }
  return C32(left);
}

void HitTest(TDoc& doc, const IPageArrangement& pages, TPoint point, const THitContext& context, TDocHitInfo& out,
             THitLists* lists) {
  // Both results are emptied before anything else because the function returns early in several
  // places, and values from the previous point must not survive.
  out = TDocHitInfo{};
  if (lists != nullptr) lists->Clear();
  // 1. Document coordinates.
  std::int64_t x = static_cast<std::int64_t>(doc.ScrollOrigin.X) + point.x - context.ViewOrigin.x;
  std::int64_t y = static_cast<std::int64_t>(doc.ScrollOrigin.Y) + point.y - context.ViewOrigin.y;
  out.Pos.Page = -1;
  const TOptions* options = Options();
  const bool preview = doc.PreviewMode != 0;
  const bool hideWhiteSpace = options != nullptr && options->View.HideWhiteSpace;
  const bool printLayout = doc.ViewMode == vmPrintLayout;
  const bool draft = doc.ViewMode == vmDraft;

  // 2. Page search.
  std::int32_t pageIndex = -1;
  // PageCount is asked again on each pass because the loop itself may build pages. The clamp lets
  // the start equal the count, which leads straight into the branch for running off the end.
  for (std::int32_t i = std::clamp(pages.FirstPageNear(doc, y), 0, PageCount(doc));; ++i) {
    if (i >= PageCount(doc)) {
      // Further pages are built only while the layout is unfinished and the point lies below the
      // last known page; otherwise the search ends without a page.
      if (i == 0 || doc.Flag(dsPagesComplete)) break;
      const TRect last = pages.PageRect(doc, i - 1);
      if (y <= last.bottom) break;
      const std::int32_t count = PageCount(doc);
      IPaginationShellServices& shell = PaginationShellSlot.Get();
      shell.SaveStatusBarState();
      Paginate(doc, count, count, count);
      shell.RestoreStatusBarState();
      // If pagination added nothing the loop must stop here, or it would ask for the same page
      // forever.
      if (PageCount(doc) <= count) break;
    }
    const TRect r = pages.PageRect(doc, i);
    if (printLayout && !preview) {
      // The strip is tested before the page and includes the page's top pixel row. With white
      // space shown, a page at top 10 has its strip from 0 to 10; a page at top 500 has it from
      // 495 to 500.
      const std::int64_t f = (!hideWhiteSpace && r.top <= 10) ? 1 : 0;
      if (x >= r.left && x < r.right && y >= r.top - 5 - 5 * f && y < r.top + 1) {
        out.Area = haNone;
        out.OnPageGap = true;
        return;
      }
    }
    // In draft view x is replaced by the page's left edge, so a point beside the page still hits
    // it.
    const std::int64_t tx = draft ? r.left : x;
    if (tx >= r.left && tx < r.right && y >= r.top && y < r.bottom) {
      pageIndex = i;
      break;
    }
  }
  // 3. Draft view: above the first page or below the last.
  const std::int32_t pageCount = PageCount(doc);
  if (pageIndex < 0 && draft && pageCount > 0) {
    if (y <= pages.PageRect(doc, 0).top)
      pageIndex = 0;
    else if (y >= pages.PageRect(doc, pageCount - 1).bottom)
      pageIndex = pageCount - 1;
  }
  // 4. No page, or a page without lines.
  TPage* page = PageAt(doc, pageIndex);
  // Pos.Page is still -1 on this return, even if a page without lines was found. The steps below
  // may rely on at least one line that is not null.
  if (page == nullptr || std::none_of(page->Lines.begin(), page->Lines.end(), [](TLine* l) { return l != nullptr; })) {
    out.Area = haNone;
    return;
  }
  out.Pos.Page = pageIndex;

  // 5. Page-relative coordinates.
  out.Area = haText;
  const TRect pageRect = pages.PageRect(doc, pageIndex);
  x -= pageRect.left;
  y -= pageRect.top;
  // From here on there are two vertical values: y may be moved into the body so that a line is
  // found, while rawY keeps the true position for the zone and containment tests.
  const std::int64_t rawY = y;
  const std::int64_t pageX = x;
  TSection* setupSection = doc.PageSetupSectionOfPage(pageIndex);
  const TPageSetup setup = setupSection != nullptr ? setupSection->PageSetup : TPageSetup{};
  const TPageMargins margins = GetPageMargins(doc, setup, pageIndex);
  const std::int64_t pageHeight = setup.ZoomedPageHeight;
  const std::int64_t topMargin = setup.ZoomedMarginTop;
  const std::int64_t bottomMargin = setup.ZoomedMarginBottom;
  const std::int64_t headerDistance = doc.TwipsToPixelsY(setup.HeaderDistance);
  const std::int64_t footerDistance = doc.TwipsToPixelsY(setup.FooterDistance);
  const std::int64_t headerExtra = doc.ScaleByZoom(page->HeaderExtra);
  const std::int64_t footerExtra = doc.ScaleByZoom(page->FooterExtra);
  // The container is compared as well as the page, so editing the footer does not make the header
  // count as edited.
  const bool editingHeader = doc.EditedHeaderFooter != nullptr && doc.EditedPage == pageIndex &&
                             page->HeaderContainer != nullptr && doc.EditedHeaderFooter == page->HeaderContainer;
  const bool editingFooter = doc.EditedHeaderFooter != nullptr && doc.EditedPage == pageIndex &&
                             page->FooterContainer != nullptr && doc.EditedHeaderFooter == page->FooterContainer;

  // 6. Header and footer zones.
  if (!hideWhiteSpace || preview) {
    if (page->HeaderContainer != nullptr) {
      if (y >= 0 && y < headerDistance) {
        out.Area = haTopMargin;
        // One pixel inside the zone's inner edge is enough for the line search to find a line for
        // a point in the margin. The area still records where the point really was.
        y = headerDistance + 1;
      }
    } else if (printLayout && y >= 0 && y < topMargin) {
      out.Area = haTopMargin;
      y = topMargin + 1;
    }
    if (page->FooterContainer != nullptr) {
      if (y >= pageHeight - footerDistance && y < pageHeight) {
        out.Area = haBottomMargin;
        y = pageHeight - footerDistance - 2;
      }
    } else if (printLayout) {
      // The body text area ends where the bottom margin starts (pushed down by a tall header).
      const std::int64_t bodyEnd =
          topMargin + doc.ScaleByZoom(C32(static_cast<std::int64_t>(page->HeaderExtra) + setup.TextHeightPixels));
      // Without zoom, a top margin of 96, a header extra of 20 and a text height of 864 end the
      // body at 980. On a page 1056 high, a point at 1000 is then searched at 978.
      if (y >= bodyEnd && y < pageHeight) {
        out.Area = haBottomMargin;
        y = bodyEnd - 2;
      }
    }
    // rawY is needed because y may already have been moved into this range by the margin case
    // above. A header being edited is skipped so that it goes on to ordinary text placement.
    if (page->HeaderContainer != nullptr && !editingHeader && rawY >= headerDistance && rawY < topMargin + headerExtra)
      out.Area = haHeader;
    if (page->FooterContainer != nullptr && !editingFooter && rawY >= pageHeight - bottomMargin - footerExtra &&
        rawY < pageHeight - footerDistance)
      out.Area = haFooter;
    // For a header or footer not being edited the caller gets just the area and the page; Line
    // stays null and no offset is computed.
    if (out.Area == haHeader || out.Area == haFooter) return;
  }

  // 7. A header or footer being edited on this page.
  const std::int32_t n = static_cast<std::int32_t>(page->Lines.size());
  auto lineAt = [&](std::int32_t i) -> TLine* { return i >= 0 && i < n ? page->Lines[static_cast<std::size_t>(i)] : nullptr; };
  TLine* hit = nullptr;
  const bool inEditedZone = (editingHeader && rawY >= 0 && rawY < topMargin + headerExtra) ||
                            (editingFooter && rawY >= pageHeight - bottomMargin - footerExtra && rawY < pageHeight);
  if (inEditedZone) {
    TLine* reached = nullptr;
    // This relies on header and footer lines standing at the end of the page's list: the walk
    // stops at the first other line. If the point is above all of them, the last one reached, the
    // foremost in the list, is taken.
    for (std::int32_t i = n - 1; i >= 0; --i) {
      TLine* l = lineAt(i);
      if (l == nullptr) continue;
      if (!IsHeaderFooterLine(doc, l)) break;
      reached = l;
      if (doc.ScaleByZoom(l->Top) <= y) {
        hit = l;
        break;
      }
    }
    if (hit == nullptr) hit = reached;
  }
  // 8. The lowest line at or above the point, in the nearest column.
  if (hit == nullptr) {
    std::int32_t i = n - 1;
    while (i >= 0 && (lineAt(i) == nullptr || IsHeaderFooterLine(doc, lineAt(i)))) --i;
    // The first line present qualifies whatever its top, so a point above the text still gets a
    // line.
    std::int32_t firstSlot = 0;
    while (firstSlot < n && lineAt(firstSlot) == nullptr) ++firstSlot;
    const std::int64_t xm = x - margins.ZoomedLeft;
    std::int64_t takenDistance = 0;
    TSection* takenSection = nullptr;
    for (; i >= 0; --i) {
      TLine* l = lineAt(i);
      if (l == nullptr || IsHeaderFooterLine(doc, l)) continue;
      const bool qualifies = y >= doc.ScaleByZoom(l->Top) || i == firstSlot;
      if (!qualifies) continue;
      if (hit == nullptr) {
        hit = l;
        // A line with a negative Column has no rival columns, so the first match from the bottom
        // is final.
        if (hit->Column < 0) break;
        takenDistance = ColumnDistance(doc, *hit, xm);
        takenSection = doc.SectionOf(hit->Par->Index());
        continue;
      }
      // Columns are compared within one section. Once the walk reaches main text from before that
      // section it ends, or a line higher up in other columns could win.
      if (takenSection != nullptr && doc.StoryOf(l->Par->Index()) == stMain &&
          l->Par->Index() < takenSection->FirstPar)
        break;
      if (l->Column >= 0 && l->Column != hit->Column) {
        const std::int64_t d = ColumnDistance(doc, *l, xm);
        // The lowest match is taken first, then replaced only by a strictly nearer column. If it
        // lies in the right column 300 pixels from x and a line in the left column has distance 0,
        // the left one wins. Skipping lines of the current column keeps the lowest line there.
        if (d < takenDistance) {
          hit = l;
          takenDistance = d;
        }
      }
    }
  }
  if (hit == nullptr) {
    out.Area = haNone;
    return;
  }
  // 9. A drag selection stays in the anchor's story.
  if (context.Selecting) {
    const int anchorStory = doc.StoryOf(doc.Anchor.Par);
    if (StoryOfLine(doc, hit) != anchorStory) {
      const TLine* anchorLine = LineOfPosition(doc, doc.Anchor);
      bool backwards = false;
      if (anchorLine != nullptr && anchorLine->Page != nullptr) {
        const std::int32_t anchorPage = PageIndexOf(doc, anchorLine->Page);
        // The walk goes towards the anchor: to earlier slots when the anchor's line stands before
        // the hit, otherwise to later ones. An anchor without a laid-out line also means forwards.
        backwards = anchorPage < pageIndex || (anchorPage == pageIndex && anchorLine->Top < hit->Top);
      }
      std::int32_t slot = SlotOf(*page, hit);
      while (slot >= 0 && StoryOfLine(doc, hit) != anchorStory) {
        std::int32_t next = slot + (backwards ? -1 : 1);
        while (next >= 0 && next < n && lineAt(next) == nullptr) next += backwards ? -1 : 1;
        if (next < 0 || next >= n) break;
        slot = next;
        hit = lineAt(slot);
      }
    }
  }
  // 10. The note separator.
  TSeparatorBand band;
  if (SeparatorBandOf(doc, *hit, band)) {
    const std::int64_t t = y - doc.ScaleByZoom(hit->Top);
    // Space above the rule belongs to the text before the notes, so the hit moves to the previous
    // line if that is in the same column and no header or footer line.
    if (t >= band.Offset && t < static_cast<std::int64_t>(band.Offset) + band.Gap) {
      std::int32_t slot = SlotOf(*page, hit) - 1;
      while (slot >= 0 && lineAt(slot) == nullptr) --slot;
      TLine* previous = lineAt(slot);
      if (previous != nullptr && previous->Column == hit->Column && !IsHeaderFooterLine(doc, previous)) hit = previous;
    }
    // The band is worked out again because hit may now be another line, which often has no band
    // and goes on to text placement.
    TSeparatorBand finalBand;
    if (SeparatorBandOf(doc, *hit, finalBand)) {
      const std::int64_t ft = y - doc.ScaleByZoom(hit->Top);
      const std::int64_t start = finalBand.Offset;
      const std::int64_t rule = start + finalBand.Gap;
      // With Gap 21 and Height 9, offsets 0 to 20 give no area, and 21 to 26 are on the separator
      // since 9 * 7 / 10 is 6. From 27 on the point belongs to the note's text.
      if (ft >= start && ft < rule + finalBand.Height * 7 / 10) {
        out.Area = haNone;
        out.OnNoteSeparator = ft >= rule;
        if (out.OnNoteSeparator) out.SeparatorLine = hit;
        return;
      }
    }
  }

  // 11. Horizontal placement.
  out.Line = hit;
  const std::int32_t parIndex = hit->Par->Index();
  const std::int32_t lineTop = doc.ScaleByZoom(hit->Top);
  const std::int32_t lineBottom = C32(static_cast<std::int64_t>(lineTop) + doc.ScaleByZoom(hit->Height));
  const std::int64_t columnLeft = LineColumnLeft(doc, *hit, pageIndex);
  x -= columnLeft;
  // rawY is used here, so a point moved in from a margin finds a line without counting as within
  // it. Selection, URL, object and field hits all depend on that.
  out.WithinLineY = rawY >= lineTop && rawY <= lineBottom;
  out.WithinLineX = true;
  // X keeps the distance from the column's start before the clamping below moves x onto the line's
  // edges.
  out.X = C32(x);
  const std::int32_t count = std::max(0, hit->CharCount);
  const std::int32_t firstEdge = ZoomedCharEdge(doc, *hit, 0);
  const std::int32_t lastEdge = ZoomedCharEdge(doc, *hit, count);
  if (x > lastEdge) {
    out.Area = haBeyondLineEnd;
    x = lastEdge;
    out.WithinLineX = false;
  }
  const std::int32_t labelWidth = LabelWidth(doc, *hit);
  if (x < firstEdge) {
    // With a first edge at 40 and a label 20 wide, x = 32 is 8 away, over the limit of 5, and on
    // the label since 32 > 20. At x = 15 it is left of the label. Without a label, x = 32 would
    // still count as text.
    const std::int64_t threshold = labelWidth >= 0 ? 5 : 10;
    if (firstEdge - x > threshold) {
      out.Area = haLeftOfLine;
      if (labelWidth >= 0) out.OnListLabel = x > static_cast<std::int64_t>(firstEdge) - labelWidth;
    }
    x = firstEdge;
    out.WithinLineX = false;
  }
  // The first boundary whose edge is at or right of x (edges never decrease).
  std::int32_t lo = 0;
  std::int32_t hi = count;
  // With edges 0, 10, 24 and 30, x = 12 and x = 18 both end at boundary 2, and the character
  // holding them is number 1.
  while (lo < hi) {
    const std::int32_t mid = lo + (hi - lo) / 2;
    if (ZoomedCharEdge(doc, *hit, mid) >= x)
      hi = mid;
    else
      lo = mid + 1;
  }
  std::int32_t i = lo;
  const std::int32_t edgeI = ZoomedCharEdge(doc, *hit, i);
  MakePosition(parIndex, hit->FirstChar + ((i > 0 && x < edgeI) ? i - 1 : i), out.CharPos);
  out.CharPos.Page = pageIndex;
  out.CharPos.Line = hit->Index;
  std::int32_t boundary = i;
  // The caret takes the nearer edge: between 10 and 24, x = 12 goes back to the left one and x =
  // 18 stays at the right. At the exact middle, 17, the right one is kept.
  if (i > 0 && static_cast<std::int64_t>(edgeI) - x > x - ZoomedCharEdge(doc, *hit, i - 1)) boundary = i - 1;
  // The caret never goes behind a paragraph mark or a closing break of the line.
  const bool closes = count > 0 && (hit->IsLastLine() || hit->EndsWithBreak());
  // A line of 5 characters ending in a paragraph mark allows boundaries up to 4, and an empty line
  // allows just 0.
  boundary = std::min(boundary, std::max(0, count - (closes ? 1 : 0)));
  out.CharPos.Offset = std::min(out.CharPos.Offset, hit->FirstChar + std::max(0, count - 1));
  MakePosition(parIndex, hit->FirstChar + boundary, out.Pos);
  out.Pos.Page = pageIndex;
  out.Pos.Line = hit->Index;
  out.PrevCharPos = out.Pos;
  // At the start of a line there is no character to the left, so the line's first one stands in
  // for it.
  const std::int32_t prevIndex = boundary > 0 ? boundary - 1 : 0;
  out.PrevCharPos.Offset = hit->FirstChar + prevIndex;
  if (count > 0 && hit->CharAt(prevIndex) == ' ') out.PrevCharPos.Offset = SpaceBeforeBoundary;
  out.OverSelection = out.WithinLineY && out.WithinLineX && doc.IsPositionSelected(out.CharPos) && !context.BulletSelection;

  // 12. URL and object.
  doc.FindUrlAt(out.Pos, out.UrlSpan);
  const bool within = out.WithinLineX && out.WithinLineY;
  // The end is exclusive: a URL starting at 10 with length 5 counts at offset 14 but not at 15.
  out.OverUrl = within && out.UrlSpan.Length > 0 && out.Pos.Offset < out.UrlSpan.Start.Offset + out.UrlSpan.Length;
  const std::int32_t charIndex = out.CharPos.Offset - hit->FirstChar;
  const std::int32_t charLeft = ZoomedCharEdge(doc, *hit, charIndex);
  // The point must be past the character's left edge, because one exactly on it can be the spot
  // between the previous character and the object.
  if (within && count > 0 && charLeft < x && IsObjectChar(*hit, charIndex)) {
    TDocObject* object = doc.GetObjectAt(parIndex, out.CharPos.Offset);
    if (object != nullptr) {
      out.OverObject = true;
      out.HitObject = object;
      const std::int64_t w = doc.ScaledTwipsToPixelsX(object->ObjWidth, object->ScaleX);
      const std::int64_t h = doc.ScaledTwipsToPixelsY(object->ObjHeight, object->ScaleY);
      const std::int64_t baseline = doc.ScaleByZoom(C32(static_cast<std::int64_t>(hit->GetSpaceAbove()) + hit->Ascent));
      // The object stands on the baseline, and its rectangle is first kept relative to the column
      // and the line's top. FindObjectHandle needs it so, since x and rawY - lineTop use the same
      // origin.
      out.ObjectRect = TRect{charLeft, C32(baseline - h), C32(charLeft + w), C32(baseline)};
      // Handles are sought only on a lone selected object whose FitToPage is 0; otherwise Handle
      // stays 0.
      if (out.OverSelection && doc.IsSingleObjectSelected() && object->FitToPage == 0)
        FindObjectHandle(out, x, rawY - lineTop, out.Handle);
      const std::int64_t dx = static_cast<std::int64_t>(pageRect.left) + columnLeft;
      const std::int64_t dy = static_cast<std::int64_t>(pageRect.top) + lineTop;
      // The rectangle now moves to view coordinates, the ones page rectangles use. This has to
      // follow the handle test.
      out.ObjectRect = TRect{C32(out.ObjectRect.left + dx), C32(out.ObjectRect.top + dy), C32(out.ObjectRect.right + dx),
                             C32(out.ObjectRect.bottom + dy)};
    }
  }

  // 13. Fields.
  if (within) CollectHitFields(doc, out, *hit, x, lists, out);

  // 14. Click&Type.
  if (hit->Column < 0 && !context.PointerTool && !preview && !doc.IsParInactive(parIndex))
    PlanClickAndType(doc, out, *page, setup, margins, C32(pageX), C32(y), C32(rawY));
}

}  // namespace view
