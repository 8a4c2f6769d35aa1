/*
 * Keeps one shared table of column presets and converts or compares column layouts. The table is
 * built on first use, but its two unequal entries have zero widths until UpdateColumnPresets fills
 * them for a page setup, so call that before using or comparing them.
 */
#include "document/SectionColumns.h"

#include <algorithm>
#include <cstddef>

namespace {

std::array<TSectionFormat, ColumnPresetCount> MakePresets() {
  std::array<TSectionFormat, ColumnPresetCount> presets{};
  for (int k = 0; k < ColumnPresetCount; ++k) {
    TSectionFormat& p = presets[static_cast<std::size_t>(k)];
    p.BreakKind = sbContinuous;
    p.LineBetweenColumns = 0;
    p.ColumnSpacing = 720;
    p.ColumnCount = k < 6 ? k + 1 : 2;
    p.EqualColumns = k < 6 ? 1 : 0;
  }
  return presets;
}

}  // namespace

// The reference leads to the shared table itself: a change made through it shows for every later
// caller.
std::array<TSectionFormat, ColumnPresetCount>& ColumnPresets() {
  static std::array<TSectionFormat, ColumnPresetCount> presets = MakePresets();
  return presets;
}

void UpdateColumnPresets(const TPageSetup& setup) {
  // Computed from page width and margins, not from TextWidth. The default setup gives 12240 - 3600
  // - 720 = 7920, hence columns of 2640 and 5280.
  const std::int32_t room = setup.PageWidth - setup.MarginLeft - setup.MarginRight - 720;
  const std::int32_t narrow = room / 3;
  const std::int32_t wide = static_cast<std::int32_t>(static_cast<std::int64_t>(room) * 2 / 3);
  auto& presets = ColumnPresets();
  for (const int k : {cpLeft, cpRight}) {
    TSectionFormat& p = presets[static_cast<std::size_t>(k)];
    p.Columns[0].Width = k == cpLeft ? narrow : wide;
    p.Columns[0].SpaceAfter = 720;
    p.Columns[1].Width = k == cpLeft ? wide : narrow;
    p.Columns[1].SpaceAfter = 0;
  }
}

// Break kind and the line between columns are ignored. Widths must match exactly, including the
// last column's SpaceAfter.
bool SameColumnLayout(const TSectionFormat& a, const TSectionFormat& b) {
  if (a.ColumnCount != b.ColumnCount || a.EqualColumns != b.EqualColumns || a.ColumnSpacing != b.ColumnSpacing)
    return false;
  if (a.EqualColumns == 1) return true;
  const std::int32_t count = std::clamp(a.ColumnCount, 0, MaxColumns);
  for (std::int32_t c = 0; c < count; ++c) {
    const TColumnExtent& x = a.Columns[static_cast<std::size_t>(c)];
    const TColumnExtent& y = b.Columns[static_cast<std::size_t>(c)];
    if (x.Width != y.Width || x.SpaceAfter != y.SpaceAfter) return false;
  }
  return true;
}

void MakeColumnsExplicit(TSectionFormat& format, const TPageSetup& setup) {
  if (format.ColumnCount >= 2) StoreEqualColumnExtents(format, setup);
}

void StoreEqualColumnExtents(TSectionFormat& format, const TPageSetup& setup) {
  // The copy forces the equal calculation while format keeps its own flag; with the flag at 0,
  // GetColumnExtent would just return the widths already stored.
  TSectionFormat equal = format;
  equal.EqualColumns = 1;
  const std::int32_t columns = std::clamp(format.ColumnCount, 1, MaxColumns);
  for (std::int32_t c = 0; c < columns; ++c) {
    TColumnExtent extent;
    GetColumnExtent(equal, setup, c, extent);
    format.Columns[static_cast<std::size_t>(c)].Width = extent.Width;
    format.Columns[static_cast<std::size_t>(c)].SpaceAfter = extent.SpaceAfter;
  }
}
