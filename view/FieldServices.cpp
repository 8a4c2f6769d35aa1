/*
 * Refreshes the page-dependent fields of the edited header or footer through one shared service
 * instance. The update settles on a zero-based page and a section, hands both to
 * UpdateHeaderFooterFieldsForPage, and then puts the document's page number, section and updating
 * flag back as they were on entry.
 */
#include "view/FieldServices.h"

#include <algorithm>

#include "document/Document.h"
#include "view/Page.h"
#include "view/PageSetup.h"
#include "view/Pagination.h"

namespace view {

void TViewFieldServices::UpdateHeaderFooterFields(TDoc& doc) {
  if (doc.EditedHeaderFooter == nullptr) return;
  TDocRange range;
  doc.GetFieldRange(*doc.EditedHeaderFooter, range);
  if (doc.Par(range.Start.Par) == nullptr || range.End.Par < range.Start.Par) return;
  // The page and section the caller names; outside such an update the edited page's own.
  const bool updating = doc.Flag(dsUpdatingPageFields);
  const std::int32_t number = doc.PageFieldNumber;
  TSection* const named = doc.PageFieldSection;
  // PageFieldNumber counts from one, page from zero: 3 becomes 2, and 0 stays 0.
  const std::int32_t page = updating ? std::max(number - 1, 0) : std::max(doc.EditedPage, 0);
  TSection* section = updating ? named : nullptr;
  if (section == nullptr) {
    if (const TPage* p = PageAt(doc, page)) section = p->GetSection();
  }
  UpdateHeaderFooterFieldsForPage(doc, range, page, section);
  doc.PageFieldNumber = number;
  doc.PageFieldSection = named;
  doc.SetFlag(dsUpdatingPageFields, updating);
}

TViewFieldServices& ViewFieldServicesInstance() {
  static TViewFieldServices services;
  return services;
}

}  // namespace view
