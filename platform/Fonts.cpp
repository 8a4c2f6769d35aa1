/*
 * Turns the raw big-endian tables of a font into design metrics, scales those to pixels and works
 * out characters and widths for 8-bit text. ReadDesignMetrics fills a TDesignMetrics,
 * PixelsPerEmForHeight uses it to turn a requested height into pixels per em, and
 * ScaleDesignMetrics takes both to build the text metrics. The pixel calculations share RoundDiv,
 * so they round the same way. The screen resolution and the listener map are process-wide state,
 * used without a lock.
 */
#include "platform/Fonts.h"

#include <algorithm>
#include <map>

#include "platform/CodePage.h"

namespace platform {

namespace {

int gScreenPpi = 96;

struct TListeners {
  int nextId = 1;
  std::map<int, TFontChangeListener> items;
};
TListeners& Listeners() {
  static TListeners listeners;
  return listeners;
}

// a * b / c in 64 bits, halves away from zero; 0 when c is 0.
std::int64_t RoundDiv(std::int64_t num, std::int64_t den) {
  if (den == 0) return 0;
  if (den < 0) {
    num = -num;
    den = -den;
  }
  // Adds half the divisor before the truncating division; negatives are mirrored first, so 7 / 2
  // gives 4 and -7 / 2 gives -4.
  return num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den);
}

}  // namespace

int ScreenPixelsPerInch() { return gScreenPpi; }
void SetScreenPixelsPerInch(int ppi) { gScreenPpi = ppi > 0 ? ppi : 96; }

int AddFontChangeListener(TFontChangeListener listener) {
  TListeners& l = Listeners();
  int id = l.nextId++;
  l.items.emplace(id, std::move(listener));
  return id;
}

void RemoveFontChangeListener(int id) { Listeners().items.erase(id); }

void BroadcastFontChange() {
  // A listener may remove itself or others while being told: call a copy.
  auto copy = Listeners().items;
  // The live map is checked again before each call, so a listener removed earlier in the round is
  // skipped; one added meanwhile waits for the next broadcast.
  for (auto& [id, listener] : copy)
    if (listener && Listeners().items.count(id)) listener();
}

bool ReadU16BE(const std::string& data, std::size_t offset, std::uint16_t& value) {
  // Comparing the remaining size avoids the wrap that offset + 2 could have. On failure value
  // keeps what it held, which ReadDesignMetrics relies on for its defaults.
  if (offset > data.size() || data.size() - offset < 2) return false;
  value = static_cast<std::uint16_t>((std::uint8_t(data[offset]) << 8) | std::uint8_t(data[offset + 1]));
  return true;
}

bool ReadU32BE(const std::string& data, std::size_t offset, std::uint32_t& value) {
  if (offset > data.size() || data.size() - offset < 4) return false;
  value = (std::uint32_t(std::uint8_t(data[offset])) << 24) |
          (std::uint32_t(std::uint8_t(data[offset + 1])) << 16) |
          (std::uint32_t(std::uint8_t(data[offset + 2])) << 8) | std::uint8_t(data[offset + 3]);
  return true;
}

bool ReadDesignMetrics(const std::string& head, const std::string& hhea, const std::string& os2,
                       TDesignMetrics& result) {
  result = TDesignMetrics{};
  std::uint16_t upem = 0;
  // head: version(4) fontRevision(4) checkSumAdjustment(4) magicNumber(4) flags(2) unitsPerEm(2)
  if (!ReadU16BE(head, 18, upem) || upem < 16 || upem > 16384) return false;
  result.UnitsPerEm = upem;
  ReadU16BE(head, 44, result.MacStyle);

  // hhea: version(4) ascender(2) descender(2) lineGap(2)
  std::int16_t hAsc = 0, hDesc = 0, hGap = 0;
  bool haveHhea = ReadS16BE(hhea, 4, hAsc) && ReadS16BE(hhea, 6, hDesc) && ReadS16BE(hhea, 8, hGap);

  // OS/2: version(2) xAvgCharWidth(2) usWeightClass(2) ... usWinAscent(74) usWinDescent(76)
  //       ulCodePageRange1(78, version 1 and later)
  std::int16_t avg = 0;
  std::uint16_t weight = 0, winAsc = 0, winDesc = 0, version = 0;
  // Two zero Win values count as absent, so the hhea pair is tried next.
  bool haveWin = ReadU16BE(os2, 74, winAsc) && ReadU16BE(os2, 76, winDesc) && (winAsc || winDesc);
  if (ReadS16BE(os2, 2, avg) && avg > 0) result.AvgCharWidth = avg;
  if (ReadU16BE(os2, 4, weight) && weight >= 1 && weight <= 1000) result.Weight = weight;
  if (ReadU16BE(os2, 0, version) && version >= 1) ReadU32BE(os2, 78, result.CodePageRange1);

  if (haveWin) {
    result.Ascent = winAsc;
    result.Descent = winDesc;
  } else if (haveHhea) {
    result.Ascent = std::max<int>(0, hAsc);
    result.Descent = std::max<int>(0, -int(hDesc));
  } else {
    // With neither table usable the em is split 4 to 1: 1000 units give 800 and 200. Subtracting
    // keeps the sum equal to the em.
    result.Ascent = upem * 4 / 5;
    result.Descent = upem - result.Ascent;
  }
  if (haveHhea) {
    // The line gap loses whatever the chosen cell has beyond the hhea one: Win 1900 + 500 against
    // hhea 1800 and -400 gives an extra of 200, so a gap of 300 leaves 100.
    int extra = (result.Ascent + result.Descent) - (int(hAsc) - int(hDesc));
    result.LineGap = std::max(0, int(hGap) - extra);
  }
  if (result.AvgCharWidth == 0) result.AvgCharWidth = upem / 2;
  return true;
}

int PixelsPerEmForHeight(int height, const TDesignMetrics& m) {
  if (height < 0) return height == INT32_MIN ? INT32_MAX : -height;
  // At 96 pixels per inch this is 12 * 96 / 72 = 16.
  if (height == 0) return static_cast<int>(RoundDiv(12LL * ScreenPixelsPerInch(), 72));
  int cell = m.Ascent + m.Descent;
  if (cell <= 0 || m.UnitsPerEm <= 0) return height;
  // A height of 24 with 1000 units per em and a cell of 1200 units gives 20; the floor of 1 keeps
  // a tiny height from rounding to 0.
  return static_cast<int>(std::max<std::int64_t>(1, RoundDiv(std::int64_t(height) * m.UnitsPerEm, cell)));
}

TTextMetrics ScaleDesignMetrics(const TDesignMetrics& m, int ppem, std::int64_t hscale) {
  TTextMetrics t;
  if (m.UnitsPerEm <= 0) return t;
  auto scale = [&](std::int64_t v) {
    return static_cast<std::int32_t>(RoundDiv(v * ppem, m.UnitsPerEm));
  };
  t.Ascent = scale(m.Ascent);
  t.Descent = scale(m.Descent);
  // Summed from the rounded parts, not scaled on its own, so that Height equals Ascent + Descent
  // exactly.
  t.Height = t.Ascent + t.Descent;
  t.InternalLeading = std::max(0, t.Height - ppem);
  t.ExternalLeading = scale(m.LineGap);
  t.AveCharWidth = static_cast<std::int32_t>(
      RoundDiv(std::int64_t(m.AvgCharWidth) * ppem * hscale, std::int64_t(m.UnitsPerEm) * 65536));
  t.MaxCharWidth = static_cast<std::int32_t>(
      RoundDiv(std::int64_t(m.UnitsPerEm) * ppem * hscale, std::int64_t(m.UnitsPerEm) * 65536));
  t.Weight = m.Weight;
  t.FirstChar = 0x20;
  t.LastChar = 0xFF;
  t.DefaultChar = 0x1F;
  t.BreakChar = 0x20;
  return t;
}

std::vector<int> CharsetsOfCodePageRange(std::uint32_t range1) {
  static const struct {
    int bit;
    int charset;
  } kBits[] = {
      {0, ANSI_CHARSET},       {1, EASTEUROPE_CHARSET}, {2, RUSSIAN_CHARSET},
      {3, GREEK_CHARSET},      {4, TURKISH_CHARSET},    {5, HEBREW_CHARSET},
      {6, ARABIC_CHARSET},     {7, BALTIC_CHARSET},     {8, VIETNAMESE_CHARSET},
      {16, THAI_CHARSET},      {17, SHIFTJIS_CHARSET},  {18, GB2312_CHARSET},
      {19, HANGEUL_CHARSET},   {20, CHINESEBIG5_CHARSET}, {21, JOHAB_CHARSET},
      {29, MAC_CHARSET},       {31, SYMBOL_CHARSET},
  };
  std::vector<int> result;
  for (const auto& b : kBits)
    if (range1 & (1u << b.bit)) result.push_back(b.charset);
  return result;
}

char32_t TFont::CharOfByte(std::uint8_t byte) const {
  int charset = LogFont().CharSet;
  if (charset == SYMBOL_CHARSET) {
    int adv;
    if (DesignAdvance(0xF000u + byte, adv)) return 0xF000u + byte;
    return byte;
  }
  int cp = CodePageOfCharset(charset);
  if (cp == 0) cp = ResolveCodePage(CP_ACP);
  if (byte < 0x80 && !IsMultiByteCodePage(cp)) return byte;
  WideString w;
  std::string one(1, static_cast<char>(byte));
  // A byte that does not convert to exactly one wide unit stands for itself below 0x80 and becomes
  // U+FFFD from there up.
  if (!MultiByteToWide(cp, one, w) || w.size() != 1) return byte < 0x80 ? byte : 0xFFFD;
  return w[0];
}

int TFont::PixelAdvance(char32_t ch) const {
  int adv = 0;
  if (!DesignAdvance(ch, adv)) return -1;
  int upem = UnitsPerEm();
  if (upem <= 0) return -1;
  // Dividing by 65536 in the same step undoes the fixed-point scale with a single rounding: 1024
  // of 2048 units at 16 pixels per em and scale 65536 gives 8.
  return static_cast<int>(
      RoundDiv(std::int64_t(adv) * PixelsPerEm() * HorizontalScale(), std::int64_t(upem) * 65536));
}

bool TFont::CharWidths(int first, int last, std::int32_t* widths) const {
  if (first < 0 || last > 255 || first > last || !widths) return false;
  bool any = false;
  for (int c = first; c <= last; ++c) {
    int w = PixelAdvance(CharOfByte(static_cast<std::uint8_t>(c)));
    // The array is indexed from first, so it needs last - first + 1 entries. A missing glyph
    // stores 0 and does not count towards the result.
    widths[c - first] = w < 0 ? 0 : w;
    any = any || w >= 0;
  }
  return any;
}

}  // namespace platform
