/*
 * Converts between twips, half-points, screen pixels and layout units, classifies bytes for line
 * breaking and picks the font that measures text. The conversions multiply in 64 bits before
 * dividing and switch formula on IsZoomedPass. SetMeasuringFormat scales a format with
 * SizeToLayout and hands it to SelectFont, which takes the pixel height from FontHeightOf and
 * leaves font, metrics and kerning pairs in the state behind Measuring(). That state is shared by
 * the whole program, so a selection replaces the one before it.
 */
#include "view/Measuring.h"

#include <algorithm>
#include <array>
#include <climits>

#include "document/Document.h"
#include "foundation/CharClasses.h"
#include "foundation/Fonts.h"
#include "foundation/Kerning.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"

namespace view {

namespace {

constexpr std::int32_t MaxLayoutSize = 0x7FFF * 8;
constexpr std::uint8_t kApostrophes[4] = {39, 96, 145, 146};

// Zero or negative settings fall back to 100 percent and 96 dpi, so these three results are
// positive and can be used as divisors below.
std::int64_t ZoomX(const TDoc& doc) { return doc.Zoom > 0 ? doc.Zoom : 100; }
std::int64_t ZoomY(const TDoc& doc) { return doc.ZoomY > 0 ? doc.ZoomY : 100; }
std::int64_t Dpi(const TDoc& doc) { return doc.ScreenDpi > 0 ? doc.ScreenDpi : 96; }

// n / d rounded half up for either sign of n (negative values mirror the positive ones).
std::int64_t RoundDiv64(std::int64_t n, std::int64_t d) {
  if (n < 0) return -RoundDiv64(-n, d);
  return (n + d / 2) / d;
}

// value x 100 / zoom, plus one when the remainder is 50 or more.
std::int32_t UnZoom(std::int64_t value, std::int64_t zoom) {
  std::int64_t p = value * 100;
  std::int64_t q = p / zoom;
  if (p % zoom >= 50 && p >= 0) ++q;
  return Clamp32(q);
}

struct TCaseTable {
  std::array<std::uint8_t, 256> Upper{};
  std::array<std::uint8_t, 256> Lower{};
  TCaseTable() {
    // Starting from identity means that a failed conversion, of the whole string or of one
    // character, leaves the byte mapped to itself rather than to 0.
    for (int c = 0; c < 256; ++c) Upper[c] = Lower[c] = static_cast<std::uint8_t>(c);
    std::string bytes;
    for (int c = 32; c < 256; ++c) bytes.push_back(static_cast<char>(c));
    WideString wide;
    if (!platform::MultiByteToWide(1252, bytes, wide) || wide.size() != bytes.size()) return;
    const WideString up = platform::UpperCaseWide(wide);
    const WideString low = platform::LowerCaseWide(wide);
    // Position i stands for byte 32 + i ('a' = 97 is at i = 65), so a case mapping that changed
    // the length would shift the later entries.
    if (up.size() != wide.size() || low.size() != wide.size()) return;
    for (std::size_t i = 0; i < wide.size(); ++i) {
      AnsiString u, l;
      if (platform::WideToMultiByte(1252, std::u16string_view(&up[i], 1), u) && u.size() == 1 && up[i] != u'?')
        Upper[static_cast<std::size_t>(32 + i)] = static_cast<std::uint8_t>(u[0]);
      if (platform::WideToMultiByte(1252, std::u16string_view(&low[i], 1), l) && l.size() == 1 && low[i] != u'?')
        Lower[static_cast<std::size_t>(32 + i)] = static_cast<std::uint8_t>(l[0]);
    }
  }
};

const TCaseTable& Cases() {
  static const TCaseTable table;
  return table;
}

}  // namespace

std::int32_t Clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

std::int32_t RoundDiv(std::int64_t n, std::int64_t d) { return Clamp32(RoundDiv64(n, d)); }

bool IsZoomedPass(const TDoc& doc) { return doc.StateFlags[dsZoomedMeasuring] != 0; }

std::int32_t TwipsToLayoutX(const TDoc& doc, std::int32_t twips) {
  // 144000 is 1440 twips per inch times 100 percent. At 96 dpi one inch gives 144 pixels at zoom
  // 150, and 1440 x 8 x 96 / 1440 = 768 layout units outside the zoomed pass.
  if (IsZoomedPass(doc)) return RoundDiv(static_cast<std::int64_t>(twips) * Dpi(doc) * ZoomX(doc), 144000);
  return RoundDiv(static_cast<std::int64_t>(twips) * 8 * Dpi(doc), 1440);
}

std::int32_t TwipsToLayoutY(const TDoc& doc, std::int32_t twips) {
  if (IsZoomedPass(doc)) return RoundDiv(static_cast<std::int64_t>(twips) * Dpi(doc) * ZoomY(doc), 144000);
  return RoundDiv(static_cast<std::int64_t>(twips) * 8 * Dpi(doc), 1440);
}

std::int32_t LayoutToTwipsX(const TDoc& doc, std::int32_t value) {
  // Converting there and back is not exact: at 96 dpi 1 twip rounds to 1 layout unit (0.53), which
  // returns as 2 twips (1.875).
  if (IsZoomedPass(doc)) return RoundDiv(static_cast<std::int64_t>(value) * 144000, Dpi(doc) * ZoomX(doc));
  return RoundDiv(static_cast<std::int64_t>(value) * 1440, 8 * Dpi(doc));
}

std::int32_t PixelsToLayoutX(const TDoc& doc, std::int32_t pixels) {
  if (IsZoomedPass(doc)) return RoundDiv(static_cast<std::int64_t>(pixels) * ZoomX(doc), 100);
  return Clamp32(static_cast<std::int64_t>(pixels) * 8);
}

std::int32_t PixelsToLayoutY(const TDoc& doc, std::int32_t pixels) {
  if (IsZoomedPass(doc)) return RoundDiv(static_cast<std::int64_t>(pixels) * ZoomY(doc), 100);
  return Clamp32(static_cast<std::int64_t>(pixels) * 8);
}

std::int32_t LayoutToPixelsX(const TDoc& doc, std::int32_t value) {
  if (IsZoomedPass(doc)) return UnZoom(value, ZoomX(doc));
  return LayoutToPixels(value);
}

std::int32_t LayoutToPixelsY(const TDoc& doc, std::int32_t value) {
  if (IsZoomedPass(doc)) return UnZoom(value, ZoomY(doc));
  return LayoutToPixels(value);
}

std::int32_t LayoutToPixels(std::int32_t value) { return RoundDiv(value, 8); }

std::int32_t SizeToLayout(const TDoc& doc, std::int32_t halfPoints) {
  // NotSet is a marker, not a size; scaling it would make it unrecognizable to the later
  // comparisons in SelectFont.
  if (halfPoints == NotSet || halfPoints == 0) return halfPoints;
  if (IsZoomedPass(doc)) return RoundDiv(static_cast<std::int64_t>(halfPoints) * ZoomY(doc), 100);
  return Clamp32(static_cast<std::int64_t>(halfPoints) * 8);
}

bool IsBreakAfter(std::uint8_t c) {
  switch (c) {
    case 9: case 14: case 15: case 16: case 19: case 20: case 21: case 32: case 45:
      return true;
    default:
      return false;
  }
}

bool IsLayoutWordSeparator(std::uint8_t c) { return IsWordSeparator(c); }

TElisionSeparators::TElisionSeparators() {
  for (int i = 0; i < 4; ++i) {
    // The entries are changed in the shared table itself, so the effect reaches beyond the owner
    // of the scope. Nested scopes work if closed in reverse order: the inner one saves and
    // restores the 1s of the outer one.
    saved_[i] = charclass_detail::Tables.WordSeparators[kApostrophes[i]];
    charclass_detail::Tables.WordSeparators[kApostrophes[i]] = 1;
  }
}

TElisionSeparators::~TElisionSeparators() {
  for (int i = 0; i < 4; ++i) charclass_detail::Tables.WordSeparators[kApostrophes[i]] = saved_[i];
}

bool NeedsWideMeasure(int charset, bool systemDbcs) {
  // Tested first because a symbol font would otherwise pass the "not ANSI" test at the end.
  if (charset == platform::SYMBOL_CHARSET) return false;
  if (charset == 128 || charset == 134 || charset == 136) return true;
  return charset != platform::ANSI_CHARSET || systemDbcs;
}

std::uint8_t UpperByte(std::uint8_t c) { return Cases().Upper[c]; }
// Needs a differing capital as well: 'a' has Upper 65 and Lower 97 and passes, while a digit
// equals both entries and fails.
bool IsLowerByte(std::uint8_t c) { return Cases().Upper[c] != c && Cases().Lower[c] == c; }

TMeasuringState& Measuring() {
  static TMeasuringState state;
  return state;
}

std::int32_t FontHeightOf(const TDoc& doc, std::int32_t size, bool zoomed) {
  // Half-points are 1/144 inch, hence the divisor. 12 points is 24 half-points, or 192 at the
  // measuring scale, and gives -(192 x 96 / 144) = -128 at 96 dpi, eight times the 16 pixels on
  // screen.
  const std::int64_t s = std::clamp<std::int64_t>(size, 1, MaxLayoutSize);
  if (zoomed) {
    const std::int32_t h = -RoundDiv(s * (doc.ZoomedDpiY > 0 ? doc.ZoomedDpiY : 96), 144);
    // Heights from 0 to -2 are raised to three pixels; the unzoomed branch only rules out 0.
    return h >= -2 ? -3 : h;
  }
  const std::int32_t h = -RoundDiv(s * Dpi(doc), 144);
  return h == 0 ? -1 : h;
}

void SelectFont(TDoc& doc, const TCharFormat& format, unsigned flags) {
  TMeasuringState& m = Measuring();
  // Cleared before anything can return, so pairs of the previous font never stay beside a new one.
  m.Kerning = nullptr;
  TFontManager* fonts = FontManager();
  if (fonts == nullptr) {
    m.Font = nullptr;
    return;
  }
  TCharFormat f = format;
  if (f.Font == NotSet || f.Font < 0 || f.Font >= fonts->FontCount()) f.Font = fonts->DefaultFont;
  // The fallback size is in half-points and has to be scaled here, whereas f.FontSize already
  // arrives at the measuring scale.
  std::int64_t size = f.FontSize == NotSet || f.FontSize <= 0 ? SizeToLayout(doc, DefaultCharFormat.FontSize) : f.FontSize;
  size = std::clamp<std::int64_t>(size, 1, MaxLayoutSize);
  const bool smallCaps = (flags & sfSmallCaps) != 0 && f.SmallCaps != 0 && f.SmallCaps != NotSet;
  const bool zoomed = (flags & sfZoomed) != 0;
  const bool select = (flags & sfSelect) != 0;
  std::int64_t full = smallCaps ? RoundDiv64(size * 80, 100) : size;
  if (full < 1) full = 1;
  const std::int32_t height = FontHeightOf(doc, static_cast<std::int32_t>(full), zoomed);
  TSharedFont* font = fonts->SelectFont(f, height, nullptr, select, false);
  m.Font = font;
  // Taken before the super- or subscript font replaces m.Font, so the metrics stay those of the
  // full-size font.
  m.CurrentAscent = font != nullptr ? font->Ascent : 0;
  m.CurrentDescent = font != nullptr ? font->Descent : 0;
  std::int32_t measureHeight = height;
  if ((flags & sfSuperSub) != 0 && (f.SuperSub == 1 || f.SuperSub == 2)) {
    // Computed from size, not from the already reduced full: 52 is 80 percent of 65. Size 192
    // gives 125, or 100 with small capitals.
    const std::int64_t reduced = std::max<std::int64_t>(1, RoundDiv64(size * (smallCaps ? 52 : 65), 100));
    measureHeight = FontHeightOf(doc, static_cast<std::int32_t>(reduced), zoomed);
    m.Font = fonts->SelectFont(f, measureHeight, nullptr, select, false);
  }
  // The threshold is compared with the unreduced size, but the pairs are requested for
  // measureHeight and the font that really measures. Both sides must be at the same scale.
  if ((flags & sfKerning) != 0 && f.Kerning != NotSet && f.Kerning > 0 && size >= f.Kerning && m.Font != nullptr &&
      KerningManager() != nullptr)
    m.Kerning = KerningManager()->SelectPairs(f, measureHeight, m.Font->Handle.get());
}

void SetMeasuringFormat(TDoc& doc, const TCharFormat& format) {
  TMeasuringState& m = Measuring();
  TCharFormat f = format;
  // Expects half-points: passing the stored m.Format back in would scale twice, 24 to 192 to 1536.
  // An unset size stays unset in m.Format, since SelectFont applies the default to its own copy.
  f.FontSize = SizeToLayout(doc, f.FontSize);
  if (f.Kerning != NotSet && f.Kerning > 0) f.Kerning = SizeToLayout(doc, f.Kerning);
  m.Format = f;
  // Any copy saved at a break opportunity belongs to the earlier format and is dropped.
  m.Saved = false;
  m.ReselectDue = false;
  SelectFont(doc, f, sfKerning | sfSuperSub | sfSmallCaps);
}

}  // namespace view
