// The shared measuring state of line building, the zoomed measuring pass and line painting,
// the layout-unit conversions and the character classes of line breaking, and font selection
// into the shared measuring state.
//
// A layout unit is 1/8 of a screen pixel at zoom 100: fonts for line breaking are created
// eight times larger, so that their widths come out in layout units. During the zoomed
// measuring pass (document flag 130) the factor 8 becomes zoom / 100 and the results are
// device pixels at the zoom.
#pragma once

#include <cstdint>
#include <vector>

#include "document/DocumentFlags.h"
#include "foundation/FormatRecords.h"
#include "view/Line.h"

class TDoc;
class TSharedFont;
class TKerningPairs;

namespace view {

// n / d rounded half up for non-negative n (d > 0); 64-bit throughout, clamped to int32.
std::int32_t RoundDiv(std::int64_t n, std::int64_t d);
// A 64-bit intermediate kept within int32.
std::int32_t Clamp32(std::int64_t v);

// The zoomed measuring pass is running for the document.
bool IsZoomedPass(const TDoc& doc);
// Twips to layout units (horizontal: the horizontal zoom in the zoomed pass; vertical: the
// zoom), rounded half up.
std::int32_t TwipsToLayoutX(const TDoc& doc, std::int32_t twips);
std::int32_t TwipsToLayoutY(const TDoc& doc, std::int32_t twips);
// Layout units to twips (the tab positions of the line builder).
std::int32_t LayoutToTwipsX(const TDoc& doc, std::int32_t value);
// Screen pixels at zoom 100 to layout units (x 8, or x zoom / 100 rounded half up).
std::int32_t PixelsToLayoutX(const TDoc& doc, std::int32_t pixels);
std::int32_t PixelsToLayoutY(const TDoc& doc, std::int32_t pixels);
// Layout units to screen pixels at zoom 100 (/ 8 rounded half up; in the zoomed pass
// x 100 / zoom, a remainder of 50 or more rounding up).
std::int32_t LayoutToPixelsX(const TDoc& doc, std::int32_t value);
std::int32_t LayoutToPixelsY(const TDoc& doc, std::int32_t value);
// value / 8 rounded half up.
std::int32_t LayoutToPixels(std::int32_t value);
// A size or kerning threshold in half-points at the measuring scale (x 8, or x zoom / 100
// rounded half up in the zoomed pass); NotSet and 0 stay.
std::int32_t SizeToLayout(const TDoc& doc, std::int32_t halfPoints);

// Character classes of line breaking (codes of the paragraph's plain text).
bool IsBreakAfter(std::uint8_t c);
// The word separators; while an elision scope is open the apostrophes 39, 96, 145 and 146
// count as separators too.
bool IsLayoutWordSeparator(std::uint8_t c);
class TElisionSeparators {
 public:
  TElisionSeparators();
  ~TElisionSeparators();
  TElisionSeparators(const TElisionSeparators&) = delete;
  TElisionSeparators& operator=(const TElisionSeparators&) = delete;

 private:
  std::uint8_t saved_[4];
};
// A byte of a font of this character set is measured as a UTF-16 character (not from the
// stored widths): not symbol, and either not ANSI or the system uses a double-byte code page,
// or one of the character sets 128, 134, 136.
bool NeedsWideMeasure(int charset, bool systemDbcs);
// Upper case of a code-page-1252 byte, and whether it is a lower-case letter.
std::uint8_t UpperByte(std::uint8_t c);
bool IsLowerByte(std::uint8_t c);

// Flags of SelectFont.
inline constexpr unsigned sfZoomed = 1;
inline constexpr unsigned sfKerning = 2;
inline constexpr unsigned sfSuperSub = 4;
inline constexpr unsigned sfSmallCaps = 8;
inline constexpr unsigned sfSelect = 0x10;

// One instance for the program (GUI thread only).
struct TMeasuringState {
  TCharFormat Format = DefaultCharFormat;  // size and kerning threshold at the measuring scale
  TSharedFont* Font = nullptr;             // measures the text
  TKerningPairs* Kerning = nullptr;        // pairs of Font when kerning applies
  std::int32_t CurrentAscent = 0;          // of the last full-size font
  std::int32_t CurrentDescent = 0;
  bool ReselectDue = false;
  // The copy saved since the last break opportunity.
  bool Saved = false;
  TCharFormat SavedFormat;
  std::int32_t SavedAscent = 0;
  std::int32_t SavedDescent = 0;
  std::int32_t SavedBaseAscent = 0;
  // Hyphenation of the current word.
  std::vector<int> HyphenationPoints;
  std::vector<std::int32_t> OptionalHyphens;  // plain-text offsets
  TLinePositions Scratch;                     // x positions of the zoomed pass
  std::vector<std::int32_t> ZoomWidths;       // scratch of ComputeZoomedWidths
  std::vector<std::int32_t> BaseWidths;
};
TMeasuringState& Measuring();

// Selects the font of format (size at the measuring scale) into the shared measuring state:
// flag 1 zoomed height, 8 small capitals at 80 %, 4 a super- or subscript font at 65 % (52 %
// with small capitals) after the full-size one, 2 kerning pairs when the threshold is positive
// and the size reaches it, 0x10 select into the context. CurrentAscent and CurrentDescent keep
// the full-size font's metrics.
void SelectFont(TDoc& doc, const TCharFormat& format, unsigned flags);
// Makes format (sizes in half-points) the current measuring format at the measuring scale and
// selects its font for line building (kerning, super/subscript and small-capitals fonts).
void SetMeasuringFormat(TDoc& doc, const TCharFormat& format);
// The font height of a size at the measuring scale (negative: em height in pixels).
std::int32_t FontHeightOf(const TDoc& doc, std::int32_t size, bool zoomed);

}  // namespace view
