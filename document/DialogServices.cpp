#include "document/DialogServices.h"

bool IDialogServices::ColumnLayoutsEqual(const TSectionFormat& a, const TSectionFormat& b) {
  if (a.ColumnCount != b.ColumnCount || a.EqualColumns != b.EqualColumns ||
      a.ColumnSpacing != b.ColumnSpacing)
    return false;
  if (a.EqualColumns == 1) return true;
  const int n = a.ColumnCount < 0 ? 0 : (a.ColumnCount > MaxColumns ? MaxColumns : a.ColumnCount);
  for (int i = 0; i < n; ++i) {
    const TColumnExtent& ca = a.Columns[static_cast<std::size_t>(i)];
    const TColumnExtent& cb = b.Columns[static_cast<std::size_t>(i)];
    if (ca.Width != cb.Width || ca.SpaceAfter != cb.SpaceAfter) return false;
  }
  return true;
}

