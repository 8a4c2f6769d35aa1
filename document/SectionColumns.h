// Column layouts offered ready-made (one to six equal columns, and the two unequal two-column
// layouts "Left" and "Right" that follow the text width), comparing layouts, and turning an
// equal layout into explicit column widths and spaces.
#pragma once

#include <array>

#include "document/Section.h"

inline constexpr int cpOne = 0;
inline constexpr int cpTwo = 1;
inline constexpr int cpThree = 2;
inline constexpr int cpLeft = 6;
inline constexpr int cpRight = 7;
inline constexpr int ColumnPresetCount = 8;

// 1..6 equal columns 720 twips apart, then Left and Right; program-wide.
std::array<TSectionFormat, ColumnPresetCount>& ColumnPresets();
// Left and Right for the text width of the page setup: (W - 720) / 3 and twice that, 720 apart.
void UpdateColumnPresets(const TPageSetup& setup);
// Same count, equal flag and spacing, and for unequal columns the same widths and spaces.
bool SameColumnLayout(const TSectionFormat& a, const TSectionFormat& b);
// For two or more columns, every column gets the width and space the equal layout gives it;
// the equal flag stays as it is.
void MakeColumnsExplicit(TSectionFormat& format, const TPageSetup& setup);
// The same for any count: a single column gets the text width.
void StoreEqualColumnExtents(TSectionFormat& format, const TPageSetup& setup);
