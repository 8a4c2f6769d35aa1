#include "document/EditingSeams.h"

#include "document/Document.h"

std::vector<std::string> IEditingSeams::OpenSeams() const {
  return {"mark relocation", "field lookup", "note order", "sections", "styles", "lists", "pictures", "spelling"};
}

void IEditingSeams::GetSpellWordRange(TDoc& doc, const TDocPosition& position, TDocSpan& out) {
  doc.GetWordAt(position, out);
}

TSmartSpacingResult IEditingSeams::ApplySmartSpacing(TDoc& doc, const TDocPosition& at) {
  TSmartSpacingResult result;
  doc.ApplySmartSpacing(at, result);
  return result;
}
