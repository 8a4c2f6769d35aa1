// Browsing by object (Ctrl+Page Up and Ctrl+Page Down, commands 4225 and 4226) by heading,
// section and page.
#include "shell/ui/BrowseCommands.h"

#include "document/Document.h"
#include "document/LayoutServices.h"
#include "document/Paragraph.h"
#include "document/Section.h"
#include "foundation/Options.h"
#include "foundation/Styles.h"
#include "view/Line.h"
#include "view/Page.h"
#include "view/Pagination.h"

std::int32_t BrowsePageTarget(std::int32_t current, std::int32_t count, bool forward,
                              const std::function<bool(std::int32_t)>& hasLines) {
  if (count <= 0) return -1;
  const std::int32_t step = forward ? 1 : -1;
  auto clamp = [count](std::int32_t p) { return std::max<std::int32_t>(0, std::min(count - 1, p)); };
  std::int32_t target = clamp(current + step);
  // A page without lines (the blank page before an even- or odd-page section) is stepped
  // over, but never off the ends of the document.
  if (!hasLines(target) && clamp(target + step) == target + step) target += step;
  return target;
}

namespace {

bool IsHeadingPar(TDoc& doc, std::int32_t index) {
  const TPar* par = doc.Par(index);
  return par != nullptr && doc.Styles && doc.Styles->ValidIndex(par->Format.ParStyle) &&
         (*doc.Styles)[par->Format.ParStyle].IsHeading();
}

void GoToParagraphStart(TDoc& doc, std::int32_t par) { doc.SetCaret(par, 0, 0, 4); }

void BrowseHeading(TDoc& doc, bool forward) {
  TDocRange range;
  doc.GetTextAndNotesRange(range);
  const std::int32_t from = doc.Caret.Par;
  if (forward) {
    for (std::int32_t p = from + 1; p <= range.End.Par; ++p)
      if (IsHeadingPar(doc, p)) return GoToParagraphStart(doc, p);
  } else {
    for (std::int32_t p = from - 1; p >= 0; --p)
      if (IsHeadingPar(doc, p)) return GoToParagraphStart(doc, p);
  }
}

void BrowseSection(TDoc& doc, bool forward) {
  TSection* section = doc.SectionOf(doc.Caret.Par);
  if (section == nullptr) return;
  TDocRange main;
  doc.GetMainTextRange(main);
  std::int32_t target = doc.Caret.Par;
  if (!forward && section->FirstPar > 0) {
    if (TSection* previous = doc.SectionOf(section->FirstPar - 1)) target = previous->FirstPar;
  } else if (forward && section->LastPar < main.End.Par) {
    target = section->LastPar + 1;
  }
  GoToParagraphStart(doc, target);
}

std::int32_t CaretPage(TDoc& doc) {
  TPar* par = doc.Par(doc.Caret.Par);
  if (par == nullptr) return 0;
  const ::TLine* line = par->Line(par->LineOfOffset(doc.Caret.Offset, 0x7fffffff, false));
  return line != nullptr && line->Placement.Page != nullptr ? view::PageIndexOf(doc, line->Placement.Page) : 0;
}

void BrowsePage(TDoc& doc, bool forward) {
  if (doc.ViewMode != vmPrintLayout) return;
  view::CompletePagination(doc);
  const std::int32_t count = view::PageCount(doc);
  const std::int32_t target = BrowsePageTarget(CaretPage(doc), count, forward, [&doc](std::int32_t p) {
    const TPage* page = view::PageAt(doc, p);
    return page != nullptr && !page->BodyLines.empty();
  });
  TPage* page = view::PageAt(doc, target);
  if (page == nullptr) return;
  doc.ScrollTo(TPoint{doc.ScrollOrigin.X, page->Rect.top - 10});
  if (!page->BodyLines.empty() && page->BodyLines.front() != nullptr) {
    const view::TLine& first = *page->BodyLines.front();
    doc.SetCaret(first.Par->Index(), first.FirstChar, first.Index, 4);
  }
}

}  // namespace

void BrowseObject(TDoc& doc, bool forward) {
  const TOptions* o = Options();
  switch (o != nullptr ? o->Internal.NavObjType : 4) {
    case 2: BrowseHeading(doc, forward); break;
    case 3: BrowseSection(doc, forward); break;
    case 4: BrowsePage(doc, forward); break;
    default: break;  // the other kinds belong to the find, the fields and the overused-words tool
  }
}
