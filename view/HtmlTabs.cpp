// Tab fills of the web-page writer: a tab is written as as many spaces or leader characters as
// span it in its laid-out line. Both widths are layout units (1/8 screen pixel at zoom 100):
// the tab's from the line's boundaries, the fill's from the font made for line building.
#include "document/Paragraph.h"
#include "foundation/Fonts.h"
#include "view/Line.h"
#include "view/Measuring.h"

namespace view {

std::int32_t TLayoutServices::TabFillCount(TPar& par, std::int32_t charIndex, const TCharFormat& format, char fill) {
  if (par.Doc == nullptr || par.LineCount() == 0) return -1;
  const TLine* line = LayoutLine(par.Line(par.LineOfOffset(charIndex, 0, false)));
  if (line == nullptr) return -1;
  const std::int32_t k = charIndex - line->FirstChar;
  if (k < 0 || static_cast<std::size_t>(k) + 1 >= line->XPositions.size()) return -1;
  const std::int32_t width = line->XPositions[static_cast<std::size_t>(k) + 1] - line->XPositions[static_cast<std::size_t>(k)];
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
