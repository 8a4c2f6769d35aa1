// The state one TLine::Draw call shares between line painting, its decorations and its marks.
// All positions are band coordinates: the canvas origin is moved so that (0, 0) is the band's
// top-left corner, whatever part of the band the off-screen bitmap holds.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/FormatRecords.h"
#include "platform/Canvas.h"
#include "view/Paint.h"

class TDoc;
class TPar;
class TSharedFont;

namespace view {

class TLine;

// Which formatting marks are shown (the option's bits).
inline constexpr unsigned smTabs = 1;
inline constexpr unsigned smSpaces = 2;
inline constexpr unsigned smParagraphMarks = 4;
inline constexpr unsigned smOptionalHyphens = 8;
inline constexpr unsigned smBookmarks = 16;
inline constexpr unsigned smNoteMarks = 32;

inline constexpr TColorRef kSilver = 0xC0C0C0;
inline constexpr TColorRef kGrey = 0x808080;

struct TUnderlineRun {
  std::int32_t First = 0;  // line character indices, End exclusive
  std::int32_t End = 0;
  std::int32_t Top = 0;    // the run's text top
  std::int32_t Ascent = 0;
  std::int32_t Descent = 0;
  TCharFormat Format;
  TColorRef TextColor = 0;  // the colour the run's text was painted in
};

struct TPaintState {
  TDoc* Doc = nullptr;
  TLine* Line = nullptr;
  TPar* Par = nullptr;
  platform::TCanvas* Dc = nullptr;  // where the band is painted
  bool Rendering = false;
  bool Sample = false;
  bool Nested = false;
  bool Screen = false;  // through the off-screen bitmap
  bool Preview = false;
  bool LabelPar = false;
  bool Inactive = false;
  bool MarksShown = false;  // formatting marks shown and not rendering
  unsigned MarkTypes = 0;
  bool TextHidden = false;
  TLinePage Page;
  std::int32_t BandWidth = 0;
  std::int32_t BandHeight = 0;
  std::int32_t TextLeft = 0;
  std::int32_t BitmapLeft = 0;  // the band's parts left of and above the bitmap
  std::int32_t BitmapTop = 0;
  TPoint BandOrigin;  // the band's top-left corner on the target (screen)
  // Zoomed x of every character boundary relative to the text left.
  std::vector<std::int32_t> X;
  // The line's characters as painted (display substitutes applied).
  std::vector<std::uint8_t> Text;
  std::int32_t CharIndex = 0;
  // The pending run.
  std::int32_t RunStart = 0;
  std::int32_t RunLength = 0;
  bool RunWide = false;
  WideString RunWideText;
  std::int32_t ExtraX = 0;
  bool FontDue = true;
  bool SuppressText = false;
  bool SymbolActive = false;
  std::int32_t SymbolRestoreFont = 0;
  bool SymbolForNextRun = false;
  std::int32_t ObjectsDrawn = 0;
  std::int32_t MarksDrawn = 0;
  std::uint8_t TabInfo = 0;      // the tab tag's kind and leader
  std::int32_t TagOffset = 0;    // content offset of the character's tag
  bool FirstStyleFont = false;  // the paragraph mark took the first style's font
  // The current format (sizes in half-points), its selected font and the text colour.
  TCharFormat Format;
  TSharedFont* Font = nullptr;      // selected for the run (reduced for scripts)
  TSharedFont* FullFont = nullptr;  // at the format's full size
  TColorRef TextColor = 0;
  TColorRef MarkColor = 0;
  bool SchemeMarkColor = false;  // the user's scheme has a mark colour of its own
  std::vector<TUnderlineRun> Underlines;

  // x of boundary i in band coordinates.
  std::int32_t CharX(std::int32_t i) const;
  // The baseline of the line and of a format's run (device pixels from the band's top).
  std::int32_t LineBaseline() const;
  std::int32_t RunBaseline(const TCharFormat& f) const;
  // The text top of the current run with the selected font.
  std::int32_t RunTextTop() const;
  // Zoomed space above the line's text.
  std::int32_t ZoomedSpaceAbove() const;
  std::int32_t FontAscent() const;
  std::int32_t FontDescent() const;
  // The colour the current format's text is painted in.
  TColorRef RunColor() const;
  // Selects the current format's font (when due) into the canvas.
  void SelectRunFont();
  TSharedFont* SelectFontAt(const TCharFormat& f, std::int32_t halfPoints);
  // Draws characters [first, first + count) of the run text at x, y with the line's advances.
  void OutputText(std::int32_t x, std::int32_t y, std::int32_t first, std::int32_t count);
  // Draws the pending run with every pass of its effects at (dx, dy) in the pass colour.
  void TextPass(std::int32_t dx, std::int32_t dy, const TColorRef* color);
  void Flush(bool force = false);
};

// Decorations (view/Decorations.cpp).
void PaintHighlight(TPaintState& s);
void PaintFieldShading(TPaintState& s);
void PaintRunWithEffects(TPaintState& s);
void PaintStrikeThrough(TPaintState& s, std::int32_t first, std::int32_t end, std::int32_t textTop);
void RecordUnderline(TPaintState& s, std::int32_t first, std::int32_t end, std::int32_t textTop);
void PaintUnderlines(TPaintState& s);
void PaintBarTabs(TPaintState& s);
void PaintMisspellings(TPaintState& s);
// One underline of a kind over [x1, x2) at base y (the baseline plus the effect's offset).
// A kind outside the table draws nothing.
void PaintUnderlineKind(platform::TCanvas& dc, int kind, int x1, int x2, int base, int ascent, bool bold,
                        int phaseOrigin, TColorRef color);

// Marks (view/Marks.cpp).
void PaintParagraphIcons(TPaintState& s);
void PaintBreakLabel(TPaintState& s, int labelIndex);
void PaintLineBreakSymbol(TPaintState& s);
void PaintOptionalHyphenSymbol(TPaintState& s);
void PaintBookmarkBracket(TPaintState& s, bool opening);
void PaintTab(TPaintState& s);
void PaintNoteNumber(TPaintState& s);
// The leader's first character x and count for a cell (nothing when count is 0); the width of
// the leader character 0 gives no leader.
bool LeaderLayout(int leader, int tabKind, int cellLeft, int cellWidth, int charWidth, int& firstX, int& count);
// The texts of the break labels, index 0..5.
const char* BreakLabelText(int index);

}  // namespace view
