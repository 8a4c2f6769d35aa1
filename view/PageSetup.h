// What the page setup and the header and footer of a page being built need from the field
// code: the page-dependent fields of a header or footer evaluated for that page. The document
// holds the page number and section to evaluate for (PageFieldNumber, PageFieldSection) while
// flag 85 is set. The plain services evaluate PAGE, NUMPAGES, SECTION and SECTIONPAGES through
// the document's field evaluation.
#pragma once

#include "document/Positions.h"
#include "platform/ServiceSlot.h"

class TDoc;
class TSection;

namespace view {

class IPageFieldServices {
 public:
  virtual ~IPageFieldServices() = default;
  // Updates the page-dependent fields (PAGE, NUMPAGES, SECTION, SECTIONPAGES and the other
  // page types) in the range for the page the document names.
  virtual void UpdatePageFields(TDoc& doc, const TDocRange& range);
};
inline platform::TServiceSlot<IPageFieldServices> PageFieldServicesSlot{"page field services", platform::PlainService};

// The page-dependent fields of a header or footer range evaluated for the page of this index
// and section (pagination when it builds the page, painting when it lays a header out for the
// page it paints), in an operation bracket of its own with the post actions saved; the caret
// and the flags come back as they were, the range's field positions are brought up to date.
void UpdateHeaderFooterFieldsForPage(TDoc& doc, const TDocRange& range, std::int32_t pageIndex, TSection* section);

}  // namespace view
