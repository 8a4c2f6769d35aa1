// The rulers of the document window: the scale of each unit at a zoom, when a ruler paints
// again, what it shows for the selection and the view, and its picture against reviewed
// reference images.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "foundation/Colors.h"
#include "foundation/Options.h"
#include "foundation/ui/NumericEdits.h"
#include "tests/support/QtTestSupport.h"
#include "tests/view_ui/DocWindowFixture.h"
#include "view/Line.h"
#include "view/Page.h"
#include "view/Pagination.h"
#include "view/Ruler.h"
#include "view/ui/Ruler.h"

namespace {

TEST(RulerScale, LabelStepsDoubleAndTicksThinOutAsTheZoomShrinks) {
  const struct {
    std::uint8_t unit;
    std::int32_t dpi;  // zoomed pixels per inch
    std::int32_t step;
    std::int32_t subdivisions;
  } cases[] = {
      {0, 96, 100, 4},    // cm at 100 %: 38 pixels a centimetre, quarters of 9
      {0, 24, 200, 2},    // 25 %: 2 cm apart, halves (quarters would be under 6 pixels)
      {0, 10, 800, 4},    // 10 %: 1, 2, 4, 8 cm until 16 pixels apart
      {1, 96, 100, 8},    // inch: eighths of 12 pixels
      {1, 48, 100, 8},    // eighths of exactly 6 pixels stay
      {1, 40, 100, 4},    // eighths of 5 pixels become quarters
      {2, 96, 3600, 6},   // points: 36 pt, sixths
      {3, 96, 600, 6},    // picas
      {4, 96, 2000, 10},  // mm: 20 mm, tenths of 7.5 pixels
      {4, 48, 2000, 5},   // tenths of 3.8 pixels halve to fifths
  };
  for (const auto& c : cases) {
    const view::TRulerScale s = view::ComputeRulerScale(c.unit, c.dpi);
    EXPECT_EQ(s.LabelStep, c.step) << int(c.unit) << " at " << c.dpi;
    EXPECT_EQ(s.Subdivisions, c.subdivisions) << int(c.unit) << " at " << c.dpi;
    EXPECT_GE(s.LabelSpacing, 16);
  }
}

class RulerTest : public viewuitest::DocWindowFixture {
 protected:
  std::string Rtf(const std::string& body) {
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 " + body + "}";
  }
  static TColorRef Slot(int slot) { return ColorManager()->ActivePalette().Colors[static_cast<std::size_t>(slot)].Color(); }
  static QColor Colour(TColorRef c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
};

TEST_F(RulerTest, RulersFrameTheViewAndPaintOnlyWhatChanged) {
  std::string body;
  for (int i = 0; i < 150; ++i) body += "paragraph " + std::to_string(i) + "\\par ";
  TDocForm& form = Open(Write("many.rtf", Rtf(body)));
  TDoc& doc = *form.Doc;
  QApplication::processEvents();
  TRuler& ruler = form.Ruler();
  TRuler& ver = form.VerRuler();
  ASSERT_TRUE(ruler.isVisible());
  ASSERT_TRUE(ver.isVisible());
  EXPECT_EQ(form.ViewRect.top, ruler.height());
  EXPECT_EQ(form.ViewRect.left, ver.width());
  EXPECT_EQ(ver.geometry().top(), ruler.height());
  EXPECT_TRUE(ruler.Painted);
  const int horizontal = ruler.PaintCount();
  const int vertical = ver.PaintCount();
  // Typing changes no paragraph format and no page: nothing paints.
  QTest::keyClicks(&form, "ab");
  QApplication::processEvents();
  EXPECT_EQ(ruler.PaintCount(), horizontal);
  EXPECT_EQ(ver.PaintCount(), vertical);
  // Scrolling down moves the vertical ruler's page, not the horizontal ruler.
  form.VerScrlBar95().setValue(200);
  QApplication::processEvents();
  EXPECT_EQ(ruler.PaintCount(), horizontal);
  EXPECT_GT(ver.PaintCount(), vertical);
  EXPECT_EQ(ver.Snapshot.ScrollPos.y, 200);
  // A new left indent repaints the horizontal ruler.
  doc.Par(doc.Caret.Par)->Format.LeftIndent = 720;
  doc.SelParFormat.LeftIndent = 720;
  form.Redraw();
  QApplication::processEvents();
  EXPECT_GT(ruler.PaintCount(), horizontal);
  // Draft view has no vertical ruler.
  doc.SetViewMode(vmDraft);
  form.RefreshLayout();
  EXPECT_FALSE(ver.isVisible());
  EXPECT_EQ(form.ViewRect.left, 0);
  // Without the option the horizontal ruler goes too.
  Options()->View.Ruler = false;
  form.RefreshLayout();
  Options()->View.Ruler = true;
  EXPECT_FALSE(ruler.isVisible());
  EXPECT_EQ(form.ViewRect.top, 0);
}

TEST_F(RulerTest, MarkersAndTabsShowTheSelectionGreyWhereItsParagraphsDiffer) {
  TDocForm& form = Open(Write("indents.rtf", Rtf("\\pard\\li720\\tx2880 first\\par\\pard\\li1440 second\\par")));
  TDoc& doc = *form.Doc;
  QApplication::processEvents();
  TRuler& ruler = form.Ruler();
  const view::TRulerGeometry g = view::ComputeRulerGeometry(ruler.Snapshot, false, 96);
  const int strip = g.PageBand.bottom;
  // The left indent box of the caret paragraph (half an inch in) and its tab stop at two.
  auto pixel = [&](int x, int y) { return ruler.Image().pixelColor(x, y); };
  const int box = g.ZeroPoint + 48;
  EXPECT_EQ(pixel(box, strip + 2), Colour(Slot(csRulerCore)));
  EXPECT_EQ(pixel(g.ZeroPoint + 192, strip - 1), Colour(Slot(csRulerTabPosition)));
  // Both paragraphs selected: their left indents differ, so the markers are grey at the
  // first one's indent and their tab stops are not shown.
  doc.SetSelection(0, 0, 1, 3, 2);
  form.Redraw();
  QApplication::processEvents();
  ASSERT_EQ(ruler.Snapshot.SelectionParFormat.LeftIndent, NotSet);
  EXPECT_EQ(pixel(box, strip + 2), Colour(Slot(csRulerBackground)));
  EXPECT_NE(pixel(g.ZeroPoint + 192, strip - 1), Colour(Slot(csRulerTabPosition)));
}

TEST_F(RulerTest, MirroredMarginsShowTheOutsideMarginAtTheLeftOfEvenPages) {
  std::string body = "\\margmirror\\margl1000\\margr3000 ";
  for (int i = 0; i < 80; ++i) body += "paragraph " + std::to_string(i) + "\\par ";
  TDocForm& form = Open(Write("mirror.rtf", Rtf(body)));
  TDoc& doc = *form.Doc;
  view::CompletePagination(doc);
  ASSERT_GE(view::PageCount(doc), 2);
  const view::TRulerSnapshot odd = view::TakeRulerSnapshot(doc, form.ViewRect);
  EXPECT_EQ(odd.PageSetup.MarginLeft, 1000);
  // The first line of the second page (page number 2).
  view::TLine* line = view::Pages(doc)[1]->BodyLines.front();
  doc.MoveCaretTo(TDocPosition{line->Par->Index(), line->FirstChar, 0, line->Index}, true, 34);
  const view::TRulerSnapshot even = view::TakeRulerSnapshot(doc, form.ViewRect);
  EXPECT_EQ(even.CaretPage, 1);
  EXPECT_EQ(even.PageSetup.MarginLeft, 3000);
  EXPECT_EQ(even.PageSetup.MarginRight, 1000);
  EXPECT_TRUE(view::RulerSnapshotChanged(odd, even, false));
}

TEST_F(RulerTest, ANewTabKindRepaintsEveryHorizontalRuler) {
  TDocForm& first = Open(Write("a.rtf", Rtf("a\\par")));
  TDocForm& second = Open(Write("b.rtf", Rtf("b\\par")));
  QApplication::processEvents();
  const int a = first.Ruler().PaintCount();
  const int b = second.Ruler().PaintCount();
  const int v = first.VerRuler().PaintCount();
  TRuler::CurrentTabKind = 2;
  RepaintAllRulers();
  TRuler::CurrentTabKind = 0;
  EXPECT_EQ(first.Ruler().PaintCount(), a + 1);
  EXPECT_EQ(second.Ruler().PaintCount(), b + 1);
  EXPECT_EQ(first.VerRuler().PaintCount(), v);
}

TEST_F(RulerTest, RulersLookLikeTheReviewedImages) {
  TDocForm& form = Open(Write("look.rtf", Rtf("\\pard\\li720\\fi-360\\ri1440\\tx2880\\tqr\\tx5040 ruler sample\\par")));
  QApplication::processEvents();
  const QString dir = QStringLiteral(QV_TEST_DATA_DIR "/ui/");
  testsupport::ExpectLooksLike(form.Ruler().grab().toImage(), dir + "ruler-horizontal.png");
  testsupport::ExpectLooksLike(form.VerRuler().grab().toImage(), dir + "ruler-vertical.png");
}

}  // namespace

namespace {

// A letter page at 100 % on a 96 dpi screen: 816 x 1056 pixels, margins of 1.25 inch (120
// pixels) left and right and 1 inch (96) top and bottom, the page 10 pixels into the view.
view::TRulerSnapshot LetterPage() {
  view::TRulerSnapshot s;
  s.Taken = true;
  s.PageRect = TRect{10, 10, 826, 1066};
  s.ViewRect = TRect{24, 24, 700, 500};
  return s;
}

TEST(RulerGeometry, MarginAreasTextAreaAndScaleZeroFollowTheView) {
  // Horizontal: the page from its left edge in the window; grab zones of 3 pixels.
  view::TRulerSnapshot s = LetterPage();
  view::TRulerGeometry g = view::ComputeRulerGeometry(s, false, 96);
  EXPECT_EQ(g.PageBand, (TRect{34, 5, 850, 18}));
  EXPECT_EQ(g.TextArea, (TRect{154, 5, 730, 18}));
  EXPECT_EQ(g.LeadingMarginArea, (TRect{34, 5, 151, 18}));
  EXPECT_EQ(g.TrailingMarginArea, (TRect{733, 5, 850, 18}));
  EXPECT_EQ(g.ZeroPoint, 154);
  s.ScrollPos = TPoint{50, 300};
  EXPECT_EQ(view::ComputeRulerGeometry(s, false, 96).ZeroPoint, 104);
  // Vertical: scrolled by 300, the page top is 290 above the ruler's top.
  g = view::ComputeRulerGeometry(s, true, 96);
  EXPECT_EQ(g.PageBand, (TRect{5, -290, 19, 766}));
  EXPECT_EQ(g.TextArea, (TRect{5, -194, 19, 670}));
  EXPECT_EQ(g.ZeroPoint, -194);
  // Editing the header: the grey part above ends at the header distance (half an inch), the
  // white part is the header (two lines of 16 pixels), down to the top margin at least.
  s.ScrollPos = TPoint{0, 0};
  s.EditedHeaderFooter = reinterpret_cast<const TField*>(&s);
  s.EditingHeader = true;
  s.EditedContentHeight = 32;
  g = view::ComputeRulerGeometry(s, true, 96);
  EXPECT_EQ(g.LeadingMarginArea, (TRect{5, 10, 19, 55}));
  EXPECT_EQ(g.TextArea, (TRect{5, 58, 19, 106}));
  // Editing the footer: white from where the footer begins (not above the bottom margin) to
  // the footer distance.
  s.EditingHeader = false;
  s.EditedContentHeight = 16;
  g = view::ComputeRulerGeometry(s, true, 96);
  EXPECT_EQ(g.TextArea, (TRect{5, 1002, 19, 1018}));
  EXPECT_EQ(g.ZeroPoint, 1002);
  s.EditedContentHeight = 80;
  EXPECT_EQ(view::ComputeRulerGeometry(s, true, 96).TextArea, (TRect{5, 970, 19, 1018}));
}

}  // namespace
