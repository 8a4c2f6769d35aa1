/*
 * Finds where the caret goes when it moves up or down, and which header or footer follows the one
 * being edited. A move first remembers a goal x, then searches the pages line by line for one
 * whose column holds that x, falling back to the nearest column, and finally picks the character
 * closest to the goal in the line found. Horizontal values are compared in line units, with column
 * positions measured from the page's left. The downward search paginates further when it runs out
 * of pages. Switching headers or footers updates the document's edited container and page.
 */
#include "view/VerticalMotion.h"

#include <algorithm>
#include <limits>

#include "document/LayoutServices.h"
#include "document/Paragraph.h"
#include "document/Section.h"
#include "view/Line.h"
#include "view/Page.h"
#include "view/PaintPage.h"
#include "view/Pagination.h"

namespace view {

namespace {

std::int32_t Units(TDoc& doc, std::int32_t twips) { return LayoutServices().TwipsToLineUnits(&doc, twips); }

// A label's line counts as part of the paragraph that owns the label. The line's Par must not be
// null; Candidate checks that before calling.
std::int32_t ParOf(const TLine& line) {
  return line.Par->LabelOwner != nullptr ? line.Par->LabelOwner->Index() : line.Par->Index();
}

// Lines are compared by where their text starts, so space above a paragraph does not make its line
// seem higher than a neighbor's.
std::int64_t TextTop(const TLine& line) { return static_cast<std::int64_t>(line.Top) + line.GetSpaceAbove(); }

// A line the caret may go to: on the page and in an active story.
bool Candidate(TDoc& doc, const TLine* line) {
  return line != nullptr && line->Par != nullptr && line->Par->LabelOwner == nullptr && !doc.IsParInactive(ParOf(*line));
}

std::int32_t XEntry(const TLine& line, std::int32_t i) {
  if (line.XPositions().empty()) return 0;
  // Indexes outside the table use its first or last entry. The empty table has to be handled
  // before this, as size() - 1 would wrap around.
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(i, 0)), line.XPositions().size() - 1);
  return line.XPositions()[n];
}

// The page's lines of the main run: the body lines when there are any, else all.
const std::vector<TLine*>& PageLines(const TPage& page) { return page.Lines; }

}  // namespace

std::int32_t ColumnLeftOf(TDoc& doc, const TLine& line) {
  std::int64_t left = 0;
  TSection* setupSection = line.Page != nullptr ? doc.PageSetupSectionOfPage(line.Page->Index) : nullptr;
  if (setupSection != nullptr) left = GetPageMargins(doc, setupSection->PageSetup, line.Page->Index).MarginLeft;
  // A negative column means the line lies in no column, and the page margin alone is its left
  // edge.
  if (line.Column >= 0) {
    if (TSection* section = doc.SectionOf(ParOf(line))) {
      TColumnExtent extent;
      section->GetColumnExtent(line.Column, extent);
      left += extent.X;
    }
  }
  return Units(doc, static_cast<std::int32_t>(std::clamp<std::int64_t>(left, 0, INT32_MAX)));
}

void RememberGoalX(TDoc& doc, TGoalX& goal, const TDocPosition& position) {
  // A goal already set is kept, so passing through a short line does not lose the x the movement
  // began with.
  if (goal.IsSet()) return;
  TPar* par = doc.Par(position.Par);
  const TLine* line = par != nullptr ? LayoutLine(par->Line(position.Line)) : nullptr;
  if (line == nullptr) return;
  goal.X = XEntry(*line, position.Offset - line->FirstChar);
  goal.ColumnX = ColumnLeftOf(doc, *line);
}

std::int32_t CharNearestX(const TLine& line, std::int64_t x, bool shiftOnly) {
  std::int32_t last = line.CharCount;
  // With shiftOnly the caret stays before the line's final character when that ends the paragraph
  // or is a break.
  if (shiftOnly && line.CharCount > 0 && (line.IsLastLine() || line.EndsWithBreak())) last = line.CharCount - 1;
  // Stays at the last place when x lies beyond every entry.
  std::int32_t pick = last;
  for (std::int32_t i = 0; i <= last; ++i) {
    if (XEntry(line, i) >= x) {
      pick = i;
      break;
    }
  }
  // The loop stops at the first entry at or past x; the one before wins only when strictly nearer.
  // With entries 0, 10 and 20, x 14 picks 10 and x 15 picks 20.
  if (pick > 0 && x - XEntry(line, pick - 1) < XEntry(line, pick) - x) --pick;
  return line.FirstChar + pick;
}

std::int32_t CharNearestGoalX(const TLine& line, const TGoalX& goal, bool shiftOnly) {
  return CharNearestX(line, goal.IsSet() ? goal.X : 0, shiftOnly);
}

std::int32_t CharNearestGoalXInPage(TDoc& doc, const TLine& line, const TGoalX& goal, bool shiftOnly) {
  // Turns the goal's page position into one relative to this line's column, which may differ from
  // the column the goal came from.
  const std::int64_t target = goal.IsSet() ? goal.Absolute() - ColumnLeftOf(doc, line) : 0;
  return CharNearestX(line, target, shiftOnly);
}

bool LineColumnHoldsGoalX(TDoc& doc, const TLine& line, const TGoalX& goal, std::int64_t& distance) {
  distance = 0;
  // Lines outside columns, or without a section, hold any goal at distance 0.
  if (line.Column < 0) return true;
  TSection* section = doc.SectionOf(ParOf(line));
  if (section == nullptr) return true;
  TColumnExtent extent;
  section->GetColumnExtent(line.Column, extent);
  const std::int64_t a = ColumnLeftOf(doc, line);
  // The gap after a column belongs to it, so a goal between two columns falls in the left one.
  const std::int64_t w = Units(doc, static_cast<std::int32_t>(std::clamp<std::int64_t>(
                                         static_cast<std::int64_t>(extent.Width) + extent.SpaceAfter, 0, INT32_MAX)));
  const std::int64_t g = goal.Absolute();
  if (a <= g && g < a + w) return true;
  // The distance to the nearer edge: for a column from 100 to 150, a goal of 170 gives 20 and one
  // of 90 gives 10.
  distance = std::min(a > g ? a - g : g - a, a + w > g ? a + w - g : g - a - w);
  return false;
}

TLine* FindLineAbove(TDoc& doc, TLine& reference, const TGoalX& goal) {
  if (reference.Page == nullptr) return nullptr;
  const std::int32_t refPage = PageIndexOf(doc, reference.Page);
  if (refPage < 0) return nullptr;
  const std::int64_t refTop = TextTop(reference);
  for (std::int32_t p = refPage; p >= 0; --p) {
    const TPage* page = PageAt(doc, p);
    if (page == nullptr) continue;
    const std::vector<TLine*>& lines = PageLines(*page);
    auto qualifies = [&](const TLine* l) {
      // On the reference's own page a line must start strictly higher, which leaves out lines
      // beside it; on earlier pages any candidate will do.
      return Candidate(doc, l) && l != &reference && (p < refPage || TextTop(*l) < refTop);
    };
    // Going backwards meets the lowest line first. The nearest column is tried only when no line
    // on this page holds the goal, and earlier pages only after that.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
      std::int64_t d = 0;
      if (qualifies(*it) && LineColumnHoldsGoalX(doc, **it, goal, d)) return *it;
    }
    TLine* best = nullptr;
    std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
      std::int64_t d = 0;
      if (!qualifies(*it)) continue;
      LineColumnHoldsGoalX(doc, **it, goal, d);
      // Strictly less, so the lowest line wins among those at equal distance.
      if (d < bestDistance) {
        bestDistance = d;
        best = *it;
      }
    }
    if (best != nullptr) return best;
  }
  return nullptr;
}

TLine* FindLineBelow(TDoc& doc, TLine& reference, const TGoalX& goal) {
  if (reference.Page == nullptr) return nullptr;
  const std::int32_t refPage = PageIndexOf(doc, reference.Page);
  if (refPage < 0) return nullptr;
  const std::int64_t refTop = TextTop(reference);
  const TSection* refSection = doc.SectionOf(ParOf(reference));
  // No end condition here: the loop ends by finding a line or when there is no further page.
  for (std::int32_t p = refPage;; ++p) {
    if (p >= PageCount(doc)) {
      if (IsPaginationComplete(doc)) return nullptr;
      const std::int32_t count = PageCount(doc);
      // Pages are laid out only once the search reaches them. If the count does not grow, the
      // return below stops the loop from running on forever.
      Paginate(doc, count, count, count);
      if (p >= PageCount(doc)) return nullptr;
    }
    const TPage* page = PageAt(doc, p);
    if (page == nullptr) return nullptr;
    const std::vector<TLine*>& lines = PageLines(*page);
    auto qualifies = [&](const TLine* l) {
      return Candidate(doc, l) && l != &reference && (p > refPage || TextTop(*l) > refTop);
    };
    for (TLine* l : lines) {
      std::int64_t d = 0;
      if (qualifies(l) && LineColumnHoldsGoalX(doc, *l, goal, d)) return l;
    }
    TLine* best = nullptr;
    std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
    for (TLine* l : lines) {
      std::int64_t d = 0;
      if (!qualifies(l)) continue;
      // On the same page the fallback does not step sideways into another column of the same
      // section. Lines of other sections further down still count.
      if (p == refPage && l->Column != reference.Column && doc.SectionOf(ParOf(*l)) == refSection) continue;
      LineColumnHoldsGoalX(doc, *l, goal, d);
      if (d < bestDistance) {
        bestDistance = d;
        best = l;
      }
    }
    if (best != nullptr) return best;
  }
}

// ---------------------------------------------------------------------------------------------
// Headers and footers edited in place

THeaderFooterOnPage HeaderFooterOf(TDoc& doc, std::int32_t page, bool header) {
  const TPage* p = PageAt(doc, page);
  if (p == nullptr) return {};
  TField* container = header ? p->HeaderContainer : p->FooterContainer;
  return container != nullptr ? THeaderFooterOnPage{container, page} : THeaderFooterOnPage{};
}

THeaderFooterOnPage AdjacentHeaderFooter(TDoc& doc, bool down) {
  const TPage* page = PageAt(doc, doc.EditedPage);
  if (page == nullptr || doc.EditedHeaderFooter == nullptr) return {};
  // The edited container must be the header or footer of the edited page; otherwise there is no
  // neighbor to go to.
  const bool inHeader = page->HeaderContainer == doc.EditedHeaderFooter;
  const bool inFooter = !inHeader && page->FooterContainer == doc.EditedHeaderFooter;
  if (!inHeader && !inFooter) return {};
  const std::int32_t index = doc.EditedPage;
  // Within a page, down leads from header to footer and up from footer to header. Only the other
  // two moves change the page.
  if (down && inHeader) return HeaderFooterOf(doc, index, false);
  if (!down && inFooter) return HeaderFooterOf(doc, index, true);
  // The page count below must be final before a following page is ruled out; going up needs only
  // pages that exist already.
  if (down && !IsPaginationComplete(doc)) CompletePagination(doc);
  // The next or previous page, or the one after that when it shows none.
  for (std::int32_t step = 1; step <= 2; ++step) {
    const std::int32_t other = down ? index + step : index - step;
    if (other < 0 || other >= PageCount(doc)) break;
    // Passing down as the header flag enters the next page at its header and the previous one at
    // its footer. From the footer of page 4, down tries the headers of 5 and then 6.
    const THeaderFooterOnPage found = HeaderFooterOf(doc, other, down);
    if (found.Container != nullptr) return found;
  }
  return {};
}

void EditHeaderFooterOn(TDoc& doc, const THeaderFooterOnPage& target) {
  TPage* page = PageAt(doc, target.Page);
  if (page == nullptr || target.Container == nullptr) return;
  // Has to come before EditedPage is overwritten, since that is how the page holding the old lines
  // is found. An invalid target has already returned, leaving the current editing untouched.
  if (TPage* old = PageAt(doc, doc.EditedPage)) old->RemoveEditedHeaderFooterLines();
  doc.EditedHeaderFooter = target.Container;
  doc.EditedPage = target.Page;
  page->LayOutHeaderFooter(target.Container);
}

}  // namespace view
