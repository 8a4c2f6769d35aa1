// The rulers as editors without a window: what each ruler point hits, the snapping grid, the
// drags of margins, indents, tab stops and column edges and gaps on the ruler's snapshot, their
// feedback, and the hints of the ruler items.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/TabTables.h"
#include "foundation/Units.h"
#include "platform/Canvas.h"
#include "view/RulerEdit.h"

namespace {

using view::TRulerDrag;
using view::TRulerHit;

// A letter page at 100 % on a 96 dpi screen: 816 x 1056 pixels, margins of 1.25 inch (120
// pixels) left and right and 1 inch (96) top and bottom, the page 10 pixels into the view, so
// the text runs from 154 to 730 across and from 106 to 970 down; measured in inches.
view::TRulerSnapshot LetterPage() {
  view::TRulerSnapshot s;
  s.Taken = true;
  s.PageRect = TRect{10, 10, 826, 1066};
  s.ViewRect = TRect{24, 24, 700, 500};
  s.UnitIndex = muInches;
  s.SelectionParFormat.LeftIndent = 0;
  s.SelectionParFormat.FirstIndent = 0;
  s.SelectionParFormat.RightIndent = 0;
  s.CaretParFormat = s.SelectionParFormat;
  return s;
}

view::TRulerSnapshot TwoColumns(bool equal) {
  view::TRulerSnapshot s = LetterPage();
  s.SectionFormat.ColumnCount = 2;
  s.SectionFormat.EqualColumns = equal ? 1 : 0;
  s.SectionFormat.ColumnSpacing = 720;
  s.SectionFormat.Columns[0].Width = 6000;
  s.SectionFormat.Columns[0].SpaceAfter = 640;
  s.SectionFormat.Columns[1].Width = 2000;
  s.CaretColumn = 0;
  return s;
}

TRulerDrag Begin(const view::TRulerSnapshot& s, TPoint p, bool vertical = false) {
  TRulerDrag d;
  const TRulerHit hit = view::RulerHitTest(s, vertical, 96, p);
  EXPECT_TRUE(view::BeginRulerDrag(d, s, vertical, 96, hit, p)) << int(hit.Kind);
  return d;
}

TEST(RulerHitTest, EveryItemOfBothRulers) {
  view::TRulerSnapshot s = LetterPage();
  s.TabsSet = true;
  s.Tabs.AddTab(MakeTabStop(2880, tkLeft, 0));  // at 154 + 192 = 346
  const struct {
    TPoint p;
    std::uint8_t kind;
    std::int32_t offset;
  } horizontal[] = {
      {{5, 5}, view::rkTabSelector, 0},        {{60, 10}, view::rkLeftMarginArea, 0},
      {{152, 10}, view::rkLeftMarginEdge, -2}, {{400, 10}, view::rkTextStrip, 0},
      {{400, 1}, view::rkTextColumnBand, 0},   {{731, 10}, view::rkRightMarginEdge, 1},
      {{800, 10}, view::rkRightMarginArea, 0}, {{155, 4}, view::rkFirstIndent, 1},
      {{153, 15}, view::rkLeftIndent, -1},     {{154, 20}, view::rkLeftIndentBox, 0},
      {{728, 15}, view::rkRightIndent, -2},    {{349, 15}, view::rkTabStop, 3},
  };
  for (const auto& c : horizontal) {
    const TRulerHit hit = view::RulerHitTest(s, false, 96, c.p);
    EXPECT_EQ(hit.Kind, c.kind) << c.p.x << "," << c.p.y;
    EXPECT_EQ(hit.Offset, c.offset) << c.p.x << "," << c.p.y;
  }
  EXPECT_EQ(view::RulerHitTest(s, false, 96, TPoint{349, 15}).TabIndex, 0);
  // Draft view has no margins to drag.
  s.Draft = 1;
  EXPECT_EQ(view::RulerHitTest(s, false, 96, TPoint{60, 10}).Kind, view::rkNothing);
  EXPECT_EQ(view::RulerHitTest(s, false, 96, TPoint{152, 10}).Kind, view::rkNothing);
  s.Draft = 0;

  const struct {
    int y;
    std::uint8_t kind;
    std::int32_t offset;
  } vertical[] = {
      {50, view::rkTopMarginArea, 0},     {104, view::rkTopMarginEdge, -2}, {500, view::rkTextStrip, 0},
      {971, view::rkBottomMarginEdge, 1}, {1000, view::rkBottomMarginArea, 0},
  };
  for (const auto& c : vertical) {
    const TRulerHit hit = view::RulerHitTest(s, true, 96, TPoint{10, c.y});
    EXPECT_EQ(hit.Kind, c.kind) << c.y;
    EXPECT_EQ(hit.Offset, c.offset) << c.y;
  }
  s.HideWhiteSpace = 1;
  EXPECT_EQ(view::RulerHitTest(s, true, 96, TPoint{10, 50}).Kind, view::rkNothing);
}

TEST(RulerHitTest, ColumnGapsTheirEdgesAndTheHandleOfUnequalColumns) {
  // Equal columns of 3960 twips with 720 between: the gap from 264 to 312 pixels of the text.
  const view::TRulerSnapshot equal = TwoColumns(true);
  EXPECT_EQ(view::RulerHitTest(equal, false, 96, TPoint{417, 10}).Kind, view::rkColumnRightEdge);
  EXPECT_EQ(view::RulerHitTest(equal, false, 96, TPoint{442, 10}).Kind, view::rkColumnGap);
  EXPECT_EQ(view::RulerHitTest(equal, false, 96, TPoint{467, 10}).Kind, view::rkNextColumnEdge);
  // Unequal: 6000 and 2000 with 640 between (400 to 443 pixels); the handle in the middle.
  const view::TRulerSnapshot unequal = TwoColumns(false);
  EXPECT_EQ(view::RulerHitTest(unequal, false, 96, TPoint{154 + 421, 11}).Kind, view::rkColumnGapHandle);
  EXPECT_EQ(view::RulerHitTest(unequal, false, 96, TPoint{154 + 421, 6}).Kind, view::rkColumnGap);
  EXPECT_EQ(view::RulerHitTest(unequal, false, 96, TPoint{154 + 408, 11}).Kind, view::rkColumnGap);
}

TEST(RulerGrid, SnapsToHalfASubdivisionUnlessAltOrNearerTheOldValue) {
  const struct {
    std::int32_t value;
    std::int32_t old;
    bool alt;
    std::uint8_t unit;
    std::int32_t expected;
  } cases[] = {
      {1000, NotSet, false, muInches, 990},       // 1/16 inch is 90 twips
      {1000, NotSet, true, muInches, 1000},       // Alt follows twips
      {1845, 1830, false, muInches, 1830},        // nearer the old value than 1890
      {1875, 1830, false, muInches, 1890},        // nearer the grid
      {100, NotSet, false, muPoints, 120},        // 3 points
      {700, NotSet, false, muMillimeters, 680},   // 1 mm: 12 mm
      {100, NotSet, false, muCentimeters, 71},    // 1/8 cm
      {-100, NotSet, false, muInches, -90},
  };
  for (const auto& c : cases)
    EXPECT_EQ(view::SnapToGrid(c.value, c.old, c.alt, c.unit), c.expected) << c.value << " unit " << int(c.unit);
}

TEST(RulerDrag, AMarginDragFollowsTwipsWithAltAndKeepsTheOldValueWhenNearer) {
  view::TRulerSnapshot s = LetterPage();
  s.PageSetup.MarginLeft = 1830;
  s.PageSetup.TextWidth = 12240 - 1830 - 1800;
  const int edge = view::ComputeRulerGeometry(s, false, 96).TextArea.left;
  TRulerDrag d = Begin(s, TPoint{edge - 1, 10});
  ASSERT_EQ(d.Mode, view::rdMargin);
  // One pixel (15 twips) with Alt: 1845.
  view::TRulerStep step = view::MoveRulerDrag(d, TPoint{edge, 10}, true);
  EXPECT_TRUE(step.Changed);
  EXPECT_EQ(d.MarginValue, 1845);
  EXPECT_EQ(d.Snapshot.PageSetup.MarginLeft, 1845);
  EXPECT_EQ(d.Snapshot.PageSetup.TextWidth, 12240 - 1845 - 1800);
  // Without Alt the same place is nearer the old 1830 than the grid's 1890.
  view::MoveRulerDrag(d, TPoint{edge, 10}, false);
  EXPECT_EQ(d.MarginValue, 1830);
  EXPECT_FALSE(view::RulerDragChanged(d));
  view::MoveRulerDrag(d, TPoint{edge + 2, 10}, false);
  EXPECT_EQ(d.MarginValue, 1890);
  // The guide stands at the new text edge; far to the right the margin leaves 180 twips of
  // text; off the page's left edge it is 0.
  EXPECT_EQ(view::RulerDragFeedback(d).Pos, view::ComputeRulerGeometry(d.Snapshot, false, 96).TextArea.left);
  view::MoveRulerDrag(d, TPoint{2000, 10}, true);
  EXPECT_EQ(d.MarginValue, 12240 - 1800 - 180);
  view::MoveRulerDrag(d, TPoint{-500, 10}, true);
  EXPECT_EQ(d.MarginValue, 0);
}

TEST(RulerDrag, HeaderEditingDragsTheHeaderDistanceWithinFortyPercent) {
  view::TRulerSnapshot s = LetterPage();
  s.EditedHeaderFooter = reinterpret_cast<const TField*>(&s);
  s.EditingHeader = true;
  s.EditedContentHeight = 16;
  const int top = view::ComputeRulerGeometry(s, true, 96).TextArea.top;
  TRulerDrag d = Begin(s, TPoint{10, top - 1}, true);
  EXPECT_EQ(d.MarginField, view::rmHeader);
  view::MoveRulerDrag(d, TPoint{10, top + 5000}, true);
  EXPECT_EQ(d.MarginValue, 15840 * 4 / 10);
}

TEST(RulerDrag, IndentMarkersMoveTheFirstLineAsTheirKindSays) {
  view::TRulerSnapshot s = LetterPage();
  s.SelectionParFormat.LeftIndent = 720;
  s.SelectionParFormat.FirstIndent = 360;
  const int left = 154 + 48;
  // The triangle: the left indent to one inch, the first line stays at 1080.
  TRulerDrag d = Begin(s, TPoint{left, 15});
  EXPECT_EQ(d.IndentKind, 1);
  EXPECT_TRUE(view::MoveRulerDrag(d, TPoint{154 + 96, 15}, false).Changed);
  EXPECT_EQ(d.DragFormat.LeftIndent, 1440);
  EXPECT_EQ(d.DragFormat.FirstIndent, -360);
  // The box: the first line moves along.
  d = Begin(s, TPoint{left, 21});
  EXPECT_EQ(d.IndentKind, 2);
  view::MoveRulerDrag(d, TPoint{154 + 96, 21}, false);
  EXPECT_EQ(d.DragFormat.LeftIndent, 1440);
  EXPECT_EQ(d.DragFormat.FirstIndent, 360);
  // Into the left margin no further than the page edge.
  view::MoveRulerDrag(d, TPoint{0, 21}, false);
  EXPECT_EQ(d.DragFormat.LeftIndent, -1800);
  EXPECT_EQ(view::RulerDragFeedback(d).Text, FormatTwips(-1800));
  // The right indent counts from the column's right edge.
  d = Begin(s, TPoint{730, 15});
  EXPECT_EQ(d.IndentKind, 3);
  view::MoveRulerDrag(d, TPoint{730 - 48, 15}, false);
  EXPECT_EQ(d.DragFormat.RightIndent, 720);
}

TEST(RulerDrag, ATabDraggedOffTheRulerIsRemovedAndAnotherStopsPlaceIsNotTaken) {
  view::TRulerSnapshot s = LetterPage();
  s.TabsSet = true;
  s.Tabs.AddTab(MakeTabStop(1440, tkLeft, 0));
  s.Tabs.AddTab(MakeTabStop(2880, tkRight, 2));
  TRulerDrag d = Begin(s, TPoint{154 + 96 + 1, 15});
  ASSERT_EQ(d.Mode, view::rdTab);
  view::MoveRulerDrag(d, TPoint{154 + 144 + 1, 15}, false);
  EXPECT_EQ(d.TabValue, 2160);
  // Onto the other stop: the last valid place stays.
  view::MoveRulerDrag(d, TPoint{154 + 192 + 1, 15}, false);
  EXPECT_EQ(d.TabValue, 2160);
  // Below the ruler: removed, no guide line.
  view::MoveRulerDrag(d, TPoint{154 + 144 + 1, 60}, false);
  EXPECT_TRUE(d.TabRemoved);
  EXPECT_EQ(view::RulerDragFeedback(d).Pos, NotSet);
  ASSERT_EQ(d.Snapshot.Tabs.Count(), 1);
  EXPECT_EQ(TabPosition(d.Snapshot.Tabs[0]), 2880);
  EXPECT_TRUE(view::RulerDragChanged(d));
  // Back on the ruler it returns.
  view::MoveRulerDrag(d, TPoint{154 + 48 + 1, 15}, false);
  EXPECT_FALSE(d.TabRemoved);
  EXPECT_EQ(d.TabValue, 720);
}

TEST(RulerDrag, UnequalColumnsKeepTheirGapAndAtLeast720TwipsEach) {
  const view::TRulerSnapshot s = TwoColumns(false);
  const int handle = 154 + 421;
  TRulerDrag d = Begin(s, TPoint{handle, 11});
  ASSERT_EQ(d.Mode, view::rdColumnGap);
  view::MoveRulerDrag(d, TPoint{2000, 11}, false);
  EXPECT_EQ(d.NewWidth, 6000 + 2000 - 720);
  EXPECT_EQ(d.NewNextWidth, 720);
  view::MoveRulerDrag(d, TPoint{-400, 11}, false);
  EXPECT_EQ(d.NewWidth, 720);
  EXPECT_EQ(d.NewNextWidth, 8000 - 720);
  EXPECT_EQ(d.Snapshot.SectionFormat.Columns[0].SpaceAfter, 640);
  const view::TRulerFeedback fb = view::RulerDragFeedback(d);
  EXPECT_EQ(fb.Text, FormatTwips(720) + "     " + FormatTwips(7280));
  EXPECT_NE(fb.Extra1, NotSet);
  // A next column narrower than 720 already does not shrink further.
  view::TRulerSnapshot narrow = s;
  narrow.SectionFormat.Columns[0].Width = 7500;
  narrow.SectionFormat.Columns[1].Width = 500;
  const int narrowHandle = 154 + 500 + 21;
  d = Begin(narrow, TPoint{narrowHandle, 11});
  view::MoveRulerDrag(d, TPoint{2000, 11}, false);
  EXPECT_EQ(d.NewWidth, 7500);
  EXPECT_FALSE(view::RulerDragChanged(d));
}

TEST(RulerDrag, ColumnEdgesChangeTheSpacing) {
  // Equal columns: the right edge of the first column dragged a quarter inch left makes the
  // spacing the grid multiple that puts the edge nearest (both columns give a half).
  view::TRulerSnapshot s = TwoColumns(true);
  TRulerDrag d = Begin(s, TPoint{416, 10});
  ASSERT_EQ(d.Mode, view::rdColumnEdge);
  view::MoveRulerDrag(d, TPoint{416 - 12, 10}, false);
  EXPECT_EQ(d.NewSpace, 1080);
  EXPECT_EQ(d.Snapshot.SectionFormat.ColumnSpacing, 1080);
  // Unequal: the next column's left edge moved right widens the gap out of the next column.
  s = TwoColumns(false);
  d = Begin(s, TPoint{154 + 444, 10});
  EXPECT_TRUE(d.DragNextEdge);
  view::MoveRulerDrag(d, TPoint{154 + 444 + 24, 10}, false);
  EXPECT_EQ(d.NewSpace, 990);
  EXPECT_EQ(d.NewSpace + d.NewNextWidth, 640 + 2000);
}

TEST(RulerHints, TextsOfTheItemsWithMirroredMarginsAndMixedIndents) {
  view::TRulerSnapshot s = LetterPage();
  auto hint = [&](std::uint8_t kind) {
    TRulerHit hit;
    hit.Kind = kind;
    return view::RulerHintText(s, hit, NotSet);
  };
  EXPECT_EQ(hint(view::rkTabSelector), "Tab selector switch");
  EXPECT_EQ(hint(view::rkLeftMarginArea), "Page left margin (" + FormatTwips(1800) + ")");
  EXPECT_EQ(hint(view::rkRightMarginEdge), "Change page right margin");
  EXPECT_EQ(hint(view::rkTextStrip), "");
  EXPECT_EQ(hint(view::rkTopMarginEdge), "Change top margin");
  EXPECT_EQ(hint(view::rkColumnGapHandle), "Resize columns");
  TRulerHit strip;
  strip.Kind = view::rkTextStrip;
  EXPECT_EQ(view::RulerHintText(s, strip, 1440), "Add new tab position: " + FormatTwips(1440));
  // A hanging first line is an outdent; paragraphs that differ say so.
  s.SelectionParFormat.FirstIndent = NotSet;
  s.CaretParFormat.FirstIndent = -360;
  EXPECT_EQ(hint(view::rkFirstIndent), "First line outdent (" + FormatTwips(360) +
                                           ") (selected paragraphs have not the same value of first line "
                                           "indent/outdent each)");
  // Mirrored margins on an even page (odd index): the left margin is the outside one.
  s.PageSetup.MirrorMargins = 1;
  s.CaretPage = 1;
  EXPECT_EQ(hint(view::rkLeftMarginArea), "Page outside margin (" + FormatTwips(1800) + ")");
  EXPECT_EQ(hint(view::rkLeftMarginEdge), "Change page outside margin");
  EXPECT_EQ(hint(view::rkRightMarginArea), "Page inside margin (" + FormatTwips(1800) + ")");
  s.CaretPage = 0;
  EXPECT_EQ(hint(view::rkLeftMarginEdge), "Change page inside margin");
}

TEST(RulerHints, NewTabPlacesOnlyInsideTheColumnAndOffTheStops) {
  view::TRulerSnapshot s = LetterPage();
  s.TabsSet = true;
  s.Tabs.AddTab(MakeTabStop(1440, tkLeft, 0));
  EXPECT_EQ(view::NewTabPosition(s, 96, 154 + 48), 720);
  EXPECT_EQ(view::NewTabPosition(s, 96, 154 + 96), NotSet);  // a stop is there
  EXPECT_EQ(view::NewTabPosition(s, 96, 154), NotSet);       // at 0
  EXPECT_EQ(view::NewTabPosition(s, 96, 740), NotSet);       // beyond the column
}

}  // namespace
