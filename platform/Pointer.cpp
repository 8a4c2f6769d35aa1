/*
 * Handles mouse pointers and the geometry around them: numbering and naming shapes, parsing and
 * drawing cursor pictures, choosing text and wheel-scroll shapes, and placing popup menus. To load
 * a cursor, its number is turned into a name, the name finds a CURSOR resource, and the text of
 * that resource is parsed into an image for DrawCursorImage. No function keeps state between
 * calls.
 */
#include "platform/Pointer.h"

#include "platform/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>

namespace platform {

namespace {

// Position is meaning here: entry 0 is shape 8, so NormCar is 9 and ItCar 10. The names are also
// the resource names LoadCursorImage looks up.
constexpr std::string_view kShapeNames[] = {
    "DragText",      "NormCar",       "ItCar",        "SelLine",       "DupText",    "FBrNormCar",
    "FBrItCar",      "FBrNormArr",    "FBrSelLine",   "Hand",          "Fist",       "MagnGlass",
    "Finger",        "HltNormCar",    "HltItCar",     "HltNormArr",    "HltSelLine", "FntClrNormCar",
    "FntClrItCar",   "FntClrNormArr", "FntClrSelLine", "ClkTypeL",     "ClkTypeFL",  "ClkTypeC",
    "ClkTypeR",      "FmtPick",       "WhlScl00",     "WhlScl01",      "WhlScl02",   "WhlScl10",
    "WhlScl11",      "WhlScl12",      "WhlScl20",     "WhlScl21",      "WhlScl22",   "WhlScl11Stat",
    "DragRmv",       "ShiftHor",      "SelBul",       "Footnote",      "HideWhiteSpace", "ShowWhiteSpace",
};
// Catches a missing or extra name, but not two names in the wrong order.
static_assert(std::size(kShapeNames) == kPointerShapeCount - 7);

// Folds ASCII letters only, so the result does not depend on the locale.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = char(x - 32);
    if (y >= 'a' && y <= 'z') y = char(y - 32);
    if (x != y) return false;
  }
  return true;
}

// The next line without its LF (and a CR before it); false at the end.
bool NextLine(std::string_view& text, std::string_view& line) {
  if (text.empty()) return false;
  const std::size_t end = text.find('\n');
  line = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return true;
}

// A small decimal number; false for anything else.
bool ReadNumber(std::string_view& s, int& value) {
  std::size_t i = 0;
  value = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i < 4) value = value * 10 + (s[i++] - '0');
  if (i == 0) return false;
  s.remove_prefix(i);
  return true;
}

}  // namespace

std::string_view PointerShapeName(int shape) {
  return shape >= 8 && shape <= kPointerShapeCount ? kShapeNames[shape - 8] : std::string_view();
}

// Returns 0 when no name matches.
int PointerShapeOfName(std::string_view name) {
  for (int shape = 8; shape <= kPointerShapeCount; ++shape)
    if (EqualNoCase(kShapeNames[shape - 8], name)) return shape;
  return 0;
}

// Accepts either shape of a pair, upright or italic, and relies on the italic one being numbered
// directly after the upright one. Other shapes come back unchanged.
int TextPointerShape(int upright, bool italic) {
  switch (upright) {
    case crNormCar:
    case crFBrNormCar:
    case crHltNormCar:
    case crFntClrNormCar: return italic ? upright + 1 : upright;
    case crNormCar + 1:
    case crFBrNormCar + 1:
    case crHltNormCar + 1:
    case crFntClrNormCar + 1: return italic ? upright : upright - 1;
    default: return upright;
  }
}

// The nine shapes form a 3 x 3 grid, row by row, with a dead zone of 16 on both sides of the
// centre. dx 20 and dy -17 give row 0 and column 2, so crWhlScl00 + 2; without sideways scrolling
// the column is 1.
int WheelScrollPointerShape(int dx, int dy, bool canScrollSideways) {
  const int row = dy < -16 ? 0 : dy > 16 ? 2 : 1;
  const int column = !canScrollSideways || (dx >= -16 && dx <= 16) ? 1 : dx < 0 ? 0 : 2;
  return crWhlScl00 + 3 * row + column;
}

bool ParseCursorImage(std::string_view text, TCursorImage& image) {
  std::string_view line;
  if (!NextLine(text, line)) return false;
  constexpr std::string_view kHotspot = "hotspot ";
  if (line.substr(0, kHotspot.size()) != kHotspot) return false;
  line.remove_prefix(kHotspot.size());
  int hotX = 0, hotY = 0;
  if (!ReadNumber(line, hotX) || line.empty() || line[0] != ' ') return false;
  line.remove_prefix(1);
  if (!ReadNumber(line, hotY) || !line.empty()) return false;

  // Filled separately so that image stays untouched when parsing fails.
  TCursorImage result;
  while (NextLine(text, line)) {
    // One blank line at the very end is tolerated; anywhere else it fails the width checks.
    if (line.empty() && text.empty()) break;  // the file's last line end
    if (result.Width == 0) {
      if (line.empty() || line.size() > std::size_t(kMaxCursorSide)) return false;
      result.Width = int(line.size());
    }
    // The first row sets the width for all others. The height is tested before the row is added,
    // so exactly kMaxCursorSide rows still pass.
    if (line.size() != std::size_t(result.Width) || result.Height == kMaxCursorSide) return false;
    for (char c : line) {
      switch (c) {
        case '.': result.Pixels.push_back(TCursorPixel::Clear); break;
        case 'X': result.Pixels.push_back(TCursorPixel::Black); break;
        case 'o': result.Pixels.push_back(TCursorPixel::White); break;
        default: return false;
      }
    }
    ++result.Height;
  }
  if (result.Height == 0 || hotX >= result.Width || hotY >= result.Height) return false;
  result.HotX = hotX;
  result.HotY = hotY;
  image = std::move(result);
  return true;
}

bool LoadCursorImage(int shape, TCursorImage& image) {
  const std::string_view name = PointerShapeName(shape);
  if (name.empty()) return false;
  const TResourceEntry* entry = FindResource(name, "CURSOR");
  return entry && ParseCursorImage(std::string_view(reinterpret_cast<const char*>(entry->Data), entry->Size), image);
}

// x and y place the top-left corner, not the hotspot; a caller who wants the hotspot at a point
// subtracts HotX and HotY first.
void DrawCursorImage(TCanvas& canvas, int x, int y, const TCursorImage& image) {
  for (int j = 0; j < image.Height; ++j)
    for (int i = 0; i < image.Width; ++i) {
      const TCursorPixel p = image.At(i, j);
      if (p != TCursorPixel::Clear) canvas.SetPixel(x + i, y + j, p == TCursorPixel::Black ? RGB(0, 0, 0) : RGB(255, 255, 255));
    }
}

// Uses the same dead zone as WheelScrollPointerShape, then moves 5 percent of the distance, so 100
// gives 5. The sign gives the direction.
int WheelScrollTickStep(int distance) {
  if (distance >= -16 && distance <= 16) return 0;
  return MulDiv(distance, 5, 100);
}

namespace {
bool Overlaps(const TRect& a, const TRect& b) {
  // Edges that only touch do not overlap, which lets a menu sit directly against the excluded
  // rectangle.
  return !a.IsEmpty() && !b.IsEmpty() && a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
bool Inside(const TRect& r, const TRect& screen) {
  return r.left >= screen.left && r.top >= screen.top && r.right <= screen.right && r.bottom <= screen.bottom;
}
TRect MenuAt(TPoint p, TSize menu) { return TRect{p.x, p.y, p.x + menu.cx, p.y + menu.cy}; }
TPoint IntoScreen(TPoint p, TSize menu, const TRect& screen) {
  // A menu larger than the screen keeps its top-left corner on it.
  p.x = std::max(screen.left, std::min(p.x, screen.right - menu.cx));
  p.y = std::max(screen.top, std::min(p.y, screen.bottom - menu.cy));
  return p;
}
}  // namespace

// Tries the point itself first, then below, above, right and left of the excluded rectangle, and
// takes the first place that is wholly on screen and clear of it. For a menu of 200 x 300 at (100,
// 50) and an excluded band from y 40 to 60, the first candidate is (100, 60).
TPoint PopupMenuPosition(TPoint point, TSize menu, const TRect& exclude, const TRect& screen) {
  menu.cx = std::max(menu.cx, 0);
  menu.cy = std::max(menu.cy, 0);
  const TPoint onScreen = IntoScreen(point, menu, screen);
  if (exclude.IsEmpty() || !Overlaps(MenuAt(onScreen, menu), exclude)) return onScreen;
  // Beside the excluded rectangle, kept on the screen along the other axis.
  const TPoint candidates[] = {
      {onScreen.x, exclude.bottom},
      {onScreen.x, exclude.top - menu.cy},
      {exclude.right, onScreen.y},
      {exclude.left - menu.cx, onScreen.y},
  };
  for (const TPoint& c : candidates) {
    const TRect r = MenuAt(c, menu);
    if (Inside(r, screen) && !Overlaps(r, exclude)) return c;
  }
  // Nothing fits whole: below the band when there is more room there, else above, on screen.
  const bool below = screen.bottom - exclude.bottom >= exclude.top - screen.top;
  // Moving the menu back onto the screen may make it cover part of the excluded rectangle.
  return IntoScreen(below ? candidates[0] : candidates[1], menu, screen);
}

int WheelSteps(int delta) {
  // Widened first, because the magnitude of the smallest int does not fit in an int. The division
  // rounds up, so a partial notch counts as a whole step and only 0 gives 0; the direction is
  // lost.
  const long long magnitude = std::llabs(static_cast<long long>(delta));
  return int((magnitude + kWheelDelta - 1) / kWheelDelta);
}

}  // namespace platform
