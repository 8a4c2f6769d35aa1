// The rulers as editors, without the window: what a ruler point hits, the snapping grid of
// the unit, a drag of a margin, an indent marker, a tab stop or a column edge or gap worked
// out on the ruler's private snapshot, the feedback of the drag (where its guide line stands
// and the value it shows), the guide lines drawn by inversion, and the hint of every ruler
// item.
#pragma once

#include <cstdint>

#include "view/Ruler.h"

namespace view {

// What a ruler point hits.
inline constexpr std::uint8_t rkNothing = 0;
inline constexpr std::uint8_t rkTabSelector = 1;
inline constexpr std::uint8_t rkLeftMarginArea = 2;
inline constexpr std::uint8_t rkLeftMarginEdge = 3;
inline constexpr std::uint8_t rkTextStrip = 4;
inline constexpr std::uint8_t rkRightMarginEdge = 5;
inline constexpr std::uint8_t rkRightMarginArea = 6;
inline constexpr std::uint8_t rkFirstIndent = 7;
inline constexpr std::uint8_t rkLeftIndent = 8;
inline constexpr std::uint8_t rkLeftIndentBox = 9;
inline constexpr std::uint8_t rkRightIndent = 10;
inline constexpr std::uint8_t rkTabStop = 11;
inline constexpr std::uint8_t rkTextColumnBand = 12;
inline constexpr std::uint8_t rkTopMarginArea = 13;
inline constexpr std::uint8_t rkTopMarginEdge = 14;
inline constexpr std::uint8_t rkBottomMarginArea = 15;
inline constexpr std::uint8_t rkBottomMarginEdge = 16;
inline constexpr std::uint8_t rkColumnGap = 17;
inline constexpr std::uint8_t rkColumnRightEdge = 18;
inline constexpr std::uint8_t rkColumnGapHandle = 19;
inline constexpr std::uint8_t rkNextColumnEdge = 20;

struct TRulerHit {
  std::uint8_t Kind = rkNothing;
  std::int32_t Offset = 0;  // pixels from the item's reference edge along the ruler
  std::int32_t ColumnIndex = 0;
  std::int32_t TabIndex = NotSet;
};

TRulerHit RulerHitTest(const TRulerSnapshot& s, bool vertical, int dpi, TPoint p);

// The snapping grid: half a subdivision of the unit's label step, in hundredths of the unit.
double RulerGridHundredths(std::uint8_t unit);
double RulerGridTwips(std::uint8_t unit);
// The grid value nearest to value, or old (when set) while value is strictly nearer to it;
// with alt the value itself.
std::int32_t SnapToGrid(std::int32_t value, std::int32_t old, bool alt, std::uint8_t unit);

// Zoomed ruler pixels and twips (the zoomed vertical resolution both ways, as the ruler has it).
std::int32_t RulerPixelsToTwips(const TRulerSnapshot& s, std::int32_t pixels);
std::int32_t RulerTwipsToPixels(const TRulerSnapshot& s, std::int64_t twips);

// Drag modes.
inline constexpr std::uint8_t rdNone = 0;
inline constexpr std::uint8_t rdMargin = 1;
inline constexpr std::uint8_t rdIndent = 2;
inline constexpr std::uint8_t rdTab = 3;
inline constexpr std::uint8_t rdColumnEdge = 4;
inline constexpr std::uint8_t rdColumnGap = 5;

// The page setup field a margin drag edits.
inline constexpr std::uint8_t rmLeft = 0;
inline constexpr std::uint8_t rmRight = 1;
inline constexpr std::uint8_t rmTop = 2;
inline constexpr std::uint8_t rmBottom = 3;
inline constexpr std::uint8_t rmHeader = 4;
inline constexpr std::uint8_t rmFooter = 5;

struct TRulerDrag {
  std::uint8_t Mode = rdNone;
  bool Vertical = false;
  int Dpi = 96;
  TRulerSnapshot Start;     // the snapshot at the press
  TRulerSnapshot Snapshot;  // as dragged: what the ruler paints meanwhile
  TPoint Press{0, 0};
  std::int32_t GrabOffset = 0;
  // Margin.
  std::uint8_t MarginKind = rmLeft;  // the edge dragged: 0 left, 1 right, 2 top, 3 bottom
  std::uint8_t MarginField = rmLeft; // the page setup field it edits
  std::int32_t MarginStart = 0;
  std::int32_t MarginValue = 0;
  // Indent.
  std::uint8_t IndentKind = 0;  // 0 first line, 1 left triangle, 2 left box, 3 right
  TParFormat DragStartFormat;
  TParFormat DragFormat;
  // Tab.
  std::int32_t TabIndex = NotSet;
  std::int32_t TabStart = 0;
  std::int32_t TabValue = 0;
  bool TabRemoved = false;
  // Column.
  std::int32_t ColumnIndex = 0;
  bool DragNextEdge = false;
  std::int32_t ColumnX = 0;
  std::int32_t ColumnWidth = 0;
  std::int32_t NextColumnWidth = 0;
  std::int32_t ColumnSpace = 0;
  std::int32_t NewSpace = 0;
  std::int32_t NewWidth = 0;
  std::int32_t NewNextWidth = 0;
};

// Starts the drag of the hit item (modes 1 to 5); false for items that are not dragged.
bool BeginRulerDrag(TRulerDrag& d, const TRulerSnapshot& s, bool vertical, int dpi, const TRulerHit& hit, TPoint p);

// One pointer step of a drag: the sound event the change plays (0 none) and whether the shown
// values changed.
struct TRulerStep {
  bool Changed = false;
  std::int32_t Sound = 0;
};
TRulerStep MoveRulerDrag(TRulerDrag& d, TPoint p, bool alt);
// The drag changed something that release applies.
bool RulerDragChanged(const TRulerDrag& d);

// The feedback of a drag: the ruler pixel of its guide line (NotSet: none, a tab dragged off
// the ruler), the two sparse lines of a gap (NotSet: none) and the value text.
struct TRulerFeedback {
  std::int32_t Pos = NotSet;
  std::int32_t Extra1 = NotSet;
  std::int32_t Extra2 = NotSet;
  AnsiString Text;
};
TRulerFeedback RulerDragFeedback(const TRulerDrag& d);

// Draws (or, drawn again, erases) a guide line by inverting pixels across the rectangle:
// vertical lines for the horizontal ruler at x, horizontal ones at y for the vertical ruler;
// dense: every 8 pixels a dot and two more at +2 and +4; sparse: one dot every 8 pixels.
void InvertGuideLine(platform::TCanvas& canvas, const TRect& area, bool alongY, int pos, bool dense);

// The hint of a ruler item (empty: none). newTabPos: the new-tab preview's position, NotSet
// while it is not shown.
AnsiString RulerHintText(const TRulerSnapshot& s, const TRulerHit& hit, std::int32_t newTabPos);

// Where a click on the text strip of the horizontal ruler would add a tab stop (twips from the
// column's left), or NotSet where it adds none (at 0 or less, beyond the column, on a stop).
std::int32_t NewTabPosition(const TRulerSnapshot& s, int dpi, int x);

// The pointer shape over a ruler item: 0 the arrow, 1 west-east sizing, 2 north-south sizing.
int RulerPointerKind(std::uint8_t kind);

}  // namespace view
