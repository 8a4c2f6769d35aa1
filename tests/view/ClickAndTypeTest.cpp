// Click&Type plans for points of a paginated page: below the last paragraph (paragraphs to
// add and the zone decisions), beside the text of left, centred and right paragraphs (tab
// stops), and the preconditions that plan nothing.
#include "foundation/Options.h"
#include "tests/view/HitTestSupport.h"
#include "view/ClickAndType.h"

namespace {

using namespace viewtest;
using Steps = std::vector<view::TClickAndTypeStep>;

// Four one-line paragraphs on a page of ten lines, so there is text to click beside and six lines'
// room below. The tests compare plans only and carry out no step, so the layout made in SetUp
// stays valid from one point to the next.
class ClickAndTypeTest : public HitFixture {
 protected:
  TPar* centred = nullptr;
  TPar* right = nullptr;
  TPar* last = nullptr;
  void SetUp() override {
    LinesPerPage(10);
    Par("short text");
    centred = &Par("centred", [](TParFormat& f) { f.Alignment = 1; });
    right = &Par("right", [](TParFormat& f) { f.Alignment = 2; });
    last = &Par("last line text");
    Paginate();
    Options()->Edit.ClickType = true;
  }
  // x' from the left margin, y from the line's top.
  view::TClickAndTypePlan Plan(TPar& par, std::int32_t xp, std::int32_t dy) {
    // The point hangs on the paragraph's first line: a dy of 2 falls inside that line, while its
    // height plus 2 falls just below it.
    view::TLine& l = First(par);
    const TPoint p = OnPage(0, FirstSetup().ZoomedMarginLeft + xp, doc.ScaleByZoom(l.Top) + dy);
    return Hit(p).ClickAndType;
  }
  // Only the first StepCount entries belong to the plan, so whatever the array holds behind them
  // must not enter the comparison.
  static Steps StepsOf(const view::TClickAndTypePlan& plan) {
    return Steps(plan.Steps.begin(), plan.Steps.begin() + plan.StepCount);
  }
  // At 96 dots an inch a pixel is 15 twips: 312 pixels give 4680.
  std::int32_t Twips(std::int32_t px) { return platform::MulDiv(px, 1440, doc.ZoomedDpiX); }
  std::int32_t Middle(TPar& par) {
    // The line's last character is the paragraph mark, so its left edge is where the visible text
    // ends. Half the way there is where a centre tab must stand to keep the text in place once the
    // paragraph is left-aligned.
    view::TLine& l = First(par);
    const std::int32_t s = l.GetCharX(0);
    return doc.ScreenPixelsToTwips(s + (l.GetCharX(l.CharCount - 1) - s) / 2);
  }
};

using view::TClickAndTypeStep;
constexpr auto Add = view::ctsAddParagraphs;
constexpr auto Align = view::ctsSetAlignment;
constexpr auto First1 = view::ctsSetFirstIndent;
constexpr auto Tab = view::ctsInsertTab;
constexpr auto Clear = view::ctsClearTabsFrom;
constexpr auto Stop = view::ctsAddTabStop;
constexpr auto Caret = view::ctsSetCaretTab;

TEST_F(ClickAndTypeTest, PointsAgainstCursorsAndSteps) {
  // Text width 6.5 inches: R = 624 pixels, centre 312; D19 = 18, D25 = 24, D50 = 48 pixels;
  // the first-line zone is 36 .. 60 pixels.
  ASSERT_EQ(view::HundredthsToPixels(doc, view::ctD19), 18);
  ASSERT_EQ(view::HundredthsToPixels(doc, view::ctD50), 48);
  const std::int32_t below = First(*last).Height + 2;
  const std::int32_t mark = last->CharCount() - 1;
  // Counted after the first tab has gone in at 0: "centred" has 7 letters and its mark, so 8 is
  // the mark's new place, and the second tab lands right before it.
  const std::int32_t centredEnd = First(*centred).FirstChar + First(*centred).CharCount;
  struct Case {
    const char* name;
    TPar* par;
    std::int32_t xp;
    std::int32_t dy;
    std::int32_t cursor;
    Steps steps;
  };
  // Steps apply in order. Left of centred text, the paragraph turns left-aligned, a centre tab
  // holds the text where it was, and a second tab at 0 goes before the first; the caret then
  // belongs at 1, between the two. Near the right edge the stop snaps to the full width: x 600
  // gives 624 * 15 = 9360, not 9000.
  const Case cases[] = {
      {"below, centre", last, 312, below, 31, {{Add, 1, 0}, {Align, 1, 0}}},
      {"below, right zone", last, 600, below, 32, {{Add, 1, 0}, {Align, 2, 0}}},
      {"below, first-line zone", last, 48, below, 30, {{Add, 1, 0}, {Align, 0, 0}, {First1, 720, 0}}},
      {"below, left zone with a tab", last, 192, below, 29,
       {{Add, 1, 0}, {Align, 0, 0}, {Clear, 0, 0}, {Stop, 2880, 0}, {Tab, 0, 0}}},
      {"below, at the left edge", last, 10, below, 29, {{Add, 1, 0}, {Align, 0, 0}}},
      {"beside text: right tab at the edge", last, 600, 2, 32, {{Stop, 9360, 2}, {Tab, mark, 0}}},
      {"beside text: centre tab", last, 312, 2, 31, {{Stop, Twips(312), 1}, {Tab, mark, 0}}},
      {"beside text: left tab", last, 400, 2, 29, {{Stop, Twips(400), 0}, {Tab, mark, 0}}},
      {"left of centred text", centred, 20, 2, 29,
       {{Align, 0, 0}, {Stop, Middle(*centred), 1}, {Tab, 0, 0}, {Stop, Twips(20), 0}, {Tab, 0, 0}, {Caret, 1, 0}}},
      {"right of centred text", centred, 600, 2, 32,
       {{Align, 0, 0}, {Stop, Middle(*centred), 1}, {Tab, 0, 0}, {Stop, 9360, 2}, {Tab, centredEnd, 0}}},
      {"left of right text, far from the centre", right, 100, 2, 29,
       {{Align, 0, 0}, {Stop, 9360, 2}, {Tab, 0, 0}, {Stop, Twips(100), 0}, {Tab, 0, 0}, {Caret, 1, 0}}},
      {"left of right text, at the centre", right, 312, 2, 31,
       {{Align, 0, 0}, {Stop, Twips(312), 1}, {Tab, 0, 0}, {Stop, 9360, 2}, {Tab, 0, 0}, {Caret, 1, 0}}},
      {"inside the text", last, 4, 2, 0, {}},
      {"in the left margin", last, -20, 2, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const view::TClickAndTypePlan plan = Plan(*c.par, c.xp, c.dy);
    EXPECT_EQ(plan.Available, !c.steps.empty());
    EXPECT_EQ(plan.Cursor, c.cursor);
    EXPECT_EQ(StepsOf(plan), c.steps);
  }
  // The target is the paragraph the plan would add, so its index is one past the present last one.
  EXPECT_EQ(Plan(*last, 312, below).TargetPar, last->Index() + 1);
}

TEST_F(ClickAndTypeTest, FarBelowAddsOnlyWhatFitsAboveTheBottomMargin) {
  const view::TLine& l = First(*last);
  const TPageSetup& s = FirstSetup();
  const std::int32_t limit = s.ZoomedPageHeight - s.ZoomedMarginBottom;
  // The lowest pixel row still above the bottom margin, the farthest down that a plan may reach.
  const view::TClickAndTypePlan plan =
      Hit(OnPage(0, s.ZoomedMarginLeft + 312, limit - 1)).ClickAndType;
  ASSERT_TRUE(plan.Available);
  ASSERT_EQ(plan.Steps[0].Kind, Add);
  // Ten lines a page, four used: six empty paragraphs reach the last line's place.
  EXPECT_EQ(plan.Steps[0].Value, 6);
  EXPECT_LE(doc.ScaleByZoom(l.Top + l.Height) + plan.Steps[0].Value * l.Height, limit);
  // In the bottom margin itself the point is no place to type.
  EXPECT_FALSE(Hit(OnPage(0, s.ZoomedMarginLeft + 312, limit + 20)).ClickAndType.Available);
}

TEST_F(ClickAndTypeTest, NothingIsPlannedWhenAPreconditionFails) {
  const std::int32_t below = First(*last).Height + 2;
  // The same point must plan something first; otherwise the refusals below would prove nothing.
  // Each condition is put back before the next is tried, so a refusal has a single cause.
  ASSERT_TRUE(Plan(*last, 312, below).Available);
  Options()->Edit.ClickType = false;
  EXPECT_FALSE(Plan(*last, 312, below).Available);
  Options()->Edit.ClickType = true;
  context.PointerTool = true;
  EXPECT_FALSE(Plan(*last, 312, below).Available);
  context.PointerTool = false;
  // Over selected text.
  doc.SetSelection(last->Index(), 0, last->Index(), 4, 2);
  EXPECT_FALSE(Plan(*last, 4, 2).Available);
  EXPECT_TRUE(Plan(*last, 312, below).Available) << "below the selection";
  doc.SetSelection(0, 0, 0, 0, 2);
  // A list paragraph.
  last->Format.List = 1;
  EXPECT_FALSE(Plan(*last, 312, below).Available);
  last->Format.List = 0;
  // Draft view.
  doc.SetViewMode(vmDraft);
  // The view mode changes the layout, and Plan reads the line's position from it, so the lines
  // must be made anew before the point is computed.
  Paginate();
  EXPECT_FALSE(Plan(*last, 312, below).Available);
}

}  // namespace
