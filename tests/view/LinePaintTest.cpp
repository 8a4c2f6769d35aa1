// Line painting on recordings, with the fake fonts (every character equally wide), so that
// positions can be worked out from the line's zoomed widths: the modes, the band and its
// bitmap, runs and their colours, objects, selection and the guides.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "document/Fields.h"
#include "docfiles/DocLoad.h"
#include "document/Pictures.h"
#include "document/Section.h"
#include "view/Page.h"
#include "foundation/PNG.h"
#include "foundation/ColorReduction.h"
#include "foundation/Colors.h"
#include "foundation/Fonts.h"
#include "foundation/Options.h"
#include "foundation/SharedManagers.h"
#include "foundation/TabTables.h"
#include "platform/CanvasRecorder.h"
#include "tests/support/TestSupport.h"
#include "tests/view/PaintTestSupport.h"

namespace {

using namespace viewtest;
using platform::TCanvasCall;
using platform::TCanvasCallKind;

// Adds nothing to PaintFixture; it only gives these tests a suite name of their own.
class LinePaintTest : public PaintFixture {};

TEST_F(LinePaintTest, RenderingDrawsOneRunAtTheZoomedWidthsOnTheTarget) {
  Content c;
  c.Text("abc def").ParEnd();
  TPar& par = Lay(c, 100 * CharWidth());
  view::TLine& line = LineOf(par, 0);
  const auto calls = Render(line, 10, 20);
  const auto texts = Texts(calls);
  ASSERT_EQ(texts.size(), 1u);
  const TCanvasCall& t = *texts[0];
  EXPECT_EQ(Narrow(t.Text), "abc def");  // the paragraph mark is not painted
  // Seven widths, one for each character of "abc def"; the paragraph mark after them is left out,
  // as it is in the painted text.
  std::vector<int> widths(line.ZoomedWidths.begin(), line.ZoomedWidths.begin() + 7);
  EXPECT_EQ(t.Advances, widths);
  const auto page = view::LinePaintServices().PageOf(line);
  // XPositions are divided by 8 to get pixels. The expected start is the target's x of 10, the
  // left margin and this offset.
  EXPECT_EQ(t.Points[0].x, 10 + page.MarginLeft + line.XPositions()[0] / 8);
  EXPECT_EQ(t.Color, view::PaletteColor(csAutoText));
  // No background, no blit: straight onto the target.
  for (const TCanvasCall& call : calls) {
    EXPECT_NE(call.Kind, TCanvasCallKind::BitBlt);
    EXPECT_NE(call.Kind, TCanvasCallKind::FillRect);
  }
}

TEST_F(LinePaintTest, ScreenPaintsTheVisibleBandOffScreenAndCopiesIt) {
  Content c;
  c.Text("abc").ParEnd();
  TPar& par = Lay(c, 100 * CharWidth());
  view::TLine& line = LineOf(par, 0);
  const auto page = view::LinePaintServices().PageOf(line);
  // A line scrolled 50 pixels out of the window to the left paints only what is visible.
  const auto band = Screen(line, -50, 5);
  // The bitmap is shared between paints, so it can be inspected after Screen has returned.
  const TServiceBitmap* bitmap = SharedServiceBitmap(0);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_LE(bitmap->Width(), window.Width());
  const auto fills = OfKind(band, TCanvasCallKind::FillRect);
  ASSERT_FALSE(fills.empty());
  // The bitmap begins at the window's left edge, not at the line's, so a line drawn at x = -50 has
  // its left end 50 pixels before the bitmap's.
  EXPECT_EQ(fills[0]->Rect.left, -50);  // the band's background, in bitmap pixels
  EXPECT_EQ(fills[0]->Brush.Color, view::PaletteColor(csPageBackground));
  const auto texts = Texts(band);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->Points[0].x, page.MarginLeft + line.XPositions()[0] / 8 - 50);
  const auto blits = OfKind(window.Calls, TCanvasCallKind::BitBlt);
  ASSERT_EQ(blits.size(), 1u);
  // In the window the copy is clipped at 0 on the left, and its right end is the page width less
  // the 50 pixels scrolled away. The source therefore also starts at 0.
  EXPECT_EQ(blits[0]->Rect, (TRect{0, 5, page.Width - 50, 5 + line.GetBoxHeight()}));
  EXPECT_EQ(blits[0]->SourceRect.left, 0);
  // Outside the window nothing is painted.
  window.Calls.clear();
  // A y below the window's bottom leaves no visible rows, so Draw neither fills nor copies.
  line.Draw(window, 0, window.Height() + 10);
  EXPECT_TRUE(window.Calls.empty());
}

TEST_F(LinePaintTest, AutomaticColoursWithStrayBitsAndInactiveParagraphs) {
  // Anything in the top byte makes a colour automatic, whatever the lower bits say: 0xFF123456 is
  // not painted as 0x123456. Only the last row has a clear top byte and keeps its own colour.
  struct Case {
    std::int32_t color;
    bool automatic;
  } cases[] = {{static_cast<std::int32_t>(0xFF000000u), true},
               {static_cast<std::int32_t>(0xFF123456u), true},
               {static_cast<std::int32_t>(0x01000000u), true},
               {NotSet, true},
               {0x0000FF, false}};
  Options()->SmrtClrs = false;
  for (const Case& k : cases) {
    Content c;
    c.Tag(15, k.color).Text("ab").ParEnd();
    TPar& par = Lay(c, 100 * CharWidth());
    // Texts gives pointers to recorded calls, so the recording is kept in a variable for as long
    // as they are read.
    const Calls calls = Render(LineOf(par, 0));
    const auto texts = Texts(calls);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->Color, k.automatic ? view::PaletteColor(csAutoText) : TColorRef(0x0000FF)) << std::hex << k.color;
  }
  // Header text while the main text is edited is dimmed to silver.
  Content c;
  c.Text("ab").ParEnd();
  // The paragraph goes into the header and footer story while no header is being edited, which is
  // what makes it inactive.
  TPar* hf = doc.AppendNewPar(stHeadersFooters);
  hf->SetContent(c.bytes);
  hf->FormatLines(0, 100 * CharWidth());
  const Calls calls = Screen(LineOf(*hf, 0));
  const auto texts = Texts(calls);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->Color, TColorRef(0xC0C0C0));
}

TEST_F(LinePaintTest, FormatChangesSplitRunsAndSelectTheirFonts) {
  Content c;
  // Each change of format starts a new run: plain "ab", "cd" with tag 2 on, then "e" with tag 2
  // off and tag 17 on.
  c.Text("ab").Tag(2, 1).Text("cd").Tag(2, 0).Tag(17, 1).Text("e").ParEnd();
  TPar& par = Lay(c, 100 * CharWidth());
  const Calls calls = Render(LineOf(par, 0));
  const auto texts = Texts(calls);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(Narrow(texts[0]->Text), "ab");
  EXPECT_EQ(Narrow(texts[1]->Text), "cd");
  EXPECT_EQ(Narrow(texts[2]->Text), "e");
  // The runs abut: each starts where the advances of the one before end.
  EXPECT_EQ(texts[1]->Points[0].x, texts[0]->Points[0].x + texts[0]->Advances[0] + texts[0]->Advances[1]);
  // A superscript is drawn in a font of 65 % that keeps its top at the full font's top.
  EXPECT_LT(std::abs(texts[2]->FontHeight), std::abs(texts[0]->FontHeight));
  // In whole pixels this means no lower than the full font's top: equal is accepted, one pixel
  // further down is not.
  EXPECT_LT(texts[2]->Points[0].y, texts[0]->Points[0].y + 1);
}

TEST_F(LinePaintTest, TheDocumentFlagsChooseWhatIsPainted) {
  Options()->View.SpecSymbols = true;
  Options()->View.MarginBorders = true;
  Content c;
  c.Text("ab").ParEnd();
  TPar& par = Lay(c, 100 * CharWidth());
  view::TLine& line = LineOf(par, 0);
  TField header;
  // Each row names one state of the document and the five things that may then appear. Hiding the
  // document text has an effect only while a header is edited, as the fourth and fifth rows show.
  struct Case {
    const char* name;
    int flag;       // pushed on for the paint (-1 none)
    bool preview;
    bool editHeader;
    bool background, text, marks, guides, blit;
  } cases[] = {
      {"screen", -1, false, false, true, true, true, true, true},
      {"rendering", dsRendering, false, false, false, true, false, false, false},
      {"sample", dsSampleLine, false, false, false, true, false, false, false},
      {"hide text, not editing", dsHideDocumentText, false, false, true, true, true, true, true},
      {"header edited, text hidden", dsHideDocumentText, false, true, true, false, false, true, true},
      {"header edited", -1, false, true, true, true, true, true, true},
      {"preview", -1, true, false, true, true, false, false, true},
  };
  for (const Case& k : cases) {
    doc.PreviewMode = k.preview ? 1 : 0;
    doc.EditedHeaderFooter = k.editHeader ? &header : nullptr;
    window.Calls.clear();
    platform::TRecordingCanvas target(900, 300);
    Calls band;
    if (k.flag >= 0) {
      // The flag has to stay set for all the painting in this block; it is taken back when the
      // scope ends, before the next row.
      TFlagScope flag(doc, k.flag, true);
      band = Screen(line);
      // With the rendering and sample flags nothing goes through the shared bitmap, so the band is
      // empty. The line is then drawn straight onto a separate canvas and those calls are judged
      // instead.
      if (band.empty()) {
        line.Draw(target, 0, 0);
        band = target.Calls;
      }
    } else {
      band = Screen(line);
    }
    // Each part is recognised by its traces: the background by a fill in the page colour, the
    // guides by single pixels, and the marks by the paragraph sign in the text.
    bool background = false, marks = false, guides = false;
    for (const auto& call : band) {
      if (call.Kind == TCanvasCallKind::FillRect && call.Brush.Color == view::PaletteColor(csPageBackground)) background = true;
      if (call.Kind == TCanvasCallKind::SetPixel) guides = true;
    }
    const std::u16string text = AllText(band);
    marks = text.find(u'\u00B6') != std::u16string::npos;
    EXPECT_EQ(background, k.background) << k.name;
    EXPECT_EQ(!text.empty(), k.text) << k.name;
    EXPECT_EQ(marks, k.marks) << k.name;
    EXPECT_EQ(guides, k.guides) << k.name;
    EXPECT_EQ(!OfKind(window.Calls, TCanvasCallKind::BitBlt).empty(), k.blit) << k.name;
  }
  // The fixture's document must not keep the preview mode or a pointer to the header, which is
  // local to this test.
  doc.PreviewMode = 0;
  doc.EditedHeaderFooter = nullptr;
}

// A page in the window at (10, -40) with a header reaching 5 pixels below the top margin, on a
// printer that cannot print the 20 pixels at the left and the 30 at the right.
class PagedServices : public view::ILinePaintServices {
 public:
  view::TLinePage PageOf(const view::TLine& line) override {
    // Sizes and margins come from the base class, so only the page's place in the window and its
    // header are made up here.
    view::TLinePage p = ILinePaintServices::PageOf(line);
    p.Index = 0;
    p.WindowRect = {10, -40, 10 + p.Width, -40 + p.Height};
    p.HasHeader = true;
    p.HeaderExtra = 5;
    return p;
  }
  // The order is left, top, right, bottom: 20 pixels are lost at the left and 30 at the right.
  TRect PrinterMinMargins(TDoc&) override { return {20, 0, 30, 0}; }
};

TEST_F(LinePaintTest, TheCopyKeepsToThePageBelowItsHeaderAndToThePrintableArea) {
  PagedServices paged;
  // Puts the made-up page into the service slot for the rest of this test. The object it refers to
  // is declared first, so it outlives the scope.
  platform::TScopedService<view::ILinePaintServices> services(view::LinePaintServicesSlot, paged);
  Content c;
  c.Text("ab").ParEnd();
  view::TLine& line = LineOf(Lay(c, 100 * CharWidth()), 0);
  const view::TLinePage page = paged.PageOf(line);
  // The body begins at the page's top of -40 plus the top margin and the 5 pixels by which the
  // header reaches into it.
  const int bodyTop = -40 + page.MarginTop + 5;
  (void)Screen(line, 10, bodyTop - 3);
  auto blits = OfKind(window.Calls, TCanvasCallKind::BitBlt);
  ASSERT_EQ(blits.size(), 1u);
  // The line was placed 3 pixels higher than this, so its first three rows are cut from the copy.
  EXPECT_EQ(blits[0]->Rect.top, bodyTop);  // the header's part of the page is not overwritten
  EXPECT_EQ(blits[0]->Rect.left, 10);
  doc.PreviewMode = 1;
  (void)Screen(line, 10, bodyTop);
  blits = OfKind(window.Calls, TCanvasCallKind::BitBlt);
  ASSERT_EQ(blits.size(), 1u);
  // In preview the unprintable edge is cut off as well: the page starts at 10, and 10 + 20 gives
  // 30. At the right the copy ends 30 pixels before the page does.
  EXPECT_EQ(blits[0]->Rect.left, 30);
  EXPECT_EQ(blits[0]->Rect.right, 10 + page.Width - 30);
  const auto fills = OfKind(window.Calls, TCanvasCallKind::FillRgn);
  ASSERT_EQ(fills.size(), 1u);
  // What the copy leaves out is filled with the page colour, starting at the page's own left edge,
  // so no old pixels stay there.
  EXPECT_EQ(fills[0]->Region.Bounds().left, 10);
  EXPECT_EQ(fills[0]->Brush.Color, view::PaletteColor(csPageBackground));
  doc.PreviewMode = 0;
}

TEST_F(LinePaintTest, SmallCapitalsPaintLowerCaseInTheSmallerFont) {
  Content c;
  c.Tag(9, 1).Text("Ab1c").ParEnd();
  TPar& par = Lay(c, 100 * CharWidth());
  const Calls calls = Render(LineOf(par, 0));
  const auto texts = Texts(calls);
  // "Ab1c" changes between large and small at each character: the capital and the digit keep the
  // full font, while b and c become capitals in the smaller one. Pieces 0 and 2 therefore share a
  // height, as do 1 and 3.
  ASSERT_EQ(texts.size(), 4u);  // A, B, 1, C: pieces of one case each
  EXPECT_EQ(AllText(calls), u"AB1C");
  EXPECT_GT(std::abs(texts[0]->FontHeight), std::abs(texts[1]->FontHeight));
  EXPECT_EQ(texts[0]->FontHeight, texts[2]->FontHeight);
  EXPECT_EQ(texts[1]->FontHeight, texts[3]->FontHeight);
  // The smaller pieces stand lower, on the same baseline.
  EXPECT_GT(texts[1]->Points[0].y, texts[0]->Points[0].y);
}

TEST_F(LinePaintTest, ColumnLinesSpanTheirColumnAndDrawTheLineBetweenColumns) {
  TSection& section = *doc.Sections.front();
  section.Format.ColumnCount = 2;
  section.Format.LineBetweenColumns = 1;
  Content c;
  c.Text("ab").ParEnd();
  view::TLine& line = LineOf(Lay(c, 40 * CharWidth()), 0);
  // Columns count from 0, so this puts the line in the second one, which has a column line on its
  // left.
  line.Column = 1;
  const Calls calls = Render(line);
  TColumnExtent e;
  section.GetColumnExtent(1, e);
  const auto page = view::LinePaintServices().PageOf(line);
  // The band begins at the extent's Left, while the text begins at its X. The positions below are
  // relative to the band, so bandLeft is subtracted from them.
  const int bandLeft = page.MarginLeft + doc.TwipsToPixelsX(e.Left);
  const auto fills = OfKind(calls, TCanvasCallKind::FillRect);
  // An ordinary rendered line fills no rectangles, so a single fill can only be the line between
  // the columns: one pixel wide and as high as the box.
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0]->Rect, (TRect{0, 0, 1, line.GetBoxHeight()}));  // at the band's left
  const auto texts = Texts(calls);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->Points[0].x, page.MarginLeft + doc.TwipsToPixelsX(e.X) - bandLeft + line.XPositions()[0] / 8);
}

TEST_F(LinePaintTest, ALineStartingANoteAreaPaintsTheSeparator) {
  Content c;
  c.Text("ab").ParEnd();
  view::TLine& line = LineOf(Lay(c, 40 * CharWidth()), 0);
  // A gap above the line marks it as the first of a note area; the separator is painted inside
  // that gap.
  line.TopGap = 12;
  const Calls band = Screen(line);
  const auto page = view::LinePaintServices().PageOf(line);
  bool found = false;
  for (const auto* f : OfKind(band, TCanvasCallKind::FillRect))
    if (f->Brush.Color == TColorRef(0xC0C0C0)) {
      found = true;
      // With a gap of 12 the separator takes row 3 only, and it runs from the left margin to the
      // right one.
      EXPECT_EQ(f->Rect, (TRect{page.MarginLeft, 3, page.Width - page.MarginRight, 4}));
    }
  EXPECT_TRUE(found);
}

TEST_F(LinePaintTest, ZoomsScaleTheBandAndKeepTheAdvances) {
  // The paragraphs of earlier rounds stay in the document, so from the second round on this line
  // has one before it.
  for (int zoom : {10, 100, 500}) {
    SetZoom(zoom);
    Content c;
    c.Text("abc").ParEnd();
    TPar& par = Lay(c, 100 * CharWidth());
    view::TLine& line = LineOf(par, 0);
    const auto calls = Screen(line);
    const auto texts = Texts(calls);
    ASSERT_FALSE(texts.empty()) << zoom;  // the line before may overhang into the band
    // The line itself is painted after its neighbours, so its text is the last one recorded.
    EXPECT_EQ(texts.back()->Advances[0], line.ZoomedWidths[0]) << zoom;
    const auto blits = OfKind(window.Calls, TCanvasCallKind::BitBlt);
    ASSERT_EQ(blits.size(), 1u);
    // At a large zoom the box may be higher than the window, and then only the window's height is
    // copied.
    EXPECT_EQ(blits[0]->Rect.Height(), std::min(window.Height(), line.GetBoxHeight())) << zoom;
  }
}

TEST_F(LinePaintTest, AHundredThousandCharacterLineKeepsTheBandAtTheWindowWidth) {
  Content c;
  c.Text(std::string(100000, 'a')).ParEnd();
  TPar* par = doc.AppendNewPar(stMain);
  par->SetContent(c.bytes);
  {
    // Wrapping is off just for the formatting, so the text becomes a single line; the painting
    // below runs with the normal flags.
    TFlagScope noWrap(doc, dsNoWrapping, true);
    par->FormatLines(0, 1000 * CharWidth());
  }
  view::TLine& line = LineOf(*par, 0);
  // Makes sure that the text was not broken up, since a short line would pass the limits below
  // without testing them.
  ASSERT_GE(line.CharCount, 100000);
  const auto calls = Screen(line);
  EXPECT_LE(SharedServiceBitmap(0)->Width(), window.Width());
  std::size_t painted = 0;
  // The characters of the painted runs are added up because the number of runs alone would not
  // show how much of the line was drawn.
  for (const TCanvasCall* t : Texts(calls)) painted += t->Text.size();
  EXPECT_GT(painted, 0u);
  EXPECT_LT(painted, 2000u);  // only the characters near the window
}

TEST_F(LinePaintTest, HyphenatedLinesEndWithAHyphenAndOptionalHyphensShowOnlyAsMarks) {
  Content c;
  c.Text("ab").Special(pcOptionalHyphen).Text("cd").ParEnd();
  TPar& par = Lay(c, 100 * CharWidth());
  view::TLine& line = LineOf(par, 0);
  // The optional hyphen is a character of the paragraph, yet it leaves neither a glyph nor a gap
  // in the text drawn.
  EXPECT_EQ(AllText(Render(line)), u"abcd");  // inside the line it paints nothing
  Options()->View.SpecSymbols = true;
  const auto band = Screen(line);
  // Shown, it is a bar with two ticks.
  EXPECT_GE(OfKind(band, TCanvasCallKind::FillRect).size(), 4u);
  // A line that ends at a hyphenation point paints the hyphen at its end.
  Options()->View.SpecSymbols = false;
  Content h;
  h.Text("abc");
  view::TLine& first = LineOf(Lay(h, 100 * CharWidth()), 0);
  // Set by hand, as nothing in this short text makes the formatter break it. The text has no
  // paragraph end either, so the hyphen is the last thing painted.
  first.Hyphenated = true;
  const Calls hyphenated = Render(first);
  const auto texts = Texts(hyphenated);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(Narrow(texts.back()->Text), "-");
}

TEST_F(LinePaintTest, MarksShowTheDisplaySubstitutes) {
  Options()->View.SpecSymbols = true;
  Content c;
  c.Text("a b").Special(pcNoBreakSpace).Special(pcEmSpace).Text("c").ParEnd();
  TPar& par = Lay(c, 100 * CharWidth());
  view::TLine& line = LineOf(par, 0);
  // In order: the space becomes a middle dot, the no-break space a degree sign, the em space a
  // bullet and the paragraph end a paragraph sign.
  EXPECT_EQ(AllText(Screen(line)), u"a\u00B7b\u00B0\u2022c\u00B6");
  // Without spaces shown, the em space is a plain space and spaces stay spaces.
  Options()->View.SpecSymbTypesEx = 255 & ~2;
  // Clearing the bit of value 2 turns off the marks for the space and the em space together, while
  // the no-break space and the paragraph end keep theirs.
  EXPECT_EQ(AllText(Screen(line)), u"a b\u00B0 c\u00B6");
  // Rendering shows no marks.
  EXPECT_EQ(AllText(Render(line)), u"a b  c");
}

TEST_F(LinePaintTest, SelectionIsInvertedWithASlantedEdgeInItalicText) {
  Content c;
  c.Text("ab").Tag(3, 1).Text("cd").Tag(3, 0).Text("ef").ParEnd();
  TPar& par = Lay(c, 100 * CharWidth());
  view::TLine& line = LineOf(par, 0);
  // Selects the characters from 1 up to 3, which are b and c, so the selection begins in roman
  // text and ends in italic.
  doc.SetSelection(par.Index(), 1, par.Index(), 3, 2);
  const auto band = Screen(line);
  const auto inversions = OfKind(band, TCanvasCallKind::InvertRgn);
  // There is one inversion for the whole selection although it crosses two runs. Separate regions
  // that overlapped at the slanted edge would invert those pixels twice and so undo themselves
  // there.
  ASSERT_EQ(inversions.size(), 1u);
  const platform::TRegion& r = inversions[0]->Region;
  const auto& rects = r.Rects();
  ASSERT_FALSE(rects.empty());
  // The start edge is upright (b is roman), the end edge (inside the italic c) slants: the
  // top row reaches further right than the bottom row.
  EXPECT_EQ(rects.front().left, rects.back().left);
  EXPECT_GT(rects.front().right, rects.back().right);
  // Rendering never shows the selection.
  const Calls rendered = Render(line);
  EXPECT_TRUE(OfKind(rendered, TCanvasCallKind::InvertRgn).empty());
}

TEST_F(LinePaintTest, NeighboursAreRepaintedIntoTheBand) {
  Content c;
  c.Tag(6, 1).Text("aaaa bbbb cccc").ParEnd();  // underlined: every line overhangs
  // Five characters to a line wrap the text into "aaaa ", "bbbb " and "cccc".
  TPar& par = Lay(c, 5 * CharWidth());
  // The middle line needs a neighbour on both sides for this test to mean anything.
  ASSERT_GE(par.LineCount(), 3);
  view::TLine& middle = LineOf(par, 1);
  const Calls calls = Screen(middle);
  const auto texts = Texts(calls);
  // The line above, itself and the line below.
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(Narrow(texts[0]->Text), "aaaa ");
  // A negative y puts the line above the band's top; only what overhangs downwards from it reaches
  // the band.
  EXPECT_LT(texts[0]->Points[0].y, 0);
  // The recording runs above, below, then the line itself, so its own text lies over what the
  // neighbours paint. That is why index 1, the line below, has the larger y.
  EXPECT_EQ(Narrow(texts[2]->Text), "bbbb ");
  EXPECT_GT(texts[1]->Points[0].y, texts[2]->Points[0].y);
}

TEST_F(LinePaintTest, PlacedLinesHaveNeighboursOnlyOnTheirOwnPage) {
  Content a, b;
  // The underline makes the upper line overhang, so it has to be painted into the band of the one
  // below.
  a.Tag(6, 1).Text("above").ParEnd();
  b.Text("below").ParEnd();
  view::TLine& first = LineOf(Lay(a, 100 * CharWidth()), 0);
  view::TLine& second = LineOf(Lay(b, 100 * CharWidth()), 0);
  TOwnedPtr<TPage> one = view::MakePage(doc, 0);
  TOwnedPtr<TPage> two = view::MakePage(doc, 1);
  // The index passed to PlaceOn is the size before the push, so it equals the line's position in
  // page.Lines; pushing first would make it one too large.
  auto place = [](view::TLine& line, TPage& page, std::int32_t top) {
    line.Top = top;
    line.PlaceOn(&page, static_cast<std::int32_t>(page.Lines.size()));
    page.Lines.push_back(&line);
  };
  place(first, *one, 100);
  place(second, *one, 130);  // 30 pixels below: painted 30 pixels above in its band
  Calls calls = Screen(second);
  auto texts = Texts(calls);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->Text, u"above");
  EXPECT_EQ(texts[1]->Points[0].y - texts[0]->Points[0].y, 30);
  // On the next page the line above is none of its neighbours.
  one->Lines.pop_back();
  // The line was taken off the first page just before, so it is never listed on two pages at once.
  place(second, *two, 96);
  calls = Screen(second);
  texts = Texts(calls);
  // The line above still exists and still overhangs, but it lies on another page and is therefore
  // left out.
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->Text, u"below");
}

TEST_F(LinePaintTest, GuidesKeepTheirPatternAcrossLines) {
  Options()->View.MarginBorders = true;
  Content c;
  c.Text("aaaa bbbb cccc").ParEnd();
  TPar& par = Lay(c, 5 * CharWidth());
  view::TLine& line = LineOf(par, 0);
  const auto page = view::LinePaintServices().PageOf(line);
  // The vertical guide sets pixels 0 and 2 of every 5, counted in window rows.
  for (int y : {0, 3}) {
    // At y = 3 a pattern counted from the band's top would land on rows 3 and 5 of the window, and
    // the check on row 3 would fail.
    const auto band = Screen(line, -7, y);
    std::vector<int> rows;
    // The guide stands one pixel left of the margin, moved by the line's x of -7. Adding y turns
    // band rows into window rows.
    for (const TCanvasCall* p : OfKind(band, TCanvasCallKind::SetPixel))
      if (p->Points[0].x == page.MarginLeft - 1 - 7) rows.push_back(p->Points[0].y + y);
    // Guarantees that the loop below has rows to check, as it would pass on an empty list.
    ASSERT_GE(rows.size(), 2u);
    for (int row : rows) EXPECT_TRUE(row % 5 == 0 || row % 5 == 2) << row;
  }
}

}  // namespace

namespace {

using namespace viewtest;
using platform::TCanvasCall;
using platform::TCanvasCallKind;

// A second suite on the same fixture, for pictures, hyphens, list labels and whole documents.
class LinePaintObjects : public PaintFixture {};

TEST_F(LinePaintObjects, PicturesAreDrawnInTheirRectangleAndZeroSizedOnesNotAtAll) {
  // The bitmap is only 2 by 2 pixels, so the size painted later must come from the object's own
  // width and height.
  TBitmap pixels(2, 2, 24);
  std::unique_ptr<TDocPicture> picture = NewPngPicture(&doc, TPNGImage(pixels).SaveToMemory());
  // The sizes are in twips, 1440 to an inch, so this is 96 by 48 pixels on the page.
  picture->ObjWidth = 1440;
  picture->ObjHeight = 720;
  const std::int32_t handle = AddDocObject(doc, std::move(picture));
  std::unique_ptr<TDocPicture> empty = NewPngPicture(&doc, TPNGImage(pixels).SaveToMemory());
  empty->ObjWidth = empty->ObjHeight = 0;
  const std::int32_t none = AddDocObject(doc, std::move(empty));
  Content c;
  // Three picture tags stand between the letters: a normal one, one of size zero, and a handle
  // that was not handed out here. Only the first may move the b.
  c.Text("a").Tag(tcPicture, handle).Tag(tcPicture, none).Tag(tcPicture, 12345).Text("b").ParEnd();
  TPar& par = Lay(c, 100 * CharWidth());
  view::TLine& line = LineOf(par, 0);
  const Calls calls = Render(line, 0, 7);
  const auto texts = Texts(calls);
  ASSERT_EQ(texts.size(), 2u);
  const int left = texts[0]->Points[0].x + texts[0]->Advances[0];
  EXPECT_EQ(texts[1]->Points[0].x, left + 96);  // one inch; the others take no width
  // The picture, one inch by half an inch, stands on the baseline.
  TRect drawn{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  int drawings = 0;
  for (const auto& call : calls) {
    if (call.Kind == TCanvasCallKind::Text) continue;
    ++drawings;
    // Collects the union of all drawing calls, however many the picture takes. The rectangle
    // starts inside out, so the first call replaces all four of its sides.
    drawn = {std::min(drawn.left, call.Rect.left), std::min(drawn.top, call.Rect.top),
             std::max(drawn.right, call.Rect.right), std::max(drawn.bottom, call.Rect.bottom)};
  }
  EXPECT_GE(drawings, 1);
  EXPECT_EQ(drawn.left, left);
  EXPECT_EQ(drawn.Width(), 96);
  EXPECT_EQ(drawn.Height(), 48);
  // The line was rendered at y = 7, and its baseline lies Ascent pixels below that.
  EXPECT_EQ(drawn.bottom, 7 + line.Ascent);
}

TEST_F(LinePaintObjects, AFontWithoutAHyphenStillEndsAHyphenatedLine) {
  Content c;
  c.Text("abc");
  view::TLine& line = LineOf(Lay(c, 100 * CharWidth()), 0);
  line.Hyphenated = true;
  TCharFormat f;
  doc.GetPooledCharFormat(line.StartFormatIndex, f);
  // Changes the width in the font entry itself, so painting must look up the same entry: hence the
  // line's own start format and a height at the current zoom.
  FontManager()->SelectFont(f, doc.FontSizeToZoomedHeight(24), nullptr, false, false)->Widths['-'] = 0;
  const Calls calls = Render(line);
  const auto texts = Texts(calls);
  ASSERT_EQ(texts.size(), 2u);
  // Without a width the hyphen stands at the line's end.
  EXPECT_EQ(texts[1]->Points[0].x, texts[0]->Points[0].x + texts[0]->Advances[0] * 3);
}

TEST_F(LinePaintObjects, EveryLineOfTheTestDocumentsPaintsOnTheScreenAndRendered) {
  Options()->View.SpecSymbols = true;
  Options()->View.MarginBorders = true;
  for (const char* name : {"lo-formatting", "lo-lists", "lo-stories", "lo-table", "pandoc-notes", "pandoc-lists"}) {
    TDoc d(true);
    ASSERT_TRUE(LoadFile(d, testsupport::PrivateCopy(std::string(QV_TEST_DATA_DIR "/rtf/") + name + ".rtf"))) << name;
    std::size_t lines = 0, runs = 0;
    for (std::int32_t i = 0; i < d.ParCount(); ++i) {
      TPar& par = *d.Par(i);
      // 9360 twips are 6.5 inches, a plain text width that lets long paragraphs wrap into several
      // lines.
      par.Reformat(true, 9360);
      for (std::int32_t l = 0; l < par.LineCount(); ++l) {
        view::TLine& line = LineOf(par, l);
        // The odd offsets make the lines start outside the window at the left and away from its
        // top.
        const Calls screen = Screen(line, -13, 40);
        // Drawing must be false again after each paint; a line left marked as being drawn would
        // show up here.
        ASSERT_FALSE(line.Drawing);
        runs += Texts(screen).size();
        const Calls rendered = Render(line);
        ++lines;
      }
    }
    // These totals catch a file that loads without paragraphs or paints no text, for which the
    // loops above would pass unnoticed.
    EXPECT_GT(lines, 0u) << name;
    EXPECT_GT(runs, 0u) << name;
  }
}

TEST_F(LinePaintObjects, TheListLabelEndsWhereTheTextBegins) {
  for (bool screen : {false, true}) {
    // The first line starts at 720 - 360 = 360 twips and the text at 720, which leaves the label
    // the 360 twips between them.
    TParFormat pf = DefaultParFormat;
    pf.LeftIndent = 720;
    pf.FirstIndent = -360;
    TPar* par = doc.AppendNewPar(stMain);
    par->Format = pf;
    auto label = std::make_unique<TPar>(&doc);
    // A plain pointer back to the paragraph; the paragraph in turn takes ownership of the label a
    // few lines down.
    label->LabelOwner = par;
    Content l;
    l.Tag(tcWideChar, '1').Tag(tcWideChar, '.').Text(" ");
    label->SetContent(l.bytes);
    par->ListLabel = std::move(label);
    Content c;
    c.Text("item").ParEnd();
    par->SetContent(c.bytes);
    // Has to come before FormatLines, which works on the finished content; the label is attached
    // by then too, so the line can leave room for it.
    par->NormalizeTags();
    par->FormatLines(0, 100 * CharWidth());
    view::TLine& line = LineOf(*par, 0);
    const Calls calls = screen ? Screen(line) : Render(line);
    const auto texts = Texts(calls);
    // The label gives two pieces, "1." from the wide character tags and the space from plain text,
    // and the item's text is the third.
    ASSERT_EQ(texts.size(), 3u) << screen;
    EXPECT_EQ(texts[0]->Text, u"1.");
    EXPECT_EQ(texts[1]->Text, u" ");
    // The space's advance must take up all the room left before the text, so that no gap or
    // overlap remains, both on the screen and rendered.
    EXPECT_EQ(texts[1]->Points[0].x + texts[1]->Advances[0], texts[2]->Points[0].x) << screen;
    EXPECT_EQ(texts[2]->Text, u"item");
    // Removes the paragraph, so that in the second round it is no neighbour whose text could add
    // to the three pieces counted.
    doc.ErasePars(par->Index(), 1);
  }
}

}  // namespace
