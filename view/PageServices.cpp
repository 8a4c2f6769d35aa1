/*
 * Forwards page questions and layout requests from callers to the pagination functions and the
 * page objects. The read-only queries look a page up by index and answer with a fallback when it
 * does not exist. The reformat services pass work on to the free functions of the same name in
 * view, or to the page itself. No state is kept here: pages and lines belong to the document
 * passed in.
 */
#include "view/PageServices.h"

#include "document/Document.h"
#include "document/Paragraph.h"
#include "view/Line.h"
#include "view/Page.h"
#include "view/Pagination.h"
#include "view/Reformat.h"

namespace view {

std::int32_t TLayoutServices::PageCount(const TDoc& doc) { return view::PageCount(doc); }

std::int32_t TLayoutServices::PageLineCount(const TDoc& doc, std::int32_t page) {
  const TPage* p = PageAt(doc, page);
  return p != nullptr ? static_cast<std::int32_t>(p->Lines.size()) : 0;
}

// Gives -1 when the page, the line or its paragraph is missing. A paragraph with a LabelOwner is
// reported under the owner's index, so the result can differ from the paragraph that holds the
// line.
std::int32_t TLayoutServices::PageLinePar(const TDoc& doc, std::int32_t page, std::int32_t line) {
  const TPage* p = PageAt(doc, page);
  if (p == nullptr || line < 0 || line >= static_cast<std::int32_t>(p->Lines.size())) return -1;
  const TLine* l = p->Lines[static_cast<std::size_t>(line)];
  if (l == nullptr || l->Par == nullptr) return -1;
  return l->Par->LabelOwner != nullptr ? l->Par->LabelOwner->Index() : l->Par->Index();
}

void TPageReformatServices::ReformatParagraph(TDoc& doc, std::int32_t par, std::int32_t firstChangedLine) {
  view::ReformatParagraph(doc, par, firstChangedLine);
}

void TPageReformatServices::Paginate(TDoc& doc, std::int32_t firstPage, std::int32_t wanted, std::int32_t countBefore) {
  view::Paginate(doc, firstPage, wanted, countBefore);
}

void TPageReformatServices::CompletePagination(TDoc& doc) { view::CompletePagination(doc); }

std::int32_t TPageReformatServices::PageCount(TDoc& doc) { return view::PageCount(doc); }

std::int32_t TPageReformatServices::PageOfParagraph(TDoc& doc, std::int32_t par) {
  const TPar* p = doc.Par(par);
  // This lookup builds no pages: a paragraph without lines, or whose first line is not on a
  // finished page, gives NotSet.
  if (p == nullptr || p->LineCount() == 0) return NotSet;
  const TLine* first = LayoutLine(p->Line(0));
  const std::int32_t page = first != nullptr ? PageIndexOf(doc, first->Page) : -1;
  return page >= 0 ? page : NotSet;
}

TSection* TPageReformatServices::SectionOfPage(TDoc& doc, std::int32_t page) {
  const TPage* p = PageAt(doc, page);
  return p != nullptr ? p->GetSection() : nullptr;
}

void TPageReformatServices::LocatePosition(TDoc& doc, TDocPosition& position, bool preferPreviousLine) {
  view::LocatePosition(doc, position, preferPreviousLine);
}

void TPageReformatServices::LayOutHeaderFooter(TDoc& doc, std::int32_t page, TField* container) {
  if (TPage* p = PageAt(doc, page)) p->LayOutHeaderFooter(container);
}

void TPageReformatServices::RemoveEditedHeaderFooterLines(TDoc& doc, std::int32_t page) {
  if (TPage* p = PageAt(doc, page)) p->RemoveEditedHeaderFooterLines();
}

TPageReformatServices& PageReformatServicesInstance() {
  // Built on the first call and shared by later callers, UpdatePageFields among them.
  static TPageReformatServices services;
  return services;
}

}  // namespace view
