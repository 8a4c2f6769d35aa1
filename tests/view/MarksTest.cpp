// Formatting marks, tab leaders and note numbers on recordings.
#include <gtest/gtest.h>

#include <set>

#include "document/Fields.h"
#include "foundation/Fonts.h"
#include "foundation/TabTables.h"
#include "platform/CanvasRecorder.h"
#include "tests/view/PaintTestSupport.h"
#include "view/PaintState.h"

namespace {

using namespace viewtest;
using platform::TCanvasCall;
using platform::TCanvasCallKind;

TEST(TabLeaders, LayoutOfTheLeaderCharacters) {
  struct Case {
    int leader, kind, cellWidth, charWidth;
    bool drawn;
    int first, count;
  } cases[] = {
      {1, tkRight, 100, 7, true, 12 + 2, 14},   // ends flush with the stop: 2 + 14 x 7 = 100
      {1, tkLeft, 100, 7, true, 12 + 2, 14},
      {2, tkCenter, 100, 7, true, 12 + 1, 14},  // half the rest before
      {3, tkRight, 100, 7, true, 12, 17},       // underline: 20 % more, clipped to the cell
      {1, tkRight, 5, 7, false, 12, 0},         // no room for one
      {1, tkRight, 100, 0, false, 12, 0},       // the font has no width for it
      {0, tkRight, 100, 7, false, 12, 0},       // no leader
      {4, tkRight, 100, 7, false, 12, 0},
  };
  for (const Case& k : cases) {
    int first = -1, count = -1;
    EXPECT_EQ(view::LeaderLayout(k.leader, k.kind, 12, k.cellWidth, k.charWidth, first, count), k.drawn) << k.leader << " " << k.charWidth;
    EXPECT_EQ(count, k.count);
    if (k.drawn) {
      EXPECT_EQ(first, k.first) << k.leader << " " << k.kind;
    }
  }
}

class MarksTest : public PaintFixture {
 protected:
  // A paragraph with one tab to a right stop at 2880 twips with the leader.
  view::TLine& TabLine(int leader, bool smallCaps = false) {
    TTabTable table;
    table.AddTab(MakeTabStop(2880, tkRight, leader));
    TParFormat pf = DefaultParFormat;
    pf.TabTable = TabManager()->AddTable(table);
    Content c;
    if (smallCaps) c.Tag(9, 1);
    c.Text("a").Special(pcTab).Text("b").ParEnd();
    return LineOf(Lay(c, 100 * CharWidth(), &pf), 0);
  }
};

TEST_F(MarksTest, DotLeaderEndsFlushWithTheTabStop) {
  view::TLine& line = TabLine(1);
  const Calls calls = Render(line);
  const auto texts = Texts(calls);
  ASSERT_EQ(texts.size(), 3u);  // "a", the dots, "b"
  const TCanvasCall& dots = *texts[1];
  ASSERT_FALSE(dots.Text.empty());
  EXPECT_EQ(dots.Text, WideString(dots.Text.size(), u'.'));
  int end = dots.Points[0].x;
  for (int a : dots.Advances) {
    EXPECT_EQ(a, dots.Advances[0]);
    end += a;
  }
  EXPECT_EQ(end, texts[2]->Points[0].x);  // where "b" starts: the stop
}

TEST_F(MarksTest, UnderlineLeaderIsClippedToItsCellAndSmallCapitalsUseFullSizeDots) {
  const Calls underline = Render(TabLine(3));
  const auto texts = Texts(underline);
  ASSERT_EQ(texts.size(), 3u);
  ASSERT_TRUE(texts[1]->Clipped);
  EXPECT_EQ(texts[1]->Clip.Bounds().right, texts[2]->Points[0].x);
  EXPECT_EQ(texts[1]->Points[0].x, texts[0]->Points[0].x + texts[0]->Advances[0]);

  const Calls caps = Render(TabLine(1, true));
  const auto capTexts = Texts(caps);
  ASSERT_EQ(capTexts.size(), 3u);
  EXPECT_GT(std::abs(capTexts[1]->FontHeight), std::abs(capTexts[0]->FontHeight));  // "A" is lower case: 80 %
}

TEST_F(MarksTest, AFontWithoutAWidthForTheLeaderDrawsNoLeader) {
  view::TLine& line = TabLine(1);
  // The font painting selects reports no width for the dot.
  TCharFormat f;
  doc.GetPooledCharFormat(line.StartFormatIndex, f);
  f.Underline = f.Strike = f.DoubleStrike = 0;
  TSharedFont* font = FontManager()->SelectFont(f, doc.FontSizeToZoomedHeight(24), nullptr, false, false);
  ASSERT_NE(font, nullptr);
  font->Widths['.'] = 0;
  const Calls calls = Render(line);
  const auto texts = Texts(calls);
  ASSERT_EQ(texts.size(), 2u);  // "a" and "b" only
  EXPECT_EQ(Narrow(texts[1]->Text), "b");
}

TEST_F(MarksTest, TabSymbolIsAnArrowCentredInTheCell) {
  Options()->View.SpecSymbols = true;
  view::TLine& line = TabLine(0);
  const Calls band = Screen(line);
  const auto texts = Texts(band);
  ASSERT_GE(texts.size(), 2u);
  const int cellLeft = texts[0]->Points[0].x + texts[0]->Advances[0];
  const int cellRight = texts[1]->Points[0].x;
  std::vector<TRect> arrow;
  for (const auto* f : OfKind(band, TCanvasCallKind::FillRect))
    if (f->Brush.Color == view::PaletteColor(csAutoText)) arrow.push_back(f->Rect);
  ASSERT_EQ(arrow.size(), 4u);
  const int left = cellLeft + (cellRight - cellLeft - 10) / 2;
  EXPECT_EQ(arrow[0].left, left);
  EXPECT_EQ(arrow[0].Width(), 6);
  EXPECT_EQ(arrow[3].right, left + 12);
}

TEST_F(MarksTest, BreakLabelsAreCentredInTheirBoxWithDotsOnBothSides) {
  Options()->View.SpecSymbols = true;
  struct Case {
    std::uint8_t code;
    std::uint8_t breakKind;
    const char* label;
    int rows;  // of dots on each side
  } cases[] = {{pcPageBreak, 0, "Page Break", 1}, {pcColumnBreak, 0, "Column Break", 1},
               {pcSectionBreak, sbOddPage, "Section Break (Odd Page)", 2}};
  for (const Case& k : cases) {
    TParFormat pf = DefaultParFormat;
    pf.Alignment = 1;  // centred: the break has its minimum width of 150 layout units
    Content c;
    c.Text("a");
    if (k.code == pcSectionBreak) {
      TSection* section = doc.Sections.front().get();
      section->Format.BreakKind = k.breakKind;
      c.Tag(tcSectionBreak, doc.SectionHandleOf(section));
    } else {
      c.Special(k.code);
    }
    TPar& par = Lay(c, 100 * CharWidth(), &pf);
    const Calls band = Screen(LineOf(par, 0));
    const auto texts = Texts(band);
    ASSERT_EQ(texts.size(), 2u) << k.label;
    const TCanvasCall& label = *texts[1];
    EXPECT_EQ(Narrow(label.Text), k.label);
    const int labelWidth = label.Rect.Width();
    const int boxLeft = texts[0]->Points[0].x + texts[0]->Advances[0];
    EXPECT_EQ(label.Points[0].x, boxLeft + 15) << k.label;  // box = label + 30, centred
    std::set<int> leftRows, rightRows;
    for (const auto* p : OfKind(band, TCanvasCallKind::SetPixel)) {
      if (p->Points[0].x < label.Points[0].x) leftRows.insert(p->Points[0].y);
      if (p->Points[0].x >= label.Points[0].x + labelWidth) rightRows.insert(p->Points[0].y);
    }
    EXPECT_EQ(static_cast<int>(leftRows.size()), k.rows) << k.label;
    EXPECT_EQ(static_cast<int>(rightRows.size()), k.rows) << k.label;
    doc.ErasePars(par.Index(), 1);  // no neighbour for the next case
  }
  // In draft view with marks off a break paints nothing of it.
  Options()->View.SpecSymbols = false;
  doc.ViewMode = vmDraft;
  Content c;
  c.Text("a").Special(pcPageBreak);
  TPar& par = Lay(c, 100 * CharWidth());
  const Calls band = Screen(LineOf(par, 0));
  EXPECT_EQ(AllText(band), u"a");
}

TEST_F(MarksTest, LineBreakSymbolBookmarkBracketsAndParagraphIcons) {
  Options()->View.SpecSymbols = true;
  TField* bookmark = testsupport::AddTestField(doc, fkBookmark);
  const std::int32_t handle = doc.FieldHandles.HandleOf(bookmark);
  TParFormat pf = DefaultParFormat;
  pf.KeepNext = 1;
  Content c;
  c.Text("a").Tag(tcExtentStart, handle).Text("b").Tag(tcExtentEnd, handle).Special(pcLineBreak);
  TPar& par = Lay(c, 100 * CharWidth(), &pf);
  view::TLine& line = LineOf(par, 0);
  const Calls band = Screen(line);
  const auto texts = Texts(band);
  ASSERT_EQ(texts.size(), 2u);
  const int boundary1 = texts[1]->Points[0].x;
  const int boundary2 = boundary1 + texts[1]->Advances[0];
  std::vector<TRect> fills;
  for (const auto* f : OfKind(band, TCanvasCallKind::FillRect))
    if (f->Brush.Color == view::PaletteColor(csAutoText)) fills.push_back(f->Rect);
  // Opening bracket (3 rects) one pixel left of the boundary, closing four pixels left,
  // then the line-break shape of four rectangles.
  ASSERT_EQ(fills.size(), 10u);
  EXPECT_EQ(fills[0].left, boundary1 - 1);
  EXPECT_EQ(fills[2].left, boundary1 - 1);  // the stroke on the left
  EXPECT_EQ(fills[3].left, boundary2 - 4);
  EXPECT_EQ(fills[5].left, boundary2 - 1);  // the stroke on the right
  EXPECT_EQ(fills[6].Width(), 9);
  // Keep with next: the icon left of the text, combined by XOR.
  const auto blits = OfKind(band, TCanvasCallKind::BitBlt);
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_EQ(blits[0]->Rop, platform::TRop::SrcInvert);
  const auto page = view::LinePaintServices().PageOf(line);
  EXPECT_EQ(blits[0]->Rect.left, page.MarginLeft - 24);
  EXPECT_EQ(blits[0]->Rect.Width(), 12);
}

TEST_F(MarksTest, NoteNumbersPaintTheirReferenceTextOrAQuestionMark) {
  Options()->View.SpecSymbols = true;
  // A mark without a reference.
  Content lone;
  lone.Text("a").Special(pcNoteNumber).ParEnd();
  TPar& par = Lay(lone, 100 * CharWidth());
  const Calls band = Screen(LineOf(par, 0));
  const auto texts = Texts(band);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(Narrow(texts[1]->Text), "?");
  ASSERT_EQ(OfKind(band, TCanvasCallKind::FocusRect).size(), 1u);
  // A reference with a two-character number: one run a character, each after the other.
  TField* reference = testsupport::AddTestField(doc, fkNoteReference);
  reference->NumberText = "12";
  const std::int32_t handle = doc.FieldHandles.HandleOf(reference);
  Content c;
  c.Text("a").Tag(tcExtentStart, handle).Special(pcNoteNumber).Tag(tcExtentEnd, handle).ParEnd();
  TPar& noted = Lay(c, 100 * CharWidth());
  const Calls rendered = Render(LineOf(noted, 0));
  const auto runs = Texts(rendered);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(Narrow(runs[1]->Text), "1");
  EXPECT_EQ(Narrow(runs[2]->Text), "2");
  EXPECT_EQ(runs[2]->Points[0].x - runs[1]->Points[0].x, runs[1]->Advances[0] / 2);  // the width of "1"
  EXPECT_TRUE(OfKind(rendered, TCanvasCallKind::FocusRect).empty());
}

}  // namespace
