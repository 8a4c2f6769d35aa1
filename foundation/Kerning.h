// Kerning pairs: the adjustments a font gives between two 8-bit characters, read from the
// font's 'kern' table and kept per font and height by the single kerning manager. The line
// builder asks for one adjustment per character pair of text that has a Kerning threshold.
//
// The pairs of one font are kept in a TMemory block, 8 bytes each: first character (u16),
// second character (u16), adjustment (int32, pixels of the font's device), ordered by first
// and then by second character, with an index by first character.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/FormatRecords.h"
#include "foundation/Memory.h"
#include "platform/Fonts.h"

struct TKerningPair {
  std::uint16_t First = 0;
  std::uint16_t Second = 0;
  std::int32_t Adjustment = 0;
  friend bool operator==(const TKerningPair&, const TKerningPair&) = default;
};

// ---------------------------------------------------------------------------------------------
// Reading the 'kern' table (outside data: every count, offset and length is checked; a damaged
// table gives the pairs read before the damage, never a read outside the bytes).

// One glyph pair of the table with its value in design units.
struct TGlyphKerningPair {
  std::uint16_t Left = 0;
  std::uint16_t Right = 0;
  std::int32_t Value = 0;
};

// The horizontal format-0 pairs of a 'kern' table (the Microsoft layout with a 16-bit version
// 0 header and the Apple layout with a 32-bit version 1.0 header). Pairs of several subtables
// add up unless a subtable has the override bit, which replaces. Cross-stream, vertical and
// minimum subtables are passed over. The result is sorted by left and then right glyph, each
// glyph pair once.
void ReadKernTable(const std::string& kern, std::vector<TGlyphKerningPair>& pairs);

// The glyph of a character in a 'cmap' table: the first format-4 subtable of platform 3
// (encoding 1, else 0) or of platform 0; 0 when there is none or the character is not mapped.
// glyphs[c] is set for each c in chars.
void MapCharsToGlyphs(const std::string& cmap, const std::vector<char32_t>& chars,
                      std::vector<std::uint16_t>& glyphs);

// The kerning pairs of a created font between its 8-bit characters (each byte as the font's
// character set gives it, TFont::CharOfByte), scaled to the font's pixels per em (and its
// horizontal scale), rounded half away from zero; sorted by first and second character.
void ReadFontKerningPairs(const platform::TFont& font, std::vector<TKerningPair>& pairs);

// ---------------------------------------------------------------------------------------------

class TKerningPairs : public TMemory {
 public:
  struct TIndexEntry {
    std::int32_t First = -1;  // number of the first pair with that first character; -1 none
    std::int32_t Count = 0;
  };

  // Reads the pairs of font (the font selected for the format at that height; nullptr: no
  // pairs). Format is copied with FontSize replaced by height.
  TKerningPairs(const TCharFormat& format, std::int32_t height, const platform::TFont* font);
  // The same from pairs already read (in the order kept: by first, then second character).
  TKerningPairs(const TCharFormat& format, std::int32_t height, const std::vector<TKerningPair>& pairs);

  std::int32_t PairCount() const { return Size() / 8; }
  TKerningPair Pair(std::int32_t index) const;  // QV_ASSERT: index in range

  // The adjustment between two 8-bit characters; 0 when the font has no such pair.
  std::int32_t GetKerning(std::uint8_t first, std::uint8_t second) const;

  std::array<TIndexEntry, 256> Index{};
  TCharFormat Format;

 private:
  void Build(const std::vector<TKerningPair>& pairs);
};

class TKerningManager {
 public:
  TKerningManager() = default;
  TKerningManager(const TKerningManager&) = delete;
  TKerningManager& operator=(const TKerningManager&) = delete;

  // Makes the pairs of the format at that height current and returns them. font is the font
  // selected for them; it is read only when no kept pairs match (the same-font test of the
  // font manager: Font, height, Bold, Italic, Strike, DoubleStrike, Underline, CharScale).
  TKerningPairs* SelectPairs(const TCharFormat& format, std::int32_t height, const platform::TFont* font);
  TKerningPairs* Current() const { return current_; }

  // Frees all pairs (after the installed fonts changed).
  void Reset();

  std::vector<std::unique_ptr<TKerningPairs>> Items;

 private:
  TKerningPairs* current_ = nullptr;
};

// The program's kerning manager, from CreateKerningManager (CreateSharedManagers) to
// FreeKerningManager. Reaching it outside that time is a set-up error, checked in debug builds.
TKerningManager* KerningManager();
TKerningManager& CreateKerningManager();
void FreeKerningManager();
// Resets the program's kerning manager when there is one; for TFontManager::OnRefresh.
void ResetKerningPairs();
