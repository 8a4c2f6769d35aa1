/*
 * Checks the pages in two passes and returns the first breach found, as text naming the paragraph
 * and line. The first pass walks the pages, counts in one map how often each line is listed as
 * body, footnote or endnote line, and tests page links and tops on the way. The second walks the
 * document's own paragraphs and note fields and holds them against those counts.
 */
#include "view/PaginationCheck.h"

#include <unordered_map>

#include "document/Document.h"
#include "document/Fields.h"
#include "document/Paragraph.h"
#include "view/Page.h"
#include "view/Pagination.h"

namespace view {

std::string CheckPaginationInvariants(TDoc& doc) {
  auto where = [](const char* what, std::int32_t par, std::int32_t line) {
    return std::string(what) + " (paragraph " + std::to_string(par) + ", line " + std::to_string(line) + ")";
  };
  std::unordered_map<const TLine*, int> placed;
  for (const auto& p : view::Pages(doc)) {
    std::unordered_map<std::int32_t, std::int32_t> lastTop;
    for (const TLine* l : p->BodyLines) {
      ++placed[l];
      if (l->Page != p.get()) return where("a body line links to another page", l->Par->Index(), l->Index);
      // Lines with a negative column skip the order test; equal tops pass.
      if (l->Column >= 0) {
        auto it = lastTop.find(l->Column);
        if (it != lastTop.end() && l->Top < it->second) return where("a top above the line before it", l->Par->Index(), l->Index);
        lastTop[l->Column] = l->Top;
      }
    }
    for (const TLine* l : p->FootnoteLines) ++placed[l];
    for (const TLine* l : p->EndnoteLines) ++placed[l];
  }
  for (std::int32_t i = 0; i <= doc.StoryEnd(stMain); ++i) {
    const TPar& par = *doc.Par(i);
    if (par.LineCount() == 0) return where("a main paragraph without lines", i, 0);
    // A line no page lists reads as 0 from the map, so missing and doubled lines fail the same
    // test.
    for (std::int32_t k = 0; k < par.LineCount(); ++k)
      if (placed[LayoutLine(par.Line(k))] != 1) return where("a main line not on exactly one page", i, k);
  }
  for (const auto& f : doc.Fields) {
    if (f->Kind != fkNoteReference || f->NoteText == nullptr) continue;
    bool known = false;
    // Looks the note text up by address before the first dereference, since the link may name a
    // field the document does not hold.
    for (const auto& g : doc.Fields) known = known || g.get() == f->NoteText;
    if (!known || f->NoteText->Kind != fkNoteText) continue;
    TDocRange ref, text;
    doc.GetFieldRange(*f, ref);
    doc.GetFieldRange(*f->NoteText, text);
    if (doc.StoryOf(ref.Start.Par) != stMain) continue;
    const int story = f->NoteText->IsEndnote != 0 ? stEndnotes : stFootnotes;
    if (doc.StoryOf(text.Start.Par) != story) continue;
    const TPar* refPar = doc.Par(ref.Start.Par);
    const TLine* refLine = refPar != nullptr ? LayoutLine(refPar->Line(0)) : nullptr;
    // The reference paragraph's first line gives a lower bound, even when the reference sits
    // further down; 0 if that line has no page.
    const std::int32_t refPage = refLine != nullptr && refLine->Page != nullptr ? refLine->Page->Index : 0;
    for (std::int32_t p = text.Start.Par; p <= text.End.Par && p <= doc.StoryEnd(story); ++p)
      for (std::int32_t k = 0; k < doc.Par(p)->LineCount(); ++k) {
        const TLine* l = LayoutLine(doc.Par(p)->Line(k));
        if (placed[l] > 1) return where("a note line placed twice", p, k);
        if (placed[l] == 1 && l->Page->Index < refPage) return where("a note line before its reference's page", p, k);
      }
  }
  return std::string();
}

}  // namespace view
