// The system's colours by index (the COLOR_ numbers: window, window text, button face, ...).
// The Qt layer registers a query that reads the application palette; without one, and in
// tests, a fixed table of the classic light colours answers.
#pragma once

#include "platform/Core.h"

namespace platform {

inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_BACKGROUND = 1;
inline constexpr int COLOR_MENU = 4;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_3DLIGHT = 22;
inline constexpr int COLOR_INFOTEXT = 23;
inline constexpr int COLOR_INFOBK = 24;
inline constexpr int SystemColorCount = 31;

// The colour of a system index; 0 (black) for an index outside 0..30.
TColorRef GetSysColor(int index);

// The fixed table's colour of an index; 0 outside 0..30.
TColorRef FixedSysColor(int index);

// Replaces the query (nullptr: the fixed table). Returns the previous one.
using TSystemColorQuery = TColorRef (*)(int index);
TSystemColorQuery SetSystemColorQuery(TSystemColorQuery query);

}  // namespace platform
