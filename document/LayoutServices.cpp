/*
 * Supplies the line and the unit conversion that serve without a layout engine. A paragraph gets a
 * line from CreateLine, sets its start offsets and format, then calls Build, which moves the
 * shared state to the end of the content, so one line takes all that is left.
 */
#include "document/LayoutServices.h"

#include <algorithm>

#include "document/Document.h"
#include "document/Paragraph.h"
#include "foundation/Content.h"

TLine::TLine(TPar& par, std::int32_t width, std::int32_t index)
    : Par(&par), Width(width), Index(index) {}

TLine::~TLine() = default;

TCharFormat TLine::StartFormat() const { return DefaultCharFormat; }

TCharFormat TPlainLine::StartFormat() const { return startFormat_ != nullptr ? *startFormat_ : DefaultCharFormat; }

void TPlainLine::SetStartFormat(const TCharFormat& format) {
  if (format == DefaultCharFormat)
    startFormat_.reset();
  else if (startFormat_ != nullptr)
    *startFormat_ = format;
  else
    startFormat_ = std::make_unique<TCharFormat>(format);
}

void TLine::Build(TLayoutState& state) {
  // The rest of the paragraph in one line, without measuring.
  TContentCursor cursor(Par->Content, state.ContentOffset);
  std::int32_t chars = 0;
  while (!cursor.AtEnd()) {
    // Applied on the way so that state.Format ends up as the format in effect after the line.
    cursor.ApplyTo(state.Format);
    chars += cursor.CharCount();
    cursor.Next();
  }
  CharCount = chars;
  state.CharIndex += chars;
  // Damaged bytes at the end are passed over as well: nothing more can be laid out.
  state.ContentOffset = Par->Content.Size();
}

std::int32_t TLine::GetCharX(std::int32_t /*count*/) const { return 0; }

bool TLine::EndsWithBreak() const {
  if (CharCount <= 0) return false;
  const std::int32_t last = FirstChar + CharCount - 1;
  // A line with FirstChar 10 and CharCount 5 looks at character 14.
  if (last < 0 || last >= Par->PlainText.Size()) return false;
  const std::uint8_t c = Par->PlainText[last];
  return c == pcColumnBreak || c == pcLineBreak || c == pcPageBreak;
}

std::unique_ptr<TLine> ILayoutServices::CreateLine(TPar& par, std::int32_t width, std::int32_t index) {
  return std::make_unique<TPlainLine>(par, width, index);
}

std::int32_t ILayoutServices::TwipsToLineUnits(const TDoc* doc, std::int32_t twips) {
  const std::int64_t dpi = doc != nullptr && doc->ScreenDpi > 0 ? doc->ScreenDpi : 96;
  // The 64-bit product cannot overflow before the division: 720 twips at 96 dpi give 720 * 8 * 96
  // / 1440 = 384 units, or 48 pixels.
  return static_cast<std::int32_t>(static_cast<std::int64_t>(twips) * 8 * dpi / 1440);
}

