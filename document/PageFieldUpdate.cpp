// The counts the fields of headers and footers show, taken again once the pages are complete.
// A header is laid out for every page while the pages are built, when the page count is not
// known yet; it shows the counts stored here instead, and the pages are built again when they
// changed.
#include <algorithm>

#include "document/Document.h"
#include "document/FieldResults.h"
#include "document/Fields.h"
#include "document/PostActions.h"
#include "document/Section.h"

namespace {

constexpr std::uint8_t ftPageType = 33;
constexpr std::uint8_t ftSectionType = 65;

struct THeaderFooterNeeds {
  bool Counts = false;  // an updatable field other than PAGE and SECTION
  bool Words = false;   // NUMWORDS or NUMCHARS
};

THeaderFooterNeeds HeaderFooterNeeds(TDoc& doc) {
  THeaderFooterNeeds needs;
  doc.UpdateFieldPositions();
  for (const auto& f : doc.Fields) {
    if (f->Kind != fkField || !UpdatableFieldTypes.Contains(f->FieldType)) continue;
    if (f->FieldType == ftPageType || f->FieldType == ftSectionType) continue;
    if (doc.StoryOf(f->Start.Par) != stHeadersFooters) continue;
    needs.Counts = true;
    needs.Words = needs.Words || StatisticsFieldTypes.Contains(f->FieldType);
  }
  return needs;
}

// The document properties that fields show, each ended by a zero character.
WideString PropertyTexts(const TDocProps& props) {
  WideString text;
  for (const WideString* p : {&props.Title, &props.Subject, &props.Author, &props.Operator, &props.Keywords,
                              &props.Comments}) {
    text += *p;
    text.push_back(u'\0');
  }
  return text;
}

}  // namespace

void TDoc::UpdatePageDependentFields() {
  if (!Flag(dsPageFieldsStale) || Flag(dsPageFieldsHeld)) return;
  IReformatServices& pages = ReformatServices();
  // The counts are those of the finished pages: until then the flag stays for a later pass.
  if (!Flag(dsPagesComplete)) return;
  const THeaderFooterNeeds needs = HeaderFooterNeeds(*this);
  if (needs.Counts) {
    TStoredFieldCounts counts;
    counts.Stored = true;
    if (needs.Words) {
      CountMainText(*this, counts.WordCount, counts.CharCount);
      counts.Words = true;
    }
    counts.Pages = pages.PageCount(*this);
    counts.PropertyTexts = PropertyTexts(Props);
    for (const auto& section : Sections) {
      const auto index = static_cast<std::size_t>(std::max(section->SectionIndex, 0));
      if (counts.SectionPages.size() <= index) counts.SectionPages.resize(index + 1, 0);
      counts.SectionPages[index] = section->CountPages();
    }
    const TStoredFieldCounts& old = StoredFieldCounts;
    const bool changed = !old.Stored || old.Words != counts.Words || old.Pages != counts.Pages ||
                         old.WordCount != counts.WordCount || old.CharCount != counts.CharCount ||
                         old.SectionPages != counts.SectionPages || old.PropertyTexts != counts.PropertyTexts;
    StoredFieldCounts = std::move(counts);
    if (changed) {
      // The headers and footers of the pages in view show the new counts; the pages after
      // them are built again in the background.
      const TDocPosition caret = Caret;
      {
        TFlagScope stored(*this, dsUseStoredCounts, true);
        TFlagScope noScroll(*this, dsNoCaretScroll, true);
        TFlagScope panel(*this, dsPanelNavigation, true);
        // A scoped search goes on over the caret put back here.
        TFlagScope searching(*this, dsFindSelecting, true);
        const std::int32_t last = std::max(pages.LastVisiblePage(*this), 0);
        pages.Paginate(*this, 0, last + 1, pages.PageCount(*this));
      }
      Caret = caret;
      pages.UpdateCaretPosition(*this);
      pages.Redraw(*this);
    }
  }
  SetFlag(dsPageFieldsStale, false);
}
