// Tab fills of the web-page writer: a tab is written as as many spaces or leader characters as
// span it in its laid-out line. Both widths are layout units (1/8 screen pixel at zoom 100):
// the tab's from the line's boundaries, the fill's from the font made for line building.
// Pagination lays every paragraph out before a page is written; one it has not reached yet is
// laid out here.
#include <algorithm>

#include "document/Document.h"
#include "document/Paragraph.h"
#include "document/Section.h"
#include "foundation/Fonts.h"
#include "view/Line.h"
#include "view/Measuring.h"

namespace view {

namespace {

// A paragraph (or a list label's owner) that pagination has not laid out yet is laid out here
// at the text width of its section's page.
void EnsureLaidOut(TPar& par) {
  TPar& owner = par.LabelOwner != nullptr ? *par.LabelOwner : par;
  if (owner.Doc == nullptr || (owner.LineCount() > 0 && LayoutLine(owner.Line(0)) != nullptr)) return;
  std::int32_t width = 9360;
  if (const TSection* section = owner.Doc->PageSetupSectionOf(owner.Index())) {
    const TPageSetup& ps = section->PageSetup;
    width = std::max(720, ps.PageWidth - ps.MarginLeft - ps.MarginRight);
  }
  owner.Reformat(true, width);
}

}  // namespace

std::int32_t TLayoutServices::TabFillCount(TPar& par, std::int32_t charIndex, const TCharFormat& format, char fill) {
  if (par.Doc == nullptr) return -1;
  EnsureLaidOut(par);
  if (par.LineCount() == 0) return -1;
  const TLine* line = LayoutLine(par.Line(par.LineOfOffset(charIndex, 0, false)));
  if (line == nullptr) return -1;
  const std::int32_t k = charIndex - line->FirstChar;
  if (k < 0 || static_cast<std::size_t>(k) + 1 >= line->XPositions().size()) return -1;
  const std::int32_t width = line->XPositions()[static_cast<std::size_t>(k) + 1] - line->XPositions()[static_cast<std::size_t>(k)];
  // The measuring font is line building's shared one: what it held is put back.
  TMeasuringState& m = Measuring();
  const TCharFormat keptFormat = m.Format;
  TSharedFont* const keptFont = m.Font;
  TKerningPairs* const keptKerning = m.Kerning;
  SetMeasuringFormat(*par.Doc, format);
  const std::int32_t advance = m.Font != nullptr ? m.Font->Widths[static_cast<std::uint8_t>(fill)] : 0;
  m.Format = keptFormat;
  m.Font = keptFont;
  m.Kerning = keptKerning;
  if (advance <= 0) return -1;
  return width / advance;
}

}  // namespace view
