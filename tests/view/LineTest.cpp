// Line building, alignment and metrics on the fake fonts, in which every character of a face
// is equally wide, so that breaks and positions can be worked out by hand.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>

#include "document/Fields.h"
#include "document/FormatPool.h"
#include "document/Pictures.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/TabTables.h"
#include "platform/Locale.h"
#include "tests/view/ViewTestSupport.h"

namespace {

using namespace viewtest;

class LineTest : public viewtest::FakeLayoutTest {};

TEST(FormatPoolTest, InternsEqualRecordsOnceAndGivesThemBackAtHalfPoints) {
  TFormatPool pool;
  TCharFormat a = DefaultCharFormat;
  a.FontSize = 24 * 8;
  a.Kerning = 13;  // 13 / 8 = 1.625 -> 2
  TCharFormat b = a;
  b.Bold = 1;
  EXPECT_EQ(pool.Intern(a), 0);
  EXPECT_EQ(pool.Intern(b), 1);
  EXPECT_EQ(pool.Intern(a), 0);
  EXPECT_EQ(pool.Count(), 2);
  TCharFormat out;
  pool.GetPooled(0, out);
  EXPECT_EQ(out.FontSize, 24);
  EXPECT_EQ(out.Kerning, 2);
  EXPECT_EQ(out.Bold, a.Bold);
  pool.GetPooled(7, out);  // outside: the default format
  EXPECT_EQ(out, DefaultCharFormat);

  // Indices stay put while the pool's index grows, and a cleared pool starts again at 0.
  std::vector<std::int32_t> indices;
  for (int i = 0; i < 1000; ++i) {
    TCharFormat f = a;
    f.TextColor = 0x10000 + i;
    indices.push_back(pool.Intern(f));
    EXPECT_EQ(indices.back(), pool.Count() - 1);
  }
  const std::int32_t count = pool.Count();
  for (int i = 999; i >= 0; --i) {
    TCharFormat f = a;
    f.TextColor = 0x10000 + i;
    EXPECT_EQ(pool.Intern(f), indices[static_cast<std::size_t>(i)]);
  }
  EXPECT_EQ(pool.Count(), count);
  EXPECT_EQ(pool.Intern(a), 0);
  pool.Clear();
  EXPECT_EQ(pool.Intern(b), 0);
}

// A finished line's boundaries are kept compact when they span at most 65,535 units, in any
// range of values; whatever the form, they read back the same, and a change widens them first.
TEST(LinePositionsTest, CompactFormReadsBackAndWidensOnChange) {
  const std::vector<std::vector<std::int32_t>> cases = {
      {},
      {0},
      {-300, -12, 0, 65000, 65235},                   // a span of exactly 65,535
      {INT32_MAX - 3, INT32_MAX},                     // near the top
      {INT32_MIN, INT32_MIN + 1, INT32_MIN + 70000},  // too wide: kept as it is
      {7, 9, 11, 13, 15},                             // an odd count
  };
  for (const auto& values : cases) {
    view::TLinePositions x;
    for (std::int32_t v : values) x.push_back(v);
    x.Compact();
    ASSERT_EQ(x.size(), values.size());
    EXPECT_EQ(x.Values(), values);
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(x[i], values[i]) << i;
    if (values.empty()) continue;
    x.SetBack(values.back() - 1);
    x.push_back(values.front());
    std::vector<std::int32_t> changed = values;
    changed.back() -= 1;
    changed.push_back(values.front());
    EXPECT_EQ(x.Values(), changed);
    x.Compact();
    x.ShiftFrom(1, -1);
    for (std::size_t i = 1; i < changed.size(); ++i)
      changed[i] = changed[i] == INT32_MIN ? INT32_MIN : changed[i] - 1;
    EXPECT_EQ(x.Values(), changed);
    x.Compact();
    x.resize(1);
    EXPECT_EQ(x.Values(), std::vector<std::int32_t>{changed.front()});
    // Dropped, they read as none until they are built again, then as plain values.
    const view::TLinePositions copy = x;
    x.Drop();
    EXPECT_TRUE(x.Dropped());
    EXPECT_TRUE(x.empty());
    x.assign(1, 5);
    x.push_back(9);
    EXPECT_FALSE(x.Dropped());
    EXPECT_EQ(x.Values(), (std::vector<std::int32_t>{5, 9}));
    EXPECT_EQ(copy.Values(), std::vector<std::int32_t>{changed.front()});
  }
}

// The arrays of a line keep their size and capacity in their one block: they grow, shrink,
// copy and take lists like a vector, and the record is one pointer.
TEST(IntArrayTest, GrowsCopiesAndAssignsLikeAVector) {
  static_assert(sizeof(view::TIntArray) == sizeof(void*));
  view::TIntArray a;
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(a.begin(), a.end());
  for (std::int32_t i = 0; i < 100; ++i) a.push_back(i * 3);
  ASSERT_EQ(a.size(), 100u);
  EXPECT_EQ(a[99], 297);
  EXPECT_EQ(a.back(), 297);
  view::TIntArray b = a;
  a.resize(2);
  EXPECT_EQ(a.Values(), (std::vector<std::int32_t>{0, 3}));
  EXPECT_EQ(b.size(), 100u);
  a.resize(4);
  EXPECT_EQ(a.Values(), (std::vector<std::int32_t>{0, 3, 0, 0}));
  a.shrink_to_fit();
  EXPECT_EQ(a.Values(), (std::vector<std::int32_t>{0, 3, 0, 0}));
  a = {7, 8};
  EXPECT_EQ(a.Values(), (std::vector<std::int32_t>{7, 8}));
  a.assign(3, -1);
  EXPECT_EQ(a.Values(), (std::vector<std::int32_t>{-1, -1, -1}));
  a = b;
  EXPECT_EQ(a.Values(), b.Values());
  a = {};
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(a.begin(), a.end());
  std::int64_t sum = 0;
  for (std::int32_t v : b) sum += v;
  EXPECT_EQ(sum, 3 * 99 * 100 / 2);
}

TEST_F(LineTest, SelectFontKeepsFullSizeMetricsForScriptsAndShrinksSmallCapitals) {
  TCharFormat f = DefaultCharFormat;
  f.FontSize = 24 * 8;
  view::SelectFont(doc, f, view::sfSuperSub);
  const auto& m = view::Measuring();
  const std::int32_t ascent = m.CurrentAscent;
  const std::int32_t full = m.Font->Widths['a'];
  f.SuperSub = 1;
  view::SelectFont(doc, f, view::sfSuperSub);
  EXPECT_EQ(m.CurrentAscent, ascent);
  EXPECT_NEAR(m.Font->Widths['a'], full * 65 / 100, 1);
  f.SuperSub = 0;
  f.SmallCaps = 1;
  view::SelectFont(doc, f, view::sfSmallCaps);
  EXPECT_NEAR(m.Font->Widths['a'], full * 80 / 100, 1);
  EXPECT_LT(m.CurrentAscent, ascent);
  view::SelectFont(doc, f, 0);  // without flag 8 the small-caps field is not applied
  EXPECT_EQ(m.Font->Widths['a'], full);
}

TEST_F(LineTest, BreaksAfterSpacesAndKeepsTheInvariants) {
  const std::int32_t w = CharWidth();
  struct Case {
    std::string text;
    std::int32_t chars;  // line width in characters
    Strings lines;
  } cases[] = {
      {"aaa bbb ccc", 8, {"aaa bbb ", "ccc\x02"}},
      {"aaa bbb ccc", 7, {"aaa bbb ", "ccc\x02"}},                 // the space hangs
      {"aaaaaaaaaa", 4, {"aaaa", "aaaa", "aa\x02"}},                // no opportunity: cut at the margin
      {"ab-cd ef", 4, {"ab-", "cd ", "ef\x02"}},                     // after a hyphen-minus
      {"a    b", 2, {"a    ", "b\x02"}},                            // all spaces hang
  };
  for (const auto& c : cases) {
    Content content;
    content.Text(c.text).ParEnd();
    TPar& par = Lay(content, c.chars * w);
    ExpectInvariants(par, c.text);
    EXPECT_EQ(LineTexts(par), c.lines) << c.text;
  }
}

TEST_F(LineTest, ACharacterWiderThanTheLineStandsAlone) {
  const std::int32_t w = CharWidth();
  Content content;
  content.Text("ab").ParEnd();
  TPar& par = Lay(content, w / 2);
  ExpectInvariants(par);
  EXPECT_EQ(LineTexts(par), (Strings{"a", "b\x02"}));  // the mark may pass the margin
}

TEST_F(LineTest, EmptyParagraphHasOneLineOfItsMark) {
  Content content;
  content.ParEnd();
  TPar& par = Lay(content, 1000);
  ASSERT_EQ(par.LineCount(), 1);
  view::TLine& line = LineOf(par, 0);
  EXPECT_EQ(line.CharCount, 1);
  EXPECT_GT(line.Height, 0);
  EXPECT_EQ(line.Height, line.Ascent + line.Descent);
}

TEST_F(LineTest, DecimalTabAlignsOnTheUsersSeparator) {
  TTabTable table;
  table.AddTab(MakeTabStop(2880, tkDecimal, 0));  // 1536 layout units
  TParFormat pf = DefaultParFormat;
  pf.TabTable = TabManager()->AddTable(table);
  struct Case {
    platform::LangId Lang;
    const char* Text;
    std::int32_t SeparatorIndex;  // the line's character that starts at the stop; -1: aligned right
  };
  const Case cases[] = {
      {0x0409, "12.5", 4},   // English: the point
      {0x0407, "12,5", 4},   // German: the comma
      {0x0407, "12.5", -1},  // a point is no separator in German: the number ends at the stop
  };
  const platform::LangId saved = platform::UserDefaultLanguage();
  for (const Case& c : cases) {
    platform::SetUserDefaultLanguage(c.Lang);
    Content content;
    content.Text("a").Special(pcTab).Text(c.Text).ParEnd();
    TPar& par = Lay(content, 100000, &pf);
    view::TLine& line = LineOf(par, 0);
    if (c.SeparatorIndex >= 0)
      EXPECT_EQ(line.XPositions()[static_cast<std::size_t>(c.SeparatorIndex)], 1536) << c.Text;
    else
      EXPECT_EQ(line.XPositions()[6], 1536) << c.Text;
  }
  platform::SetUserDefaultLanguage(saved);
}

TEST_F(LineTest, TabsLeftRightCentreAndHanging) {
  const std::int32_t w = CharWidth();  // 1440 twips = 96 px = 768 layout units
  TTabTable table;
  table.AddTab(MakeTabStop(1440, tkRight, 0));
  table.AddTab(MakeTabStop(2880, tkCenter, 0));
  TParFormat pf = DefaultParFormat;
  pf.TabTable = TabManager()->AddTable(table);
  Content content;
  content.Text("a").Special(pcTab).Text("bb").Special(pcTab).Text("cc").ParEnd();
  TPar& par = Lay(content, 5000, &pf);
  ExpectInvariants(par);
  ASSERT_EQ(par.LineCount(), 1);
  view::TLine& line = LineOf(par, 0);
  // Right tab at 768: "bb" ends there; centre tab at 1536: "cc" centred on it.
  EXPECT_EQ(line.XPositions()[4], 768);
  EXPECT_EQ(line.XPositions()[5], 1536 - w);
  EXPECT_EQ(line.XPositions()[7], 1536 + w);
  // The resolved kinds are written into the tab tags for painting.
  EXPECT_EQ(par.Content.Data()[1 + 2], tkRight);

  // A right tab followed by text wider than its distance leaves the text where it was.
  Content wide;
  wide.Text("a").Special(pcTab).Text("bbbbbbbbbbbbbbbbbbbb").ParEnd();
  TPar& par2 = Lay(wide, 100000, &pf);
  EXPECT_EQ(LineOf(par2, 0).XPositions()[2], w);

  // A tab past the margin hangs; the second one starts the next line, where it hangs again
  // and the text after it moves on.
  Content hang;
  hang.Text("aa").Special(pcTab).Special(pcTab).Text("b").ParEnd();
  TPar& par3 = Lay(hang, 3 * w);
  ExpectInvariants(par3);
  EXPECT_EQ(LineTexts(par3), (Strings{"aa\t", "\t", "b\x02"}));
  // A tab after a hanging space starts the next line.
  Content spaceTab;
  spaceTab.Text("aaa ").Special(pcTab).Text("b").ParEnd();
  TPar& par4 = Lay(spaceTab, 3 * w);
  EXPECT_EQ(LineTexts(par4)[0], "aaa ");
}

TEST_F(LineTest, HangingIndentActsAsTheFirstStop) {
  TParFormat pf = DefaultParFormat;
  pf.LeftIndent = 720;
  pf.FirstIndent = -720;
  Content content;
  content.Text("1.").Special(pcTab).Text("x").ParEnd();
  TPar& par = Lay(content, 100000, &pf);
  EXPECT_EQ(LineOf(par, 0).XPositions()[0], 0);
  EXPECT_EQ(LineOf(par, 0).XPositions()[3], 384);  // 720 twips
}

TEST_F(LineTest, SmallCapitalsSpacesAndRaisedText) {
  const std::int32_t w = CharWidth();
  const std::int32_t em = view::Measuring().CurrentAscent + view::Measuring().CurrentDescent;
  Content content;
  content.Tag(9, 1).Text("aA").Tag(9, 0).Special(pcEnSpace).Special(pcEmSpace).Special(pcQuarterEmSpace)
      .Tag(20, 4).Text("b").ParEnd();
  TPar& par = Lay(content, 100000);
  const view::TLine& line = LineOf(par, 0);
  const auto& x = line.XPositions();
  EXPECT_NEAR(x[1] - x[0], w * 8 / 10, 1);  // a lower-case letter in the 80 % font
  EXPECT_EQ(x[2] - x[1], w);                // a capital at full size
  EXPECT_EQ(x[3] - x[2], em / 2);
  EXPECT_EQ(x[4] - x[3], em);
  EXPECT_EQ(x[5] - x[4], em / 4);
  // Raised by 4 points (80 twips, 43 layout units): the ascent grows by as much.
  TCharFormat plain = DefaultCharFormat;
  plain.FontSize = view::SizeToLayout(doc, plain.FontSize);
  view::SelectFont(doc, plain, 0);
  EXPECT_EQ(line.LayoutAscent, view::Measuring().CurrentAscent + 43);
}

TEST_F(LineTest, PageBreakByViewMode) {
  const std::int32_t w = CharWidth();
  for (std::uint8_t mode : {vmPrintLayout, vmDraft}) {
    doc.ViewMode = mode;
    Content content;
    content.Text("ab").Special(pcPageBreak).ParEnd();
    TPar& par = Lay(content, 100 * w);
    ExpectInvariants(par);
    if (mode == vmPrintLayout)
      EXPECT_EQ(LineTexts(par), (Strings{"ab\x08", "\x02"}));
    else
      EXPECT_EQ(LineTexts(par), (Strings{"ab", "\x08", "\x02"}));
  }
  Content alone;
  alone.Special(pcLineBreak).ParEnd();
  TPar& par = Lay(alone, 100 * w);
  EXPECT_GT(LineOf(par, 0).Ascent, 0);  // a line of only a line break has the font's metrics
  EXPECT_EQ(LineOf(par, 0).XPositions()[1], 88);
}

TEST_F(LineTest, OptionalHyphenBreaksAndShowsAHyphen) {
  const std::int32_t w = CharWidth();
  Content content;
  content.Text("abc").Special(pcOptionalHyphen).Text("def").ParEnd();
  TPar& par = Lay(content, 5 * w);
  ExpectInvariants(par);
  EXPECT_EQ(LineTexts(par), (Strings{"abc\x10", "def\x02"}));
  view::TLine& line = LineOf(par, 0);
  EXPECT_EQ(line.XPositions()[4] - line.XPositions()[3], w);  // the hyphen shows at the end
  Content fits;
  fits.Text("abc").Special(pcOptionalHyphen).Text("d").ParEnd();
  TPar& par2 = Lay(fits, 50 * w);
  EXPECT_EQ(LineOf(par2, 0).XPositions()[4], LineOf(par2, 0).XPositions()[3]);  // inside a line: no width
}

class FittedObjects : public view::IObjectMetricsServices {
 public:
  view::TObjectMetrics Metrics(TDoc&, std::uint8_t, std::int32_t handle) override {
    view::TObjectMetrics m;
    m.Width = handle == 1 ? 20000 : 1440;
    m.Height = handle == 1 ? 20000 : 1440;
    m.FitToPage = handle == 1;
    return m;
  }
  void SetFittedScale(TDoc&, std::int32_t, std::int32_t percent) override { scale = percent; }
  std::int32_t scale = 0;
};

TEST_F(LineTest, FitToPagePictureStandsAloneAndObjectsGrowTheLine) {
  FittedObjects objects;
  platform::TScopedService<view::IObjectMetricsServices> scoped(view::ObjectMetricsSlot, objects);
  Content content;
  content.Text("ab ").Tag(tcPicture, 1).Text(" cd ").Tag(tcPicture, 2).ParEnd();
  TPar& par = Lay(content, 100000);
  ExpectInvariants(par);
  EXPECT_EQ(LineTexts(par), (Strings{"ab ", "\n", " cd \n\x02"}));
  EXPECT_TRUE(LineOf(par, 1).HasFittedPicture);
  EXPECT_EQ(objects.scale, 100 * (12240 - 3600) / 20000);  // the text width limits
  EXPECT_EQ(LineOf(par, 2).Ascent, 96);                    // a one-inch picture
}

TEST_F(LineTest, PicturesOfTheDocumentAreMeasuredAtTheirScale) {
  auto picture = std::make_unique<TDocPicture>(&doc);
  picture->ObjWidth = 1440;
  picture->ObjHeight = 720;
  picture->ScaleX = picture->ScaleY = 200;  // two inches by one
  const std::int32_t handle = AddDocObject(doc, std::move(picture));
  Content content;
  content.Text("a").Tag(tcPicture, handle).Text("b").ParEnd();
  TPar& par = Lay(content, 100000);
  ExpectInvariants(par);
  const view::TLine& line = LineOf(par, 0);
  EXPECT_EQ(line.Ascent, 96);  // one inch at 96 pixels an inch
  EXPECT_EQ(line.XPositions()[2] - line.XPositions()[1], view::TwipsToLayoutX(doc, 2880));

  // The line holds the selected object only while the selection is that one object.
  const std::int32_t p = par.Index();
  doc.SetSelection(p, 1, p, 2, 3);
  EXPECT_TRUE(line.HoldsSelectedObject());
  doc.SetSelection(p, 0, p, 2, 3);
  EXPECT_FALSE(line.HoldsSelectedObject());
  doc.SetSelection(p, 0, p, 1, 3);
  EXPECT_FALSE(line.HoldsSelectedObject());
}

TEST_F(LineTest, AlignmentShiftsAndJustifies) {
  const std::int32_t w = CharWidth();
  struct Case {
    int alignment;
    std::int32_t shift0;  // of boundary 0 on line 0
  } cases[] = {{0, 0}, {1, w}, {2, 2 * w}};
  for (const auto& c : cases) {
    TParFormat pf = DefaultParFormat;
    pf.Alignment = c.alignment;
    Content content;
    content.Text("aa bb cc").ParEnd();  // width 7 w: "aa bb " (5 w of text) / "cc"
    TPar& par = Lay(content, 7 * w, &pf);
    EXPECT_EQ(LineOf(par, 0).XPositions()[0], c.shift0) << c.alignment;
  }
  // Justify: 3 w of slack over the two spaces of "a b c " = 1.5 w per space.
  TParFormat pf = DefaultParFormat;
  pf.Alignment = 3;
  Content content;
  content.Text("a b c ddddddd").ParEnd();
  TPar& par = Lay(content, 8 * w, &pf);
  ASSERT_EQ(LineTexts(par)[0], "a b c ");
  view::TLine& line = LineOf(par, 0);
  const double per = 3.0 * w / 2;
  EXPECT_EQ(line.XPositions()[2], 2 * w + static_cast<std::int32_t>(std::nearbyint(per)));
  EXPECT_EQ(line.XPositions()[4], 4 * w + static_cast<std::int32_t>(std::nearbyint(2 * per)));
  EXPECT_EQ(line.XPositions()[5], 5 * w + static_cast<std::int32_t>(std::nearbyint(2 * per)));
  // The last line keeps its place; a line ending in a line break is stretched.
  EXPECT_EQ(LineOf(par, par.LineCount() - 1).XPositions()[0], 0);
  Content lb;
  lb.Text("a b").Special(pcLineBreak).Text("c").ParEnd();
  TPar& par2 = Lay(lb, 8 * w, &pf);
  EXPECT_GT(LineOf(par2, 0).XPositions()[2], 2 * w);
  // With a tab only the spaces after the last tab take the slack.
  Content tabbed;
  tabbed.Text("a b").Special(pcTab).Text("c d").Special(pcLineBreak).Text("e").ParEnd();
  TPar& par3 = Lay(tabbed, 100 * w, &pf);
  view::TLine& l3 = LineOf(par3, 0);
  EXPECT_EQ(l3.XPositions()[2], 2 * w);  // before the tab: unchanged
}

TEST_F(LineTest, ExactSpacingThatClipsMarksTheLineAboveAsOverhanging) {
  const std::int32_t w = CharWidth();
  TParFormat pf = DefaultParFormat;
  pf.LineRule = 0;
  pf.LineSpacing = -120;  // 6 pt, less than the 12 pt text
  Content content;
  content.Text("aaaa bbbb").ParEnd();
  TPar& par = Lay(content, 5 * w, &pf);
  ASSERT_EQ(par.LineCount(), 2);
  EXPECT_EQ(LineOf(par, 1).Height, 8);
  EXPECT_TRUE(LineOf(par, 1).Overhangs);
  EXPECT_TRUE(LineOf(par, 0).Overhangs);
  // Space before on the first line only, space after on the last.
  TParFormat spaced = DefaultParFormat;
  Content c2;
  c2.Text("aaaa bbbb").ParEnd();
  TPar& p2 = Lay(c2, 5 * w, &spaced);
  p2.SpaceBeforeInEffect = 240;
  p2.SpaceAfterInEffect = 480;
  p2.FormatLines(0, 5 * w);
  const std::int32_t natural = LineOf(p2, 0).Ascent + LineOf(p2, 0).Descent;
  EXPECT_EQ(LineOf(p2, 0).Height, natural + 16);
  EXPECT_EQ(LineOf(p2, 1).Height, natural + 32);
  EXPECT_EQ(LineOf(p2, 0).GetSpaceAbove(), 16);
  EXPECT_EQ(LineOf(p2, 1).GetSpaceAbove(), 0);
}

TEST_F(LineTest, ZoomedWidthsSumToTheLayoutAtEveryZoom) {
  Content content;
  content.Text("The quick brown fox").Special(pcTab).Text("jumps over the lazy dog").ParEnd();
  TPar& par = Lay(content, 100000);
  view::TLine& line = LineOf(par, 0);
  const std::vector<std::int32_t> laid = line.XPositions().Values();
  for (int zoom : {50, 100, 150, 500}) {
    doc.SetZoom(zoom);
    doc.Zoom = doc.ZoomY = zoom;
    line.ComputeZoomedWidths();
    std::int64_t sum = 0;
    for (auto v : line.ZoomedWidths) sum += v;
    const std::int64_t end = static_cast<std::int64_t>(laid.back()) * zoom / 800;
    EXPECT_NEAR(static_cast<double>(line.ZoomedLeft * 0 + laid.front() * zoom / 800 + sum), static_cast<double>(end), 1.0)
        << zoom;
    EXPECT_EQ(line.XPositions().Values(), laid) << "the line is restored";
    EXPECT_EQ(doc.StateFlags[dsZoomedMeasuring], 0);
    EXPECT_EQ(doc.StateFlags[dsNoWrapping], 0);
  }
}

// A line that drops its boundaries measures the same ones again from its start: after breaks
// of every kind, tabs, alignment, justification, small capitals and a format change in the
// line; with them the zoomed widths and x positions come out as before. Lines whose start
// does not give their boundaries again keep them.
TEST_F(LineTest, DroppedBoundariesAreMeasuredAgainAlike) {
  const std::int32_t w = CharWidth();
  struct TCase {
    const char* name;
    std::int32_t alignment;
    std::function<void(Content&)> fill;
  };
  const std::vector<TCase> cases = {
      {"plain", 0, [](Content& c) { c.Text("aaaa bbb cc dddddd e ffff gg hhh"); }},
      {"centred", 1, [](Content& c) { c.Text("aaaa bbb cc dddddd e ffff gg hhh"); }},
      {"right", 2, [](Content& c) { c.Text("aaaa bbb cc dddddd e ffff gg hhh"); }},
      {"justified", 3, [](Content& c) { c.Text("aa bb  cc d ee ff gggg h ii jj kk"); }},
      {"tabs", 0, [](Content& c) { c.Text("a").Special(pcTab).Text("bb ccc").Special(pcTab).Text("d eeee ff"); }},
      {"formats", 0, [](Content& c) { c.Text("aa ").Tag(2, 1).Text("bb cc ").Tag(1, 40).Text("dd e").Tag(2, 0).Text("ff gg"); }},
      {"small caps", 0, [](Content& c) { c.Tag(9, 1).Text("Abc dEf gHi jkL mno"); }},
      {"breaks", 0, [](Content& c) { c.Text("aa").Special(pcLineBreak).Text("bbbbbbbbbbbbbbbbbbbbbb c"); }},
      {"hanging spaces", 0, [](Content& c) { c.Text("aaaa          bbbb"); }},
  };
  for (const TCase& c : cases) {
    Content content;
    c.fill(content);
    content.ParEnd();
    TParFormat format = DefaultParFormat;
    format.Alignment = c.alignment;
    TPar& par = Lay(content, 7 * w, &format);
    ASSERT_GT(par.LineCount(), 1) << c.name;
    for (std::int32_t i = 0; i < par.LineCount(); ++i) {
      view::TLine& line = LineOf(par, i);
      const std::vector<std::int32_t> laid = line.XPositions().Values();
      std::vector<std::int32_t> charX;
      for (std::int32_t b = 0; b <= line.CharCount; ++b) charX.push_back(line.GetCharX(b));
      const std::vector<std::int32_t> zoomed = line.ZoomedWidths.Values();
      // Built again: no zoomed widths yet, the boundaries dropped.
      par.FormatLines(0, 7 * w);
      view::TLine& again = LineOf(par, i);
      const std::int32_t ascent = again.Ascent;
      const std::int32_t height = again.Height;
      ASSERT_TRUE(again.DropPositions()) << c.name << " line " << i;
      EXPECT_TRUE(again.PositionsDropped());
      std::vector<std::int32_t> againX;
      for (std::int32_t b = 0; b <= again.CharCount; ++b) againX.push_back(again.GetCharX(b));
      EXPECT_EQ(againX, charX) << c.name << " line " << i;
      EXPECT_EQ(again.ZoomedWidths.Values(), zoomed) << c.name << " line " << i;
      EXPECT_EQ(again.XPositions().Values(), laid) << c.name << " line " << i;
      EXPECT_FALSE(again.PositionsDropped());
      EXPECT_EQ(again.Ascent, ascent);
      EXPECT_EQ(again.Height, height);
      EXPECT_EQ(doc.StateFlags[dsNoWrapping], 0);
    }
  }
  // A hyphenated line's boundary ends with the hyphen that building from its start would not
  // add: it keeps them.
  Content hyphen;
  hyphen.Text("aaaa").Special(pcOptionalHyphen).Text("bbbbbb").ParEnd();
  TPar& par = Lay(hyphen, 6 * w);
  ASSERT_GT(par.LineCount(), 1);
  EXPECT_EQ(LineOf(par, 0).DropPositions(), !LineOf(par, 0).Hyphenated);
}

TEST_F(LineTest, CharXAndCharacterAtX) {
  Content content;
  content.Text("ab").ParEnd();
  TPar& par = Lay(content, 100000);
  view::TLine& line = LineOf(par, 0);
  // At zoom 150 zoomed widths summing to 7 give 700 / 150 = 4 remainder 100: 5.
  doc.Zoom = doc.ZoomY = 150;
  line.ZoomKey = (150 << 16) | 150;
  line.ZoomedLeft = 0;
  line.ZoomedWidths = {3, 4, 0};
  EXPECT_EQ(line.GetCharX(2), 5);
  EXPECT_EQ(line.GetCharX(1), 2);  // 300 / 150
  doc.Zoom = doc.ZoomY = 100;
  line.ZoomKey = (100 << 16) | 100;
  line.ZoomedWidths = {10, 10, 5};
  EXPECT_EQ(line.CharIndexAtX(0), 0);
  EXPECT_EQ(line.CharIndexAtX(4), 0);
  EXPECT_EQ(line.CharIndexAtX(5), 1);  // a tie goes to the later boundary
  EXPECT_EQ(line.CharIndexAtX(14), 1);
  EXPECT_EQ(line.CharIndexAtX(21), 2);  // past the last boundary on the last line: before the mark
  std::int32_t first = -1, last = -1;
  line.GetBlockSelectionRange(5, 15, first, last);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 1);
  line.GetBlockSelectionRange(7, 7, first, last);
  EXPECT_EQ(first + last, 0);
}

TEST_F(LineTest, BreakQueries) {
  Content content;
  content.Special(pcPageBreak).Text("ab").Special(pcLineBreak).Text("c").ParEnd();
  TPar& par = Lay(content, 100000);
  ASSERT_EQ(par.LineCount(), 3);
  EXPECT_TRUE(LineOf(par, 0).IsLonePageBreak());
  EXPECT_TRUE(LineOf(par, 1).EndsWithBreak());
  EXPECT_FALSE(LineOf(par, 1).EndsWithPageBreak());
  EXPECT_FALSE(LineOf(par, 2).EndsWithBreak());
}

TEST_F(LineTest, StartFormatOfEachLineIsPooledAndRebuildsLaterLines) {
  const std::int32_t w = CharWidth();
  Content content;
  // A tag right after a break opportunity starts the next line: the line starts with the
  // format in effect before it.
  content.Text("aa ").Tag(2, 1).Text("bb c").Tag(2, 0).Text("c").ParEnd();
  TPar& par = Lay(content, 3 * w);
  ASSERT_EQ(LineTexts(par), (Strings{"aa ", "bb ", "cc\x02"}));
  EXPECT_EQ(LineOf(par, 1).StartFormat().Bold, 0);
  EXPECT_EQ(LineOf(par, 1).ContentOffset, 3);
  EXPECT_EQ(LineOf(par, 2).StartFormat().Bold, 1);
  EXPECT_EQ(LineOf(par, 1).StartFormat().FontSize, DefaultCharFormat.FontSize);
  const auto before = LineOf(par, 2).XPositions().Values();
  par.FormatLines(1, 3 * w);
  ExpectInvariants(par);
  EXPECT_EQ(LineOf(par, 2).XPositions().Values(), before);
}

TEST_F(LineTest, BadValuesGiveLines) {
  AnsiString longName(10000, 'F');
  TField* symbol = nullptr;
  {
    auto field = MakeField(fkField);
    field->FieldType = ftSymbol;
    field->Instruction = "SYMBOL 65 \\f \"" + longName + "\"";
    symbol = field.get();
    doc.Fields.push_back(std::move(field));
  }
  const std::int32_t handle = doc.FieldHandles.Register(symbol);
  TTabTable far;
  far.AddTab(MakeTabStop(0xFFFFFF, tkRight, 0));
  TParFormat pf = DefaultParFormat;
  pf.TabTable = TabManager()->AddTable(far);
  pf.LeftIndent = 0x7FFFFFFF;
  Content content;
  content.Tag(0, 9999).Text("a ").Tag(1, 0).Text("b ").Tag(1, 0x7FFF).Text("c ").Tag(20, 0x7FFFFFFF).Text("d")
      .Tag(21, NotSet).Tag(tcExtentStart, handle).Text("e").Tag(tcExtentEnd, handle).Special(pcTab).Text("f")
      .Tag(tcObject, 5).ParEnd();
  content.bytes.AppendBlock("\0\x05xx", 4);  // a damaged tag at the end
  TPar& par = Lay(content, 1000, &pf);
  ExpectInvariants(par);
}

}  // namespace
