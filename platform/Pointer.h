// The mouse pointer without Qt: the program's pointer shapes by number (1 to 7 system shapes,
// 8 to 49 the program's own cursor images, resources of type "CURSOR" by name), the text form
// of those images, the key bits of mouse messages and the steps of a wheel turn.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Core.h"

namespace platform {

// ---------------------------------------------------------------------------------------------
// Pointer shapes

inline constexpr int kPointerShapeCount = 49;
inline constexpr int crArrow = 1;
inline constexpr int crSizeNESW = 2;
inline constexpr int crSizeNS = 3;
inline constexpr int crSizeNWSE = 4;
inline constexpr int crSizeWE = 5;
inline constexpr int crWait = 6;
inline constexpr int crNo = 7;
inline constexpr int crDragText = 8;
inline constexpr int crNormCar = 9;
inline constexpr int crItCar = 10;
inline constexpr int crSelLine = 11;
inline constexpr int crDupText = 12;
inline constexpr int crFBrNormCar = 13;
inline constexpr int crFBrNormArr = 15;
inline constexpr int crFBrSelLine = 16;
inline constexpr int crHand = 17;
inline constexpr int crFist = 18;
inline constexpr int crMagnGlass = 19;
inline constexpr int crFinger = 20;
inline constexpr int crHltNormCar = 21;
inline constexpr int crHltNormArr = 23;
inline constexpr int crHltSelLine = 24;
inline constexpr int crFntClrNormCar = 25;
inline constexpr int crFntClrNormArr = 27;
inline constexpr int crFntClrSelLine = 28;
inline constexpr int crClkTypeL = 29;
inline constexpr int crClkTypeFL = 30;
inline constexpr int crClkTypeC = 31;
inline constexpr int crClkTypeR = 32;
inline constexpr int crFmtPick = 33;
inline constexpr int crWhlScl00 = 34;  // .. crWhlScl00 + 8 "WhlScl22"
inline constexpr int crWhlScl11Stat = 43;
inline constexpr int crDragRmv = 44;
inline constexpr int crShiftHor = 45;
inline constexpr int crSelBul = 46;
inline constexpr int crFootnote = 47;
inline constexpr int crHideWhiteSpace = 48;
inline constexpr int crShowWhiteSpace = 49;

inline bool IsSystemPointerShape(int shape) { return shape >= 1 && shape <= 7; }
// The resource name of a program cursor (8..49), "" for other numbers.
std::string_view PointerShapeName(int shape);
// The number of a program cursor's name (ASCII case ignored), 0 when none has it.
int PointerShapeOfName(std::string_view name);
// The slanted form of an upright text cursor (9, 13, 21, 25 and their italic neighbours) when
// italic; any other shape as it is.
int TextPointerShape(int uprightShape, bool italic);
// The wheel-scroll shape "WhlScl" + row + column for the pointer's offset from the press point:
// row 0 above, 2 below, 1 within 16 pixels; column likewise, 1 when the view cannot scroll
// sideways.
int WheelScrollPointerShape(int dx, int dy, bool canScrollSideways);

// ---------------------------------------------------------------------------------------------
// Cursor images

enum class TCursorPixel : std::uint8_t { Clear, Black, White };

struct TCursorImage {
  int Width = 0;
  int Height = 0;
  int HotX = 0;
  int HotY = 0;
  std::vector<TCursorPixel> Pixels;  // rows from the top
  TCursorPixel At(int x, int y) const { return Pixels[std::size_t(y) * std::size_t(Width) + std::size_t(x)]; }
};

inline constexpr int kMaxCursorSide = 64;

// The text form (scripts/make_cursors.py draws the program's): a line "hotspot X Y", then one
// line a row, '.' clear, 'X' black, 'o' white; every row as long as the first, at most 64 x 64,
// the hot spot inside. CR before LF is accepted. False for anything else.
bool ParseCursorImage(std::string_view text, TCursorImage& image);
// The image of a program cursor (8..49) from its "CURSOR" resource; false when the resource
// is missing or damaged.
bool LoadCursorImage(int shape, TCursorImage& image);
// Draws the image's black and white pixels with their top-left corner at (x, y), as
// DrawIconEx draws a cursor (the wheel-scroll origin mark is drawn this way).
void DrawCursorImage(TCanvas& canvas, int x, int y, const TCursorImage& image);

// ---------------------------------------------------------------------------------------------
// Mouse messages

inline constexpr std::uint32_t MK_LBUTTON = 0x0001;
inline constexpr std::uint32_t MK_RBUTTON = 0x0002;
inline constexpr std::uint32_t MK_SHIFT = 0x0004;
inline constexpr std::uint32_t MK_CONTROL = 0x0008;
inline constexpr std::uint32_t MK_MBUTTON = 0x0010;
inline constexpr std::uint32_t MK_XBUTTON1 = 0x0020;
inline constexpr std::uint32_t MK_XBUTTON2 = 0x0040;

// A wheel turn of one notch.
inline constexpr int kWheelDelta = 120;
// The steps of one wheel message: one for every 120 units, a remaining part one more (a
// high-resolution wheel's 40 is one step); 0 for 0.
int WheelSteps(int delta);
// The wheel-scroll mode's scroll on one axis for one timer tick: 5 % of the pointer's distance
// from the press point when that is more than 16 pixels (halves away from zero), else 0.
int WheelScrollTickStep(int distance);

// ---------------------------------------------------------------------------------------------
// Context menus

// Where a popup menu of this size goes when asked for at point (TrackPopupMenuEx with an
// excluded rectangle): at the point moved inside the screen when it misses the excluded
// rectangle (an empty one excludes nothing); otherwise below the excluded rectangle, above it,
// right of it or left of it, the first that fits the screen; when none does, below or above,
// whichever has more room, kept on the screen. Screen coordinates.
TPoint PopupMenuPosition(TPoint point, TSize menu, const TRect& exclude, const TRect& screen);

}  // namespace platform
