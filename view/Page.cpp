// Pages, saved line placements and the per-page layout of headers and footers.
#include "view/Measuring.h"
#include "view/Page.h"

#include <algorithm>

#include "document/Document.h"
#include "document/Fields.h"
#include "document/Paragraph.h"
#include "document/Section.h"
#include "view/PaginationRun.h"

namespace {

// Keeps the links between pages and their lines consistent in both directions, holds a document's
// page list, and lays out header and footer paragraphs. Lines belong to paragraphs, so a page that
// goes away only clears links, and a line that goes away leaves an empty slot until the list is
// compacted. Header and footer lines are first positioned without a page and then appended to one.
void EraseLine(std::vector<view::TLine*>& list, const view::TLine* line) {
  for (auto it = list.end(); it != list.begin();) {
    --it;
    if (*it == line) {
      list.erase(it);
      return;
    }
  }
}

}  // namespace

TPage::TPage(TDoc& doc, std::int32_t index) : Doc(&doc), Index(index) {}

// A line may already have been placed on another page while it is still listed here, so only links
// that point to this page are cleared.
TPage::~TPage() {
  for (auto* list : {&Lines, &BodyLines, &FootnoteLines, &EndnoteLines})
    for (view::TLine* line : *list)
      if (line != nullptr && line->Page == this) line->ClearPage();
}

void TPage::DetachLine(view::TLine& line) {
  // PageSlot can be -1 or out of date, so it is used only if that slot really holds this line;
  // otherwise the whole list is searched. The slot is emptied, not erased, because erasing would
  // shift the PageSlot of the lines behind it.
  if (line.PageSlot >= 0 && line.PageSlot < static_cast<std::int32_t>(Lines.size()) &&
      Lines[static_cast<std::size_t>(line.PageSlot)] == &line)
    Lines[static_cast<std::size_t>(line.PageSlot)] = nullptr;
  else
    std::replace(Lines.begin(), Lines.end(), &line, static_cast<view::TLine*>(nullptr));
  EraseLine(BodyLines, &line);
  EraseLine(FootnoteLines, &line);
  EraseLine(EndnoteLines, &line);
  line.ClearPage();
}

TSection* TPage::GetSection() const {
  // Header and footer lines are skipped because their paragraphs live in a story of their own and
  // do not tell which body section the page shows.
  for (const view::TLine* line : Lines)
    if (line != nullptr && line->Par != nullptr && Doc->StoryOf(line->Par->Index()) != stHeadersFooters)
      return Doc->SectionOf(line->Par->Index());
  return Doc->Sections.empty() ? nullptr : Doc->Sections.back().get();
}

void TPage::RemoveEditedHeaderFooterLines() {
  TDocRange range;
  Doc->GetEditedHeaderFooterRange(range);
  if (Doc->EditedHeaderFooter == nullptr) return;
  for (view::TLine*& line : Lines) {
    if (line == nullptr || line->Par == nullptr) continue;
    const std::int32_t par = line->Par->Index();
    if (par >= range.Start.Par && par <= range.End.Par && Doc->StoryOf(par) == stHeadersFooters) {
      line->ClearPage();
      line = nullptr;
    }
  }
  CompactLines();
}

void TPage::CompactLines() {
  Lines.erase(std::remove(Lines.begin(), Lines.end(), nullptr), Lines.end());
  // After [A, empty, B] becomes [A, B], the slot of B must change from 2 to 1, or DetachLine and
  // saved placements would refer to the wrong entry.
  for (std::size_t i = 0; i < Lines.size(); ++i) Lines[i]->PageSlot = static_cast<std::int32_t>(i);
}

void TPage::LayOutHeaderFooter(TField* container) {
  if (container == nullptr) return;
  // The old lines must leave before the new layout, since formatting the container's paragraphs
  // again replaces the lines this page still points to.
  RemoveEditedHeaderFooterLines();
  const bool isHeader = container == HeaderContainer;
  TSection* setup = Doc->PageSetupSectionOfPage(Index);
  if (setup == nullptr) return;
  const std::vector<view::TLine*> lines = view::LayOutHeaderFooterLines(*Doc, setup->PageSetup, container, isHeader);
  CompactLines();  // the container's earlier lines left when it was laid out again
  for (view::TLine* line : lines) {
    line->PlaceOn(this, static_cast<std::int32_t>(Lines.size()));
    Lines.push_back(line);
  }
}

namespace view {

TLineOnPageInfo::TLineOnPageInfo(const TLine& line)
    : Page(line.Page),
      PageSlot(line.PageSlot),
      Top(line.Top),
      Overhangs(line.Overhangs ? 1 : 0),
      HasFittedPicture(line.HasFittedPicture ? 1 : 0),
      Column(line.Column),
      Height(line.Height),
      CharCount(line.CharCount) {
  if (Page == nullptr) return;
  auto slot = [&line](const std::vector<TLine*>& list) {
    const auto it = std::find(list.begin(), list.end(), &line);
    return it == list.end() ? -1 : static_cast<std::int32_t>(it - list.begin());
  };
  BodySlot = slot(Page->BodyLines);
  FootnoteSlot = slot(Page->FootnoteLines);
  EndnoteSlot = slot(Page->EndnoteLines);
}

TOwnedPtr<TPage> MakePage(TDoc& doc, std::int32_t index) { return MakeOwned(new TPage(doc, index)); }

namespace {

// The layout's part of a document: its pages.
struct TPageLayout final : TDocLayout {
  TPageList Pages;
};

}  // namespace

TPageList& Pages(TDoc& doc) {
  // This is where the layout object is created, and both forms of Pages cast it to TPageLayout, so
  // doc.Layout must not hold another type.
  if (doc.Layout == nullptr) doc.Layout = MakeOwned<TDocLayout>(new TPageLayout);
  return static_cast<TPageLayout&>(*doc.Layout).Pages;
}

const TPageList& Pages(const TDoc& doc) {
  static const TPageList none;
  return doc.Layout != nullptr ? static_cast<const TPageLayout&>(*doc.Layout).Pages : none;
}

std::vector<TLine*> LayOutHeaderFooterLines(TDoc& doc, const TPageSetup& setup, TField* container, bool isHeader,
                                            std::int32_t* contentHeight) {
  std::vector<TLine*> lines;
  if (contentHeight != nullptr) *contentHeight = 0;
  if (container == nullptr) return lines;
  TDocRange range;
  doc.GetFieldRange(*container, range);
  const std::int32_t first = std::max(range.Start.Par, doc.StoryStart(stHeadersFooters));
  const std::int32_t last = std::min(range.End.Par, doc.StoryEnd(stHeadersFooters));
  if (first > last) return lines;

  auto inSameList = [&doc](std::int32_t a, std::int32_t b) { return ParagraphsInSameList(doc, a, b); };
  std::int64_t running = 0;
  // Content is limited to 80 % of the page height: on a page 1000 pixels high, lines count only
  // while their bottom stays within 800.
  const std::int64_t cap = static_cast<std::int64_t>(doc.TwipsToScreenPixels(setup.PageHeight)) * 80 / 100;
  for (std::int32_t p = first; p <= last; ++p) {
    TPar& par = *doc.Par(p);
    std::int32_t before = par.Format.SpaceBefore;
    // Automatic space is dropped above the first header paragraph and, just below, after the last
    // footer paragraph, as well as between paragraphs of one list.
    if (before == AutoSpacing) before = (p == first && isHeader) || inSameList(p - 1, p) ? 0 : AutoSpacingValue;
    std::int32_t after = par.Format.SpaceAfter;
    if (after == AutoSpacing) after = (p == last && !isHeader) || inSameList(p, p + 1) ? 0 : AutoSpacingValue;
    const std::int32_t previousAfter = p > first ? doc.Par(p - 1)->SpaceAfterInEffect : 0;
    par.SpaceBeforeInEffect = before;
    par.SpaceAfterInEffect = after;
    par.Reformat(true, setup.TextWidth);
    for (std::int32_t i = 0; i < par.LineCount(); ++i) {
      TLine* line = LayoutLine(par.Line(i));
      if (line == nullptr) continue;
      line->Column = -1;
      line->SpacingOverlap = i == 0 && before > 0 && p != first ? doc.TwipsToScreenPixels(std::min(previousAfter, before)) : 0;
      const std::int64_t bottom = running + line->Height - line->SpacingOverlap;
      if (isHeader) line->Top = Clamp32(doc.TwipsToScreenPixels(setup.HeaderDistance) + running - line->SpacingOverlap);
      // With a cap of 800 and 790 used, a line of 20 would end at 810, so it gets height 0 and
      // running stays at 790. The line is still returned, so callers receive every laid-out line.
      if (bottom > cap)
        line->Height = 0;
      else
        running = bottom;
      lines.push_back(line);
    }
  }
  if (contentHeight != nullptr) *contentHeight = Clamp32(running);
  if (!isHeader) {
    // Footer tops need the full content height, hence this second pass. With a page of 1000, a
    // footer distance of 50 and lines of 20 and 30, base is 950 and the tops are 900 and 920, so
    // the last line ends at 950.
    std::int64_t remaining = running;
    const std::int64_t base = static_cast<std::int64_t>(doc.TwipsToScreenPixels(setup.PageHeight)) -
                              doc.TwipsToScreenPixels(setup.FooterDistance);
    for (TLine* line : lines) {
      line->Top = Clamp32(base - remaining - line->SpacingOverlap);
      remaining -= static_cast<std::int64_t>(line->Height) - line->SpacingOverlap;
    }
  }
  return lines;
}

}  // namespace view
