/*
 * Turns a font's glyph-based kerning data into pixel adjustments between 8-bit characters and
 * keeps them ready for lookup. The 'kern' bytes become glyph pairs, the 'cmap' table links those
 * glyphs to the bytes that show them, and the scaled, sorted pairs are packed into a memory block
 * with an index by first character. The manager holds such blocks by font and height and remembers
 * the one last selected; a reset frees them all. The functions at the end reach that manager
 * through the shared formatting managers.
 */
#include "foundation/Kerning.h"

#include <algorithm>
#include <limits>
#include <map>

#include "foundation/Fonts.h"
#include "foundation/SharedManagers.h"

using platform::ReadS16BE;
using platform::ReadU16BE;
using platform::ReadU32BE;

namespace {

constexpr std::uint16_t kCoverageHorizontal = 0x0001;
constexpr std::uint16_t kCoverageMinimum = 0x0002;
constexpr std::uint16_t kCoverageCrossStream = 0x0004;
constexpr std::uint16_t kCoverageOverride = 0x0008;

// Apple layout coverage bits.
constexpr std::uint16_t kAppleVertical = 0x8000;
constexpr std::uint16_t kAppleCrossStream = 0x4000;
constexpr std::uint16_t kAppleVariation = 0x2000;

using TPairMap = std::map<std::uint32_t, std::int64_t>;

// Reads the format-0 body at offset (nPairs and the binary-search fields, then the pairs) into
// map (nullptr: passed over); returns the offset just after the last pair. Pairs that do not
// fit in the table are not read.
std::size_t ReadFormat0(const std::string& kern, std::size_t offset, bool replace, TPairMap* map) {
  std::uint16_t nPairs = 0;
  // Returning the table's size makes the caller's loop stop, since it ends once the next offset
  // reaches the end.
  if (!ReadU16BE(kern, offset, nPairs)) return kern.size();
  std::size_t first = offset + 8;
  // Must come before the subtraction below, which is unsigned and would wrap to a huge pair count.
  if (first > kern.size()) return kern.size();
  std::size_t available = (kern.size() - first) / 6;
  std::size_t count = std::min<std::size_t>(nPairs, available);
  if (map == nullptr) return first + 6 * count;
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t at = first + 6 * i;
    std::uint16_t left = 0, right = 0;
    std::int16_t value = 0;
    ReadU16BE(kern, at, left);
    ReadU16BE(kern, at + 2, right);
    ReadS16BE(kern, at + 4, value);
    // With the left glyph in the high half, the map's own order is by left and then right glyph: 3
    // and 5 give 0x00030005.
    std::uint32_t key = (std::uint32_t(left) << 16) | right;
    if (replace)
      (*map)[key] = value;
    else
      (*map)[key] += value;
  }
  return first + 6 * count;
}

std::int32_t ClampToInt32(std::int64_t v) {
  // The lowest 32-bit value is left out, so a result can be negated without overflow.
  constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min() + 1;
  constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::clamp(v, lo, hi));
}

// Offset of the format-4 subtable used for character lookups; 0 when none.
std::size_t FindFormat4(const std::string& cmap) {
  std::uint16_t numTables = 0;
  if (!ReadU16BE(cmap, 2, numTables)) return 0;
  std::size_t unicodePlatform = 0;
  for (std::size_t i = 0; i < numTables; ++i) {
    std::size_t rec = 4 + 8 * i;
    std::uint16_t platformId = 0, encodingId = 0, format = 0;
    std::uint32_t offset = 0;
    if (!ReadU16BE(cmap, rec, platformId) || !ReadU16BE(cmap, rec + 2, encodingId) ||
        !ReadU32BE(cmap, rec + 4, offset))
      break;
    if (offset == 0 || !ReadU16BE(cmap, offset, format) || format != 4) continue;
    // Such a subtable ends the search at once; one of platform 0 is only remembered and used when
    // the records offer nothing better.
    if (platformId == 3 && (encodingId == 0 || encodingId == 1)) return offset;
    if (platformId == 0 && unicodePlatform == 0) unicodePlatform = offset;
  }
  return unicodePlatform;
}

std::uint16_t GlyphOf(const std::string& cmap, std::size_t sub, std::uint16_t segCount, char32_t ch) {
  if (ch > 0xFFFF) return 0;
  // The arrays lie one after another, segCount 16-bit entries each, with two padding bytes after
  // the end codes. With sub 100 and two segments they start at 114, 120, 124 and 128.
  std::size_t ends = sub + 14;
  std::size_t starts = ends + 2 * std::size_t(segCount) + 2;
  std::size_t deltas = starts + 2 * std::size_t(segCount);
  std::size_t rangeOffsets = deltas + 2 * std::size_t(segCount);
  for (std::size_t s = 0; s < segCount; ++s) {
    std::uint16_t end = 0, start = 0, rangeOffset = 0;
    std::int16_t delta = 0;
    if (!ReadU16BE(cmap, ends + 2 * s, end)) return 0;
    // Segments are ordered by end code, so the first one that ends at or after ch is the only one
    // that can hold it. If it starts later, ch is not mapped.
    if (ch > end) continue;
    if (!ReadU16BE(cmap, starts + 2 * s, start) || !ReadS16BE(cmap, deltas + 2 * s, delta) ||
        !ReadU16BE(cmap, rangeOffsets + 2 * s, rangeOffset))
      return 0;
    if (ch < start) return 0;
    // The sum is taken modulo 65536, which lets a negative delta work in unsigned arithmetic:
    // character 65 with delta -29 gives glyph 36.
    if (rangeOffset == 0) return static_cast<std::uint16_t>((ch + std::uint32_t(delta)) & 0xFFFF);
    // The range offset counts from the position of its own entry in the array, not from the start
    // of the subtable. A glyph of 0 found there means unmapped, and the delta is not added to it.
    std::size_t at = rangeOffsets + 2 * s + rangeOffset + 2 * std::size_t(ch - start);
    std::uint16_t glyph = 0;
    if (!ReadU16BE(cmap, at, glyph) || glyph == 0) return 0;
    return static_cast<std::uint16_t>((glyph + std::uint32_t(delta)) & 0xFFFF);
  }
  return 0;
}

}  // namespace

void ReadKernTable(const std::string& kern, std::vector<TGlyphKerningPair>& pairs) {
  pairs.clear();
  TPairMap map;
  std::uint16_t version16 = 0;
  std::uint32_t version32 = 0;
  if (!ReadU16BE(kern, 0, version16)) return;
  ReadU32BE(kern, 0, version32);
  // The Apple version 0x00010000 begins with the 16-bit word 1, so the first word is enough to
  // tell the layouts apart. A table of any other version gives no pairs.
  if (version16 == 0) {
    // Microsoft layout: u16 version, u16 nTables; subtables of u16 version, length, coverage.
    std::uint16_t nTables = 0;
    if (!ReadU16BE(kern, 2, nTables)) return;
    std::size_t offset = 4;
    for (std::uint32_t t = 0; t < nTables; ++t) {
      std::uint16_t length = 0, coverage = 0;
      if (!ReadU16BE(kern, offset + 2, length) || !ReadU16BE(kern, offset + 4, coverage)) break;
      std::size_t next = offset + length;
      int format = coverage >> 8;
      bool wanted = (coverage & kCoverageHorizontal) && !(coverage & kCoverageMinimum) &&
                    !(coverage & kCoverageCrossStream);
      if (format == 0) {
        // The 16-bit length overflows in tables with many pairs, so the pairs themselves tell
        // where the subtable ends when they reach further.
        std::size_t end = ReadFormat0(kern, offset + 6, (coverage & kCoverageOverride) != 0,
                                      wanted ? &map : nullptr);
        // For example, 12000 pairs need 6 + 8 + 72000 = 72014 bytes, but a 16-bit length can only
        // state 6478; the end of the pairs then wins.
        next = std::max(next, end);
      }
      if (length < 6 && format != 0) break;  // no way to find the next subtable
      if (next <= offset || next >= kern.size()) break;
      offset = next;
    }
  } else if (version32 == 0x00010000u) {
    // Apple layout: u32 version, u32 nTables; subtables of u32 length, u16 coverage, u16 tuple.
    std::uint32_t nTables = 0;
    if (!ReadU32BE(kern, 4, nTables)) return;
    std::size_t offset = 8;
    for (std::uint32_t t = 0; t < nTables; ++t) {
      std::uint32_t length = 0;
      std::uint16_t coverage = 0;
      if (!ReadU32BE(kern, offset, length) || !ReadU16BE(kern, offset + 4, coverage)) break;
      // The reads at offset succeeded, so it lies inside the table and the subtraction cannot
      // wrap. Comparing with what remains also avoids an overflow in offset + length.
      std::size_t next = length > kern.size() - offset ? kern.size() : offset + length;
      if ((coverage & 0xFF) == 0) {
        // As above: no pair is read twice, however short the stated length.
        bool wanted = !(coverage & (kAppleVertical | kAppleCrossStream | kAppleVariation));
        next = std::max(next, ReadFormat0(kern, offset + 8, false, wanted ? &map : nullptr));
      } else if (length < 8) {
        break;  // no way to find the next subtable
      }
      // Each round must move forward and stay inside the bytes. This bounds the loop by the
      // table's size even when nTables states billions of subtables.
      if (next <= offset || next >= kern.size()) break;
      offset = next;
    }
  }
  pairs.reserve(map.size());
  for (const auto& [key, value] : map)
    pairs.push_back({static_cast<std::uint16_t>(key >> 16), static_cast<std::uint16_t>(key & 0xFFFF),
                     ClampToInt32(value)});
}

void MapCharsToGlyphs(const std::string& cmap, const std::vector<char32_t>& chars,
                      std::vector<std::uint16_t>& glyphs) {
  glyphs.assign(chars.size(), 0);
  std::size_t sub = FindFormat4(cmap);
  std::uint16_t segX2 = 0;
  if (sub == 0 || !ReadU16BE(cmap, sub + 6, segX2)) return;
  std::uint16_t segCount = segX2 / 2;
  for (std::size_t i = 0; i < chars.size(); ++i) glyphs[i] = GlyphOf(cmap, sub, segCount, chars[i]);
}

void ReadFontKerningPairs(const platform::TFont& font, std::vector<TKerningPair>& pairs) {
  pairs.clear();
  std::string kern = font.FontTable(platform::FontTag('k', 'e', 'r', 'n'));
  if (kern.empty()) return;
  std::vector<TGlyphKerningPair> glyphPairs;
  ReadKernTable(kern, glyphPairs);
  int upem = font.UnitsPerEm();
  if (glyphPairs.empty() || upem <= 0) return;

  std::vector<char32_t> chars(256);
  for (int b = 0; b < 256; ++b) chars[b] = font.CharOfByte(static_cast<std::uint8_t>(b));
  std::vector<std::uint16_t> glyphs;
  MapCharsToGlyphs(font.FontTable(platform::FontTag('c', 'm', 'a', 'p')), chars, glyphs);

  // The bytes of each glyph (several bytes may show one glyph), glyph order.
  std::vector<std::pair<std::uint16_t, std::uint8_t>> byGlyph;
  // Bytes without a glyph are left out; otherwise they would all take on the pairs that the table
  // gives for glyph 0.
  for (int b = 0; b < 256; ++b)
    if (glyphs[b] != 0) byGlyph.emplace_back(glyphs[b], static_cast<std::uint8_t>(b));
  std::sort(byGlyph.begin(), byGlyph.end());
  auto bytesOf = [&](std::uint16_t glyph) {
    // Byte 0 is the lowest possible partner, so the search lands on the glyph's first entry, and
    // the loop below runs to the end of its group. A glyph no byte shows gives an empty range.
    auto lo = std::lower_bound(byGlyph.begin(), byGlyph.end(), std::make_pair(glyph, std::uint8_t(0)));
    auto hi = lo;
    while (hi != byGlyph.end() && hi->first == glyph) ++hi;
    return std::make_pair(lo, hi);
  };

  __extension__ using Int128 = __int128;
  const Int128 scale = Int128(font.PixelsPerEm()) * font.HorizontalScale();
  const Int128 den = Int128(upem) * 65536;
  for (const TGlyphKerningPair& gp : glyphPairs) {
    auto [l0, l1] = bytesOf(gp.Left);
    if (l0 == l1) continue;
    auto [r0, r1] = bytesOf(gp.Right);
    if (r0 == r1) continue;
    Int128 num = Int128(gp.Value) * scale;
    // Division truncates toward zero, so half the divisor is first added with the sign of the
    // number. A value of -125 at 20 pixels and 1000 units per em, with a horizontal scale of
    // 65536, is -2.5 and becomes -3.
    Int128 q = (num < 0 ? num - den / 2 : num + den / 2) / den;
    std::int32_t adj = ClampToInt32(static_cast<std::int64_t>(
        std::clamp<Int128>(q, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max())));
    for (auto l = l0; l != l1; ++l)
      for (auto r = r0; r != r1; ++r) pairs.push_back({l->second, r->second, adj});
  }
  // The pairs arrive in glyph order, which need not be character order. Build and GetKerning rely
  // on the order made here.
  std::sort(pairs.begin(), pairs.end(), [](const TKerningPair& a, const TKerningPair& b) {
    return a.First != b.First ? a.First < b.First : a.Second < b.Second;
  });
}

// ---------------------------------------------------------------------------------------------

TKerningPairs::TKerningPairs(const TCharFormat& format, std::int32_t height, const platform::TFont* font)
    : Format(format) {
  Format.FontSize = height;
  std::vector<TKerningPair> pairs;
  if (font != nullptr) ReadFontKerningPairs(*font, pairs);
  Build(pairs);
}

TKerningPairs::TKerningPairs(const TCharFormat& format, std::int32_t height,
                             const std::vector<TKerningPair>& pairs)
    : Format(format) {
  Format.FontSize = height;
  Build(pairs);
}

void TKerningPairs::Build(const std::vector<TKerningPair>& pairs) {
  // Only pairs between 8-bit characters can be asked for; the index holds those.
  std::int32_t n = 0;
  for (const TKerningPair& p : pairs)
    if (p.First < 256) ++n;
  if (n == 0) return;
  // Counts the pairs stored, not those passed in, so that the index matches the numbers Pair takes
  // even when some are skipped.
  std::int32_t i = 0;
  for (const TKerningPair& p : pairs) {
    if (p.First >= 256) continue;
    AppendWord(p.First);
    AppendWord(p.Second);
    AppendDWord(static_cast<std::uint32_t>(p.Adjustment));
    TIndexEntry& e = Index[p.First];
    // Set once, at the start of a run. The run is described by start and count alone, so pairs
    // with the same first character must stand next to each other in the input.
    if (e.First < 0) e.First = i;
    ++e.Count;
    ++i;
  }
}

TKerningPair TKerningPairs::Pair(std::int32_t index) const {
  QV_ASSERT(index >= 0 && index < PairCount());
  // Eight bytes a pair, in the order Build appends them: two words and a double word. Joining
  // single bytes needs no alignment of the block.
  const std::uint8_t* p = Data() + 8 * index;
  TKerningPair r;
  r.First = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
  r.Second = static_cast<std::uint16_t>(p[2] | (p[3] << 8));
  r.Adjustment = static_cast<std::int32_t>(std::uint32_t(p[4]) | (std::uint32_t(p[5]) << 8) |
                                           (std::uint32_t(p[6]) << 16) | (std::uint32_t(p[7]) << 24));
  return r;
}

std::int32_t TKerningPairs::GetKerning(std::uint8_t first, std::uint8_t second) const {
  const TIndexEntry& e = Index[first];
  if (e.First < 0 || e.Count == 0) return 0;
  // Walks the run from its end, where the second characters are highest, and stops once they fall
  // below the one wanted. With 65, 86 and 97 stored, asking for 90 passes 97, stops at 86 and
  // gives 0.
  for (std::int32_t i = e.First + e.Count - 1; i >= e.First; --i) {
    TKerningPair p = Pair(i);
    if (p.Second < second) break;
    if (p.Second == second) return p.Adjustment;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------

TKerningPairs* TKerningManager::SelectPairs(const TCharFormat& format, std::int32_t height,
                                            const platform::TFont* font) {
  TCharFormat wanted = format;
  // Kept pairs carry their height in FontSize, so the format asked for must carry it too before
  // the two are compared.
  wanted.FontSize = height;
  if (current_ != nullptr && SameSharedFont(current_->Format, wanted)) return current_;
  // current_ doubles as the loop variable, newest pairs first. After a miss it is set to the new
  // entry, so it ends up equal to the result either way.
  for (auto it = Items.rbegin(); it != Items.rend(); ++it) {
    current_ = it->get();
    if (SameSharedFont(current_->Format, wanted)) return current_;
  }
  Items.push_back(std::make_unique<TKerningPairs>(format, height, font));
  current_ = Items.back().get();
  return current_;
}

void TKerningManager::Reset() {
  // Cleared along with the pairs it points into, or the next SelectPairs would compare against
  // freed memory. Pointers handed out earlier end here too.
  current_ = nullptr;
  Items.clear();
}

namespace {
TKerningManager* CurrentKerningManager() {
  // Gives nullptr when there are no managers or no kerning manager yet; KerningManager asserts on
  // that, while ResetKerningPairs does nothing.
  TFormattingManagers* managers = CurrentFormattingManagers();
  return managers ? managers->Kerning.get() : nullptr;
}
}  // namespace

TKerningManager* KerningManager() {
  TKerningManager* manager = CurrentKerningManager();
  QV_ASSERT(manager != nullptr && "kerning manager used before it was set up");
  return manager;
}

TKerningManager& CreateKerningManager() {
  TFormattingManagers& managers = FormattingManagersInEffect();
  // An earlier kerning manager held here is destroyed together with its pairs.
  managers.Kerning = std::make_unique<TKerningManager>();
  return *managers.Kerning;
}

void FreeKerningManager() {
  if (TFormattingManagers* managers = CurrentFormattingManagers()) managers->Kerning.reset();
}

void ResetKerningPairs() {
  if (TKerningManager* manager = CurrentKerningManager()) manager->Reset();
}
