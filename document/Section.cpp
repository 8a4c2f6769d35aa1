/*
 * Works out the measures of a document section: its default records, the limits of its page setup,
 * the position of each text column and the pages it covers. Column geometry comes from the free
 * GetColumnExtent; the member of the same name only picks the page setup to feed it. Both it and
 * FitColumnWidths read TextWidth as stored, so that field must match page width and margins before
 * they are called. CountPages relies on the layout services and on FirstPar and LastPar being
 * current.
 */
#include "document/Section.h"

#include <algorithm>

#include "document/Document.h"
#include "document/LayoutServices.h"
#include "document/Paragraph.h"
#include "platform/Core.h"

namespace {
constexpr std::int32_t MinPageSize = 1440;
constexpr std::int32_t MaxPageSize = 31680;
constexpr std::int32_t MinTextExtent = 180;  // what the margins leave of the page
}  // namespace

TNoteOptions DefaultFootnoteOptions() { return TNoteOptions{npBottomOfPage, 0, 1, nrContinuous}; }

TNoteOptions DefaultEndnoteOptions() { return TNoteOptions{npEndOfDocument, 2, 1, nrContinuous}; }

TSection::TSection(TDoc* doc)
    : Doc(doc), Footnotes(DefaultFootnoteOptions()), Endnotes(DefaultEndnoteOptions()) {
  ++ChangeCount;
}

// Resets the formatting records only: the paragraph bounds, SectionIndex, the header/footer
// containers and ChangeCount keep their values.
void TSection::SetDefaults() {
  Format = TSectionFormat{};
  SetDefaultPageSetup(PageSetup);
  PageNumberFormat = 0;
  PageNumberStart = -1;
  Footnotes = DefaultFootnoteOptions();
  Endnotes = DefaultEndnoteOptions();
}

void TSection::AssignFormatting(const TSection& source) {
  Format = source.Format;
  PageSetup = source.PageSetup;
  PageNumberFormat = source.PageNumberFormat;
  PageNumberStart = source.PageNumberStart;
  Footnotes = source.Footnotes;
  Endnotes = source.Endnotes;
}

void TSection::GetColumnExtent(std::int32_t column, TColumnExtent& extent) const {
  const TSection* group = this;
  if (Doc != nullptr) {
    // Page setup counts only in the first section of a group, so a later section must borrow it
    // from there. Without a document, or when no such section is found, the section's own setup
    // serves.
    const TSection* first = Doc->PageSetupSectionOfSection(const_cast<TSection*>(this));
    if (first != nullptr) group = first;
  }
  ::GetColumnExtent(Format, group->PageSetup, column, extent);
}

// Tests the end only: a section lying wholly before the range's start also gives true, so callers
// must check the start themselves.
bool TSection::EndsWithin(const TDocRange& range) const {
  if (LastPar < range.End.Par) return true;
  if (LastPar != range.End.Par || Doc == nullptr) return false;
  const TPar* par = Doc->Par(LastPar);
  return par != nullptr && range.End.Offset >= par->CharCount();
}

std::int32_t TSection::CountPages() const {
  if (Doc == nullptr) return 1;
  ILayoutServices& layout = LayoutServices();
  const std::int32_t pages = layout.PageCount(*Doc);
  std::int32_t first = -1;
  // Finds the first page with a line of FirstPar. The break leaves only the inner loop; the test
  // of first in the outer condition ends the search.
  for (std::int32_t page = 0; page < pages && first < 0; ++page) {
    for (std::int32_t line = layout.PageLineCount(*Doc, page) - 1; line >= 0; --line) {
      if (layout.PageLinePar(*Doc, page, line) == FirstPar) {
        first = page;
        break;
      }
    }
  }
  if (first < 0) return 1;
  std::int32_t last = first;
  for (std::int32_t page = first + 1; page < pages; ++page) {
    if (layout.PageLineCount(*Doc, page) <= 0) continue;  // pages without lines are passed over
    // A page belongs to the section if its top line does. With first = 2, pages 3 and 4 starting
    // inside and page 5 starting after LastPar, the result is 4 - 2 + 1 = 3. A page without lines
    // still counts when a later page extends the section.
    if (layout.PageLinePar(*Doc, page, 0) > LastPar) break;
    last = page;
  }
  return last - first + 1;
}

void SetDefaultPageSetup(TPageSetup& setup) { setup = TPageSetup{}; }

// The order matters: sizes first, then left before right and top before bottom, as each limit uses
// values already clamped. With width 1440 and both side margins 1800, left becomes 1260 and right
// 0, leaving 180. TextWidth and the pixel caches are not recomputed here.
void ClampPageSetup(TPageSetup& setup) {
  setup.PageWidth = std::clamp(setup.PageWidth, MinPageSize, MaxPageSize);
  setup.PageHeight = std::clamp(setup.PageHeight, MinPageSize, MaxPageSize);
  auto limit = [](std::int32_t& value, std::int32_t most) { value = std::max(0, std::min(value, most)); };
  limit(setup.MarginLeft, setup.PageWidth - MinTextExtent);
  limit(setup.MarginRight, setup.PageWidth - setup.MarginLeft - MinTextExtent);
  limit(setup.MarginTop, setup.PageHeight - MinTextExtent);
  limit(setup.MarginBottom, setup.PageHeight - setup.MarginTop - MinTextExtent);
  const std::int32_t mostDistance = setup.PageHeight * 40 / 100;
  limit(setup.HeaderDistance, mostDistance);
  limit(setup.FooterDistance, mostDistance);
}

// Example with text width 8640, three equal columns and spacing 720: each is 2400 wide, and column
// 1 has X 3120, Left 2760 and Right 5880, which is also the Left of column 2.
void GetColumnExtent(const TSectionFormat& format, const TPageSetup& setup, std::int32_t column,
                     TColumnExtent& extent) {
  const std::int32_t count = std::clamp(format.ColumnCount, 1, MaxColumns);
  QV_ASSERT(column >= 0 && column < count);
  // Keeps the index into Columns valid whatever column is passed; a ColumnCount below 1 is treated
  // as one column.
  const std::int32_t c = std::clamp(column, 0, count - 1);
  const std::int64_t textWidth = setup.TextWidth;
  std::int64_t x = 0;
  std::int64_t width = 0;
  std::int64_t spaceAfter = 0;
  std::int64_t left = 0;
  if (format.EqualColumns != 0) {
    if (count == 1) {
      // A single column has no gaps to share out: it is the whole text width.
      width = std::max<std::int64_t>(0, textWidth);
    } else {
      // The gaps together may take at most seven tenths of the text width, so wide spacing cannot
      // squeeze the columns to nothing.
      const std::int64_t space = std::min<std::int64_t>(format.ColumnSpacing, textWidth * 7 / 10 / (count - 1));
      width = std::max<std::int64_t>(0, (textWidth - space * (count - 1)) / count);
      spaceAfter = space;
      x = c * (width + space);
      left = c > 0 ? x - space / 2 : x;
    }
  } else {
    for (std::int32_t i = 0; i < c; ++i) {
      x += static_cast<std::int64_t>(format.Columns[static_cast<std::size_t>(i)].Width) +
           format.Columns[static_cast<std::size_t>(i)].SpaceAfter;
    }
    const TColumnExtent& stored = format.Columns[static_cast<std::size_t>(c)];
    width = stored.Width;
    spaceAfter = stored.SpaceAfter;
    left = c > 0 ? x - format.Columns[static_cast<std::size_t>(c - 1)].SpaceAfter / 2 : x;
  }
  // Sums run in 64 bits because up to 64 stored 32-bit widths and spaces may add up; narrow then
  // saturates instead of wrapping.
  std::int64_t right = x + width;
  if (c != count - 1) right += spaceAfter / 2;
  auto narrow = [](std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
  };
  extent.X = narrow(x);
  extent.Width = narrow(width);
  extent.SpaceAfter = narrow(spaceAfter);
  extent.Left = narrow(left);
  extent.Right = narrow(right);
}

void FitColumnWidths(TSectionFormat& format, const TPageSetup& setup) {
  if (format.EqualColumns != 0 || format.ColumnCount < 2) return;
  const std::int32_t count = std::min(format.ColumnCount, MaxColumns);
  std::int64_t widths = 0;
  std::int64_t spaces = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    widths += format.Columns[static_cast<std::size_t>(i)].Width;
    // The last column's space is left out, as nothing follows it.
    if (i < count - 1) spaces += format.Columns[static_cast<std::size_t>(i)].SpaceAfter;
  }
  if (widths + spaces == setup.TextWidth) return;
  // Columns without any width have no proportions to keep.
  if (widths <= 0 || widths > INT32_MAX) return;
  // Only widths are scaled, the spaces stay. Widths 3000 and 3000 with a space of 720 in 8640
  // leave room 7920, so each becomes 3960. Each result is a whole number of its own, so the sum
  // can miss the room by a few twips.
  const std::int64_t room = setup.TextWidth - spaces;
  if (room < INT32_MIN || room > INT32_MAX) return;
  for (std::int32_t i = 0; i < count; ++i) {
    TColumnExtent& column = format.Columns[static_cast<std::size_t>(i)];
    column.Width = platform::MulDiv(column.Width, static_cast<int>(room), static_cast<int>(widths));
  }
}
