/*
 * Checks the rules that turn pointer input into plain values: a wheel turn into a zoom or scroll
 * plan, a tool mode or resize handle into a pointer number, and a set of menu bits into an ordered
 * list of names. The functions get everything they need as arguments, so no document or window is
 * set up and the tests share no state. The wheel and tool tests run through tables, and a trace
 * names the row that failed.
 */
#include "resources/CommandIds.h"
#include "view/PointerInput.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

using namespace view;

TEST(PointerInputTest, WheelMessages) {
  constexpr std::uint8_t S = 1, A = 2, C = 4;
  struct TCase {
    int Delta;
    std::uint8_t Mods;
    int Lines;
    TWheelPlan Plan;
  };
  // A plan holds the zoom command or 0, whether to scroll, whether upwards, the number of steps,
  // the distance of a step and whether that is a page. Part steps round up: 250 / 120 gives 3.
  const TCase cases[] = {
      {120, C, 3, {cmZoomIn, false, false, 0, 0, false}},
      {-480, C, 3, {cmZoomOut, false, false, 0, 0, false}},   // one zoom step whatever the delta
      {40, C, 3, {cmZoomIn, false, false, 0, 0, false}},
      {40, 0, 3, {0, true, true, 1, 48, false}},                // a high-resolution notch: one step
      {-120, 0, 3, {0, true, false, 1, 48, false}},
      {-250, 0, 3, {0, true, false, 3, 48, false}},             // 2 steps and a part
      {120, S, 3, {0, true, true, 1, 400, true}},               // Shift: by pages
      {120, 0, -1, {0, true, true, 1, 400, true}},              // page scrolling
      {120, 0, 30, {0, true, true, 1, 400, true}},              // the lines reach a page
      {120, A, 3, {}},
      {120, C | S, 3, {}},
      {0, 0, 3, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Delta << " mods " << int(c.Mods) << " lines " << c.Lines);
    // The page is 400 high in every row. Three lines give 48, so 16 a line; 30 lines would give
    // 480 and are held to the page's 400.
    EXPECT_EQ(PlanWheel(c.Delta, c.Mods, c.Lines, 400), c.Plan);
  }
}

TEST(PointerInputTest, PointersOfTheTools) {
  struct TCase {
    int Mode;
    int Text, Italic, Bar, BarOnLabel, Column;
  };
  // Only the normal mode has a pointer of its own over a label, 46 instead of 11.
  const TCase cases[] = {
      {kMouseNormal, 9, 10, 11, 46, 1},
      {kMouseFormatBrush, 13, 14, 16, 16, 15},
      {kMouseHighlight, 21, 22, 24, 24, 23},  // the highlighter text cursor over unselected text
      {kMouseFontColor, 25, 26, 28, 28, 27},
      {kMousePickFormat, 33, 33, 33, 33, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Mode);
    EXPECT_EQ(ToolTextPointer(c.Mode, false), c.Text);
    EXPECT_EQ(ToolTextPointer(c.Mode, true), c.Italic);
    EXPECT_EQ(ToolSelectionBarPointer(c.Mode, false), c.Bar);
    EXPECT_EQ(ToolSelectionBarPointer(c.Mode, true), c.BarOnLabel);
    EXPECT_EQ(ColumnSelectionPointer(c.Mode), c.Column);
  }
  // Opposite handles share a pointer: h and 9 - h agree, as 1 and 8 do with 4.
  const int handles[] = {1, 4, 3, 2, 5, 5, 2, 3, 4};  // handle 0..8: arrow, then by direction
  for (int h = 0; h <= 8; ++h) EXPECT_EQ(ResizeHandlePointer(h), handles[h]) << h;
  // A handle out of range falls back to the arrow, as handle 0 does.
  EXPECT_EQ(ResizeHandlePointer(9), 1);
}

TEST(PointerInputTest, ContextMenusAndTheirSeparators) {
  using TNames = std::vector<std::string_view>;
  // An empty name in the lists below is a separator. It stands only between groups, never first or
  // last.
  EXPECT_EQ(ContextMenuNames(0), TNames{});
  EXPECT_EQ(ContextMenuNames(kMenuClipboard), TNames{"CLIPBRD"});
  // A hyperlink in a field result: FIELD and HLINK without a separator between them.
  EXPECT_EQ(ContextMenuNames(kMenuClipboard | kMenuTextFormat | kMenuField | kMenuHyperlink),
            (TNames{"CLIPBRD", "", "TXTFMT", "", "FIELD", "HLINK"}));
  EXPECT_EQ(ContextMenuNames(kMenuClipboard | kMenuHyperlink | kMenuToc | kMenuList),
            (TNames{"CLIPBRD", "", "HLINK", "TOC", "", "LIST"}));
  EXPECT_EQ(ContextMenuNames(kMenuField | kMenuToc | kMenuNoteRef | kMenuNote),
            (TNames{"FIELD", "TOC", "", "NOTEREF", "", "NOTE"}));
  // The order is fixed by the function, not by the bits: the object menu comes before the
  // hyperlink's, in a group of its own.
  EXPECT_EQ(ContextMenuNames(kMenuHyperlink | kMenuObject), (TNames{"OBJ", "", "HLINK"}));
  EXPECT_EQ(ContextMenuNames(0xFFFFFE00), TNames{});  // bits beyond the nine menus
}

}  // namespace
