// The document window's mouse input that needs no window: what one wheel message does (a zoom
// step with Ctrl, a scroll otherwise) and by how much the view scrolls, and which popup menus
// make up the context menu.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace view {

// The vertical scroll bar's small change in pixels.
inline constexpr int kWheelSmallChange = 16;

struct TWheelPlan {
  int Command = 0;         // a zoom command: one step per message whatever the delta
  bool Scroll = false;
  bool Up = false;         // towards the document's start (the wheel turned away from the user)
  int Steps = 0;           // one for every 120 units, a remaining part one more
  int PixelsPerStep = 0;   // one large change, or the small change times the scroll lines
  bool LargeSteps = false;
  friend bool operator==(const TWheelPlan&, const TWheelPlan&) = default;
};

// modifiers: 1 Shift, 2 Alt, 4 Ctrl. wheelLines: the desktop's lines a notch (-1: a page).
// Exactly Ctrl zooms; nothing or Shift alone scrolls (Shift by pages); anything else does
// nothing. largeChange: the scroll bar's page.
TWheelPlan PlanWheel(int delta, std::uint8_t modifiers, int wheelLines, int largeChange);

// The main window's mouse modes (what a left press does).
inline constexpr int kMouseNormal = 0;
inline constexpr int kMousePanning = 1;      // Vara Dire
inline constexpr int kMouseFormatBrush = 2;
inline constexpr int kMouseMagnifier = 3;
inline constexpr int kMouseHighlight = 4;
inline constexpr int kMouseFontColor = 5;
inline constexpr int kMousePickFormat = 6;

// The pointer over text for a mouse mode: the tool's text cursor (its slanted form over italic
// text), the format picker, or the plain text cursor.
int ToolTextPointer(int mouseMode, bool italic);
// The pointer left of the lines (the selection bar): the tool's arrow, the format picker, the
// bullet selector over a list label, else the selection arrow.
int ToolSelectionBarPointer(int mouseMode, bool overListLabel);
// The pointer while a column is selected with the mouse.
int ColumnSelectionPointer(int mouseMode);
// The pointer over a selected object's resize handle 1..8 (corners 1, 3, 6, 8 diagonal, 2 and
// 7 up and down, 4 and 5 sideways); the arrow for 0 and others.
int ResizeHandlePointer(int handle);

// The popup menus of the context menu by bit of the flag word: bit 0 "CLIPBRD", 1 "TXTFMT",
// 2 "OBJ", 3 "FIELD", 4 "HLINK", 5 "TOC", 6 "NOTEREF", 7 "NOTE", 8 "LIST".
inline constexpr std::uint32_t kMenuClipboard = 0x1;
inline constexpr std::uint32_t kMenuTextFormat = 0x2;
inline constexpr std::uint32_t kMenuObject = 0x4;
inline constexpr std::uint32_t kMenuField = 0x8;
inline constexpr std::uint32_t kMenuHyperlink = 0x10;
inline constexpr std::uint32_t kMenuToc = 0x20;
inline constexpr std::uint32_t kMenuNoteRef = 0x40;
inline constexpr std::uint32_t kMenuNote = 0x80;
inline constexpr std::uint32_t kMenuList = 0x100;

// The menus of a flag word in bit order, an empty name for a separator: one before every menu
// but the first, except before "HLINK" after "FIELD" and before "TOC" after "FIELD" or "HLINK".
// No flag: nothing.
std::vector<std::string_view> ContextMenuNames(std::uint32_t flags);

}  // namespace view
