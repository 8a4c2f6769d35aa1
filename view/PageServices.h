// The page parts of the reformat services the document model calls: pagination on demand,
// the page count, the page of a paragraph and of a position, the section of a page and the
// in-place layout of a header or footer, and the reformat of a changed paragraph (in place when
// it keeps its lines, else left to the post actions' pagination). The process root registers the instance in
// ReformatServicesSlot; the other reformat services keep their plain answers until the
// painting code extends this class.
#pragma once

#include "document/PostActions.h"

namespace view {

class TPageReformatServices : public IReformatServices {
 public:
  void ReformatParagraph(TDoc& doc, std::int32_t par, std::int32_t firstChangedLine) override;
  void Paginate(TDoc& doc, std::int32_t firstPage, std::int32_t wanted, std::int32_t countBefore) override;
  void CompletePagination(TDoc& doc) override;
  std::int32_t PageCount(TDoc& doc) override;
  std::int32_t PageOfParagraph(TDoc& doc, std::int32_t par) override;
  TSection* SectionOfPage(TDoc& doc, std::int32_t page) override;
  void LocatePosition(TDoc& doc, TDocPosition& position, bool preferPreviousLine) override;
  void LayOutHeaderFooter(TDoc& doc, std::int32_t page, TField* container) override;
  void RemoveEditedHeaderFooterLines(TDoc& doc, std::int32_t page) override;
};

TPageReformatServices& PageReformatServicesInstance();

}  // namespace view
