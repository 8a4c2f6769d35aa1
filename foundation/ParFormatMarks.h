// The marks drawn beside paragraphs for their paragraph-format attributes: three 12 x 10
// icons stacked in one 12 x 30 bitmap (keep with next at the top, keep lines together in the
// middle, page break before at the bottom), held inverted (marks white on black).
#pragma once

#include "platform/Canvas.h"

inline constexpr int ParFormatMarkWidth = 12;
inline constexpr int ParFormatMarkHeight = 10;
enum TParFormatMark : int { pmKeepNext = 0, pmKeepIntact = 1, pmPageBreakBefore = 2 };

// The bitmap on a memory canvas of the current canvas backend, drawn on first use and kept
// for the rest of the run. Mark m occupies the rows m * 10 to m * 10 + 9.
platform::TCanvas& GetParFormatMarksDC();
