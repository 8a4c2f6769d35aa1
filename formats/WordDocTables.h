// The document tables of a Word file decoded to records: fonts, the style sheet, sections
// (with their SEPX codes), bookmarks and the document properties (DOP). Damaged tables raise
// EWordReadError.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/WordFile.h"

namespace WinWord {

struct TWordFont {
  std::u16string Name, AltName;
  std::uint8_t Flags = 0, Charset = 0;
};
// The font table (SttbfFfn) of either layout; 8-bit names of Word 6 in the code page.
std::vector<TWordFont> ParseFontTable(const std::vector<std::uint8_t>& table, bool word97, int codePage = 1252);

struct TWordStyle {
  bool Empty = true;  // a slot without a style (cbStd 0)
  std::uint16_t Sti = 4095;
  std::uint8_t Sgc = 0;  // 1 paragraph, 2 character
  std::uint16_t BaseIstd = 4095, NextIstd = 4095;
  std::u16string Name;
  std::vector<std::uint8_t> ParUpx;   // istd and paragraph codes (paragraph styles)
  std::vector<std::uint8_t> CharUpx;  // character codes
};
// The style sheet: one entry per istd. A style whose name or properties run past it is an
// empty slot; one that runs past the sheet ends the sheet. Word 6 names are in the code page.
std::vector<TWordStyle> ParseStyleSheet(const std::vector<std::uint8_t>& table, bool word97, int codePage = 1252);

struct TWordSection {
  std::int32_t CpLimit = 0;  // the section holds the CPs below this and from the one before
  std::int32_t FcSepx = -1;  // -1: default properties only
  std::vector<std::uint8_t> Sepx;
};
std::vector<TWordSection> ReadSections(const TWordFile& file);

struct TWordBookmark {
  std::u16string Name;
  std::int32_t Start = 0, End = 0;
};
// The bookmarks of SttbfBkmk, PlcfBkf and PlcfBkl; one whose end entry is missing is left out.
std::vector<TWordBookmark> ReadBookmarks(const TWordFile& file);

inline constexpr std::size_t DopSize = 500;
// The DOP: min(500, lcb) bytes in a zeroed buffer of 500.
std::vector<std::uint8_t> ReadDop(const TWordFile& file);

}  // namespace WinWord
