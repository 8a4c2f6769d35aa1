/*
 * Gives the plain answers of the seam interface by passing calls on to the document or to free
 * functions, with list removal first gathering the paragraphs of the range into one fragment.
 */
#include "document/EditingSeams.h"

#include <algorithm>

#include "document/Document.h"
#include "document/ListOperations.h"
#include "document/NoteOperations.h"
#include "document/SectionOperations.h"

std::vector<std::string> IEditingSeams::OpenSeams() const {
  return {"mark relocation", "field lookup", "styles", "pictures", "spelling"};
}

void IEditingSeams::GetSpellWordRange(TDoc& doc, const TDocPosition& position, TDocSpan& out) {
  doc.GetWordAt(position, out);
}

TSmartSpacingResult IEditingSeams::ApplySmartSpacing(TDoc& doc, const TDocPosition& at) {
  TSmartSpacingResult result;
  doc.ApplySmartSpacing(at, result);
  return result;
}

// The leading :: is needed: without it the name finds this member first, which would call itself
// without end.
void IEditingSeams::SortNoteTexts(TDoc& doc) { ::SortNoteTexts(doc); }

void IEditingSeams::DeleteOrphanedStories(TDoc& doc, std::uint16_t flags) { ::DeleteOrphanedStories(doc, flags); }

void IEditingSeams::FormatSections(TDoc& doc, const TSectionFormat& format, const TDocRange& range) {
  ::FormatSections(doc, range, format);
}

void IEditingSeams::RemoveList(TDoc& doc, const TDocRange& range) {
  TCompoundFragment pars;
  pars.SetCount(0);
  // Clamped to the paragraphs that exist: with 4 of them, a range from 2 to 9 covers 2 and 3.
  const std::int32_t last = std::min(range.End.Par, doc.ParCount() - 1);
  for (std::int32_t p = std::max(range.Start.Par, 0); p <= last; ++p)
    pars.InsertRange(pars.Count(), TDocRange{TDocPosition{p, 0, 0, 0}, TDocPosition{p, doc.Par(p)->CharCount(), 0, 0}});
  if (pars.Count() > 0) RemoveListFrom(doc, &pars);
}
