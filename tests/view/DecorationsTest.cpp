// Text decorations on recordings: the underline kinds' geometry and phase, merging and words
// only, strike-through, effect passes, highlight, bar tabs and misspelling zigzags.
#include <gtest/gtest.h>

#include <set>

#include "document/Dispatcher.h"
#include "document/LanguageServices.h"
#include "foundation/Fonts.h"
#include "foundation/TabTables.h"
#include "platform/CanvasRecorder.h"
#include "tests/view/PaintTestSupport.h"
#include "view/PaintState.h"

namespace {

using namespace viewtest;
using platform::TCanvasCall;
using platform::TCanvasCallKind;
using platform::TRecordingCanvas;

// The pixels the fills of a recording cover.
std::set<std::pair<int, int>> Covered(const Calls& calls) {
  // Rectangles are half-open, and a pixel covered twice counts once. Two recordings therefore
  // compare equal when they paint the same area, however the fills are cut up; waves, drawn as
  // polylines, do not show here.
  std::set<std::pair<int, int>> out;
  for (const auto* c : OfKind(calls, TCanvasCallKind::FillRect))
    for (int y = c->Rect.top; y < c->Rect.bottom; ++y)
      for (int x = c->Rect.left; x < c->Rect.right; ++x) out.insert({x, y});
  return out;
}

// Each kind is drawn from x 0 to 100 with the baseline at 50. For kind 1, 12 % of 20 is 2.4 and 7
// % is 1.4, which gives a top of 52 and one pixel of thickness. The fill counts follow from the
// periods: dash, gap, dot, gap is 12 + 2 + 2 + 2 = 18, so six dashes start at 0 to 90 and five
// dots at 14 to 86, 11 fills in all.
TEST(UnderlineKinds, GeometryOfEveryKindAtAnAscentOf20) {
  struct Case {
    int kind;
    int fills;       // -1: drawn as waves
    TRect first;     // the first segment
    int secondLeft;  // left of the second segment (or of the second bar's top for double)
  } cases[] = {
      {1, 1, {0, 52, 100, 53}, -1},    // 12 % below the baseline, 7 % thick
      {6, 1, {0, 51, 100, 53}, -1},    // thick
      {3, 2, {0, 51, 100, 52}, 54},    // double: second bar 155 per mille lower
      {4, 25, {0, 52, 2, 53}, 4},      // dots of u = 2 every 2u
      {20, 25, {0, 52, 2, 54}, 4},     // heavy dots
      {7, 7, {0, 52, 12, 53}, 15},     // dashes of 12 every 15
      {23, 7, {0, 52, 12, 54}, 15},
      {9, 11, {0, 52, 12, 53}, 14},    // dash, gap, dot of u = 2
      {25, 11, {0, 52, 12, 54}, 14},
      {10, 13, {0, 52, 12, 53}, 14},   // dash, dot, dot
      {26, 13, {0, 52, 12, 54}, 14},
      {39, 4, {0, 52, 26, 53}, 33},    // long dashes of 26 every 33
      {55, 4, {0, 52, 26, 54}, 33},
      {11, -1, {}, 1},
      {27, -1, {}, 1},
      {43, -1, {}, 2},                 // two waves
  };
  for (const Case& k : cases) {
    TRecordingCanvas dc(200, 100);
    view::PaintUnderlineKind(dc, k.kind, 0, 100, 50, 20, false, 0, 0x0000FF);
    const auto fills = OfKind(dc.Calls, TCanvasCallKind::FillRect);
    if (k.fills < 0) {
      EXPECT_TRUE(fills.empty()) << k.kind;
      // For the wave kinds secondLeft holds the number of polylines instead of a position.
      EXPECT_EQ(static_cast<int>(OfKind(dc.Calls, TCanvasCallKind::Polyline).size()), k.secondLeft) << k.kind;
      continue;
    }
    ASSERT_EQ(static_cast<int>(fills.size()), k.fills) << k.kind;
    EXPECT_EQ(fills[0]->Rect, k.first) << k.kind;
    EXPECT_EQ(fills[0]->Brush.Color, TColorRef(0x0000FF)) << k.kind;
    if (k.kind == 3) {
      EXPECT_EQ(fills[1]->Rect.top, k.secondLeft);
    } else if (k.secondLeft >= 0) {
      EXPECT_EQ(fills[1]->Rect.left, k.secondLeft) << k.kind;
    }
    // Kind 7 shows the need: its seventh dash starts at 90 and would end at 102.
    for (const auto* f : fills) EXPECT_LE(f->Rect.right, 100) << k.kind;  // clipped to the run
  }
  // Codes outside the table draw nothing.
  for (int kind : {0, 5, 8, 12, 44, 99, -1, 0x7FFFFFFF}) {
    TRecordingCanvas dc(200, 100);
    view::PaintUnderlineKind(dc, kind, 0, 100, 50, 20, false, 0, 0);
    // No call of any sort may be recorded, not just no fill. The negative and the huge code make
    // sure that the kind is checked before it is used to look anything up.
    EXPECT_TRUE(dc.Calls.empty()) << kind;
  }
}

TEST(UnderlineKinds, PatternsContinueAcrossRunsAndRepaints) {
  for (int kind : {4, 20, 7, 9, 10, 39, 55}) {
    // The split at 13 leaves a first run of 3 pixels, shorter than a dash. Of the neighbours 50
    // and 51 at most one can fall on the start of a period, so a pattern that began afresh at each
    // run's left edge would differ from the whole. The origin 7 is the same in all three calls.
    for (int split : {13, 50, 51}) {
      TRecordingCanvas whole(400, 100), parts(400, 100);
      view::PaintUnderlineKind(whole, kind, 10, 200, 50, 20, false, 7, 0);
      view::PaintUnderlineKind(parts, kind, 10, split, 50, 20, false, 7, 0);
      view::PaintUnderlineKind(parts, kind, split, 200, 50, 20, false, 7, 0);
      EXPECT_EQ(Covered(whole.Calls), Covered(parts.Calls)) << kind << " split at " << split;
    }
  }
}

class DecorationsTest : public PaintFixture {};

TEST_F(DecorationsTest, UnderlinesMergeAcrossFormatChangesAndWordsOnlySkipsSpaces) {
  Content c;
  // A tag holds until it is changed: the underline set before "ab" still applies to "cd" and "ef".
  // The text is painted in three pieces, yet the first two share one underline, which ends where
  // the third piece starts.
  c.Tag(6, 1).Text("ab").Tag(2, 1).Text("cd").Tag(7, 0x00FF00).Text("ef").ParEnd();
  TPar& par = Lay(c, 100 * CharWidth());
  view::TLine& line = LineOf(par, 0);
  const Calls calls = Render(line);
  const auto fills = OfKind(calls, TCanvasCallKind::FillRect);
  // "abcd" as one underline (bold does not split it), "ef" in its own colour.
  ASSERT_EQ(fills.size(), 2u);
  const auto texts = Texts(calls);
  EXPECT_EQ(fills[0]->Rect.left, texts[0]->Points[0].x);
  EXPECT_EQ(fills[0]->Rect.right, texts[2]->Points[0].x);
  EXPECT_EQ(fills[1]->Brush.Color, TColorRef(0x00FF00));
  // The paragraph mark of the last line is never underlined.
  EXPECT_EQ(fills[1]->Rect.right, texts[2]->Points[0].x + texts[2]->Advances[0] + texts[2]->Advances[1]);

  Content w;
  // The kind for words only breaks at the tab as well as at the space, hence three underlines:
  // "ab", "cd" and "e".
  w.Tag(6, 2).Text("ab cd").Special(pcTab).Text("e").ParEnd();
  TPar& words = Lay(w, 100 * CharWidth());
  const Calls wordCalls = Render(LineOf(words, 0));
  const auto wordFills = OfKind(wordCalls, TCanvasCallKind::FillRect);
  ASSERT_EQ(wordFills.size(), 3u);
  const auto wt = Texts(wordCalls);
  // The first text piece still contains the space, so its first two advances lead to the space's
  // left edge and the third one is the width of the gap.
  const int spaceLeft = wt[0]->Points[0].x + wt[0]->Advances[0] + wt[0]->Advances[1];
  EXPECT_EQ(wordFills[0]->Rect.right, spaceLeft);
  EXPECT_EQ(wordFills[1]->Rect.left, spaceLeft + wt[0]->Advances[2]);
}

TEST_F(DecorationsTest, StrikeThroughAndDoubleStrikeFollowTheAscent) {
  Content c;
  c.Tag(4, 1).Text("ab").Tag(4, 0).Tag(5, 1).Text("cd").ParEnd();
  TPar& par = Lay(c, 100 * CharWidth());
  const Calls calls = Render(LineOf(par, 0));
  const auto texts = Texts(calls);
  const auto fills = OfKind(calls, TCanvasCallKind::FillRect);
  ASSERT_EQ(fills.size(), 3u);
  // The expected places come from the font's own ascent, so they hold for whatever size the zoom
  // yields. With an ascent of 20 the bar is 20 * 7 / 100 = 1 thick and starts (1400 + 50) / 100 =
  // 14 below the text's top.
  TSharedFont* font = FontManager()->SelectFont(DefaultCharFormat, doc.FontSizeToZoomedHeight(24), nullptr, false, false);
  const int a = font->Ascent;
  const int thick = std::max(1, a * 7 / 100);
  EXPECT_EQ(fills[0]->Rect.top, texts[0]->Points[0].y + (a * 70 + 50) / 100);
  EXPECT_EQ(fills[0]->Rect.Height(), thick);
  EXPECT_EQ(fills[2]->Rect.top, fills[1]->Rect.bottom + thick);  // the second bar after a gap
}

TEST_F(DecorationsTest, EffectPassesOfShadowOutlineAndEmboss) {
  struct Case {
    int code;
    std::size_t passes;
  } cases[] = {{11, 2}, {12, 9}, {13, 2}, {14, 2}};
  // The order of the passes matters, as later ones cover earlier ones. The grey shadow comes first
  // and further right, under the text; the outline's last pass paints the glyphs in the page
  // colour, so that only a rim of the other eight is left. Codes 13 and 14 differ in the direction
  // of the second pass: up or down.
  for (const Case& k : cases) {
    Content c;
    c.Tag(static_cast<std::uint8_t>(k.code), 1).Text("ab").ParEnd();
    TPar& par = Lay(c, 100 * CharWidth());
    const Calls calls = Render(LineOf(par, 0));
    const auto texts = Texts(calls);
    ASSERT_EQ(texts.size(), k.passes) << k.code;
    if (k.code == 11) {
      EXPECT_EQ(texts[0]->Color, TColorRef(0xC0C0C0));
      EXPECT_GT(texts[0]->Points[0].x, texts[1]->Points[0].x);
    }
    if (k.code == 12) {
      EXPECT_EQ(texts.back()->Color, view::PaletteColor(csPageBackground));
    }
    if (k.code == 13) {
      EXPECT_LT(texts[1]->Points[0].y, texts[0]->Points[0].y);
    }  // raised
    if (k.code == 14) {
      EXPECT_GT(texts[1]->Points[0].y, texts[0]->Points[0].y);
    }
  }
}

TEST_F(DecorationsTest, HighlightJoinsInSingleSpacingAndLeavesAGapOtherwise) {
  for (bool single : {true, false}) {
    TParFormat pf = DefaultParFormat;
    if (!single) {
      pf.LineRule = 1;
      pf.LineSpacing = 360;
    }
    Content c;
    c.Tag(16, 0x00FFFF).Text("aaaa bbbb").ParEnd();
    TPar& par = Lay(c, 5 * CharWidth(), &pf);
    view::TLine& line = LineOf(par, 0);
    const Calls calls = Render(line);
    const auto fills = OfKind(calls, TCanvasCallKind::FillRect);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0]->Brush.Color, view::ApplySmartColor(0x00FFFF));
    if (single) {
      EXPECT_EQ(fills[0]->Rect.bottom, line.GetBoxHeight());
    } else {
      EXPECT_LT(fills[0]->Rect.bottom, line.GetBoxHeight());
    }
  }
}

TEST_F(DecorationsTest, BarTabsInvertTheWholeBand) {
  TTabTable table;
  table.AddTab(MakeTabStop(1440, tkBar, 0));
  TParFormat pf = DefaultParFormat;
  pf.TabTable = TabManager()->AddTable(table);
  Content c;
  // The text holds no tab character: the bar comes from the paragraph's tab table alone.
  c.Text("ab").ParEnd();
  TPar& par = Lay(c, 100 * CharWidth(), &pf);
  view::TLine& line = LineOf(par, 0);
  const Calls calls = Render(line);
  const auto inversions = OfKind(calls, TCanvasCallKind::InvertRect);
  ASSERT_EQ(inversions.size(), 1u);
  const auto page = view::LinePaintServices().PageOf(line);
  // 1440 twips are one inch, 96 pixels from the left margin; the bar is one pixel wide and as high
  // as the line's box.
  EXPECT_EQ(inversions[0]->Rect, (TRect{page.MarginLeft + 96, 0, page.MarginLeft + 97, line.GetBoxHeight()}));
}

TEST_F(DecorationsTest, MisspellingsZigzagWithAPeriodOfFourAndEndExactlyAtTheirEnd) {
  Options()->Flags2 = scCheckAsYouType | scUnderlineMisspellings;
  Content c;
  c.Text("abcd efgh").ParEnd();
  TPar& par = Lay(c, 100 * CharWidth());
  // Marks count only while the paragraph's stamp matches the current generation of the spelling
  // check; without this line they would be stale.
  par.SpellStamp = LanguageServices().SpellcheckGeneration();
  par.AddSpellMark(5, 9, 0x0000FF);
  view::TLine& line = LineOf(par, 0);
  const Calls band = Screen(line);
  const auto lines = OfKind(band, TCanvasCallKind::PolyPolyline);
  ASSERT_EQ(lines.size(), 1u);
  const auto& pts = lines[0]->Points;
  const auto texts = Texts(band);
  ASSERT_EQ(texts.size(), 1u);
  int start = texts[0]->Points[0].x, end = start;
  // Five advances lead past "abcd " to the start of the marked word, nine to its end.
  for (int k = 0; k < 5; ++k) start += texts[0]->Advances[static_cast<std::size_t>(k)];
  for (int k = 0; k < 9; ++k) end += texts[0]->Advances[static_cast<std::size_t>(k)];
  EXPECT_EQ(pts.front().x, start);
  EXPECT_EQ(pts.back().x, end);
  EXPECT_EQ(lines[0]->Pen.Color, view::ApplySmartColor(0x0000FF));
  // The height depends on the absolute x, not on the word's start, so the phase is the same
  // wherever painting begins: x 40 gives -1, 42 gives 1, 44 gives -1 again. An end at an odd x
  // lies on the base line.
  auto offset = [](int x) { return x % 4 == 0 ? -1 : x % 4 == 2 ? 1 : 0; };
  const int base = pts.front().y - offset(pts.front().x);
  // The first and last points are left out because they sit at the word's edges, which may be odd.
  for (std::size_t k = 1; k + 1 < pts.size(); ++k) {
    EXPECT_EQ(pts[k].x % 2, 0) << k;
    EXPECT_EQ(pts[k].y, base + offset(pts[k].x)) << k;
  }
  EXPECT_EQ(pts.back().y, base + offset(pts.back().x));
  // Without checking as you type, or in rendering, nothing.
  Options()->Flags2 = 0;
  const Calls off = Screen(line);
  EXPECT_TRUE(OfKind(off, TCanvasCallKind::PolyPolyline).empty());
}

// Painting checks a line that is not checked yet through the language services, then paints
// what the check found; a checked line is not checked again, and nothing is checked while the
// manager checks in the background.
TEST_F(DecorationsTest, AnUncheckedLineIsCheckedWhilePainted) {
  struct Checker : ILanguageServices {
    std::vector<std::pair<std::int32_t, std::int32_t>> Spans;
    bool Background = false;
    bool Held = false;
    bool BackgroundSpellcheckRunning() override { return Background; }
    bool CheckSpellingSpan(TDoc& doc, std::int32_t par, std::int32_t from, std::int32_t to) override {
      Spans.emplace_back(from, to);
      // Read during the call, since the flags are meant to hold only while the check runs inside
      // the painting.
      Held = doc.Flag(dsPaintingHeld) && doc.Flag(dsCheckingSpellingInPaint);
      doc.Par(par)->AddSpellMark(0, 4, 0x0000FF);
      // Records the span as checked; without it the second painting would ask for the same line
      // again.
      doc.Par(par)->ExtendCheckedSpan(from, to);
      return true;
    }
  } checker;
  // The checker is declared before the scope and so outlives it: the slot never refers to a
  // destroyed object.
  platform::TScopedService<ILanguageServices> scope(LanguageServicesSlot, checker);
  Options()->Flags2 = scCheckAsYouType | scUnderlineMisspellings;
  Content c;
  c.Text("abcd efgh").ParEnd();
  TPar& par = Lay(c, 100 * CharWidth());
  view::TLine& line = LineOf(par, 0);
  const Calls first = Screen(line);
  EXPECT_EQ(OfKind(first, TCanvasCallKind::PolyPolyline).size(), 1u);
  ASSERT_EQ(checker.Spans, (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 9}})) << "the mark is not checked";
  EXPECT_TRUE(checker.Held);
  EXPECT_FALSE(doc.Flag(dsPaintingHeld));
  Screen(line);
  EXPECT_EQ(checker.Spans.size(), 1u) << "checked lines are not checked again";

  checker.Background = true;
  // The stale stamp alone would call for a new check. With the background check running, the
  // painter neither starts one nor draws the old mark, so the span count stays at 1.
  par.SpellStamp = -5;  // stale marks: the line is not checked any more
  const Calls background = Screen(line);
  EXPECT_TRUE(OfKind(background, TCanvasCallKind::PolyPolyline).empty());
  EXPECT_EQ(checker.Spans.size(), 1u);
  Options()->Flags2 = 0;
}

}  // namespace
