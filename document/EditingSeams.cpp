#include "document/EditingSeams.h"

#include "document/Document.h"
#include "document/NoteOperations.h"
#include "document/SectionOperations.h"

std::vector<std::string> IEditingSeams::OpenSeams() const {
  return {"mark relocation", "field lookup", "styles", "lists", "pictures", "spelling"};
}

void IEditingSeams::GetSpellWordRange(TDoc& doc, const TDocPosition& position, TDocSpan& out) {
  doc.GetWordAt(position, out);
}

TSmartSpacingResult IEditingSeams::ApplySmartSpacing(TDoc& doc, const TDocPosition& at) {
  TSmartSpacingResult result;
  doc.ApplySmartSpacing(at, result);
  return result;
}

void IEditingSeams::SortNoteTexts(TDoc& doc) { ::SortNoteTexts(doc); }

void IEditingSeams::DeleteOrphanedStories(TDoc& doc, std::uint16_t flags) { ::DeleteOrphanedStories(doc, flags); }

void IEditingSeams::FormatSections(TDoc& doc, const TSectionFormat& format, const TDocRange& range) {
  ::FormatSections(doc, range, format);
}
