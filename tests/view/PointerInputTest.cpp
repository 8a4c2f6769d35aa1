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
  const TCase cases[] = {
      {120, C, 3, {kCmdZoomIn, false, false, 0, 0, false}},
      {-480, C, 3, {kCmdZoomOut, false, false, 0, 0, false}},   // one zoom step whatever the delta
      {40, C, 3, {kCmdZoomIn, false, false, 0, 0, false}},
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
    EXPECT_EQ(PlanWheel(c.Delta, c.Mods, c.Lines, 400), c.Plan);
  }
}

TEST(PointerInputTest, ContextMenusAndTheirSeparators) {
  using TNames = std::vector<std::string_view>;
  EXPECT_EQ(ContextMenuNames(0), TNames{});
  EXPECT_EQ(ContextMenuNames(kMenuClipboard), TNames{"CLIPBRD"});
  // A hyperlink in a field result: FIELD and HLINK without a separator between them.
  EXPECT_EQ(ContextMenuNames(kMenuClipboard | kMenuTextFormat | kMenuField | kMenuHyperlink),
            (TNames{"CLIPBRD", "", "TXTFMT", "", "FIELD", "HLINK"}));
  EXPECT_EQ(ContextMenuNames(kMenuClipboard | kMenuHyperlink | kMenuToc | kMenuList),
            (TNames{"CLIPBRD", "", "HLINK", "TOC", "", "LIST"}));
  EXPECT_EQ(ContextMenuNames(kMenuField | kMenuToc | kMenuNoteRef | kMenuNote),
            (TNames{"FIELD", "TOC", "", "NOTEREF", "", "NOTE"}));
  EXPECT_EQ(ContextMenuNames(kMenuHyperlink | kMenuObject), (TNames{"OBJ", "", "HLINK"}));
  EXPECT_EQ(ContextMenuNames(0xFFFFFE00), TNames{});  // bits beyond the nine menus
}

}  // namespace
