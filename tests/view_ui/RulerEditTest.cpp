// Editing with the rulers of a real document window, driven by QTest: tab stops added by a
// click, the warning at the most stops, indents, margins, tab stops and column edges dragged
// with the guide line on the window and the value hint, each applied as one undo step, the
// double clicks and their dialogs' commands, the tab selector, and the hover preview.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>

#include <vector>

#include "document/Paragraph.h"
#include "document/Section.h"
#include "foundation/TabTables.h"
#include "foundation/Units.h"
#include "platform/qt/WindowSurface.h"
#include "resources/CommandIds.h"
#include "tests/view_ui/DocWindowFixture.h"
#include "view/Ruler.h"
#include "view/RulerEdit.h"
#include "view/ui/DocMouseServices.h"
#include "view/ui/Ruler.h"

namespace {

// Sends synthetic mouse events to the rulers of an opened form and compares the ruler's own state
// with the document's formats and UndoIndex. Click positions are mostly offsets from Geometry, at
// 96 pixels to the inch, so one pixel is 15 twips and 48 pixels are 720. Without Alt the tests
// expect rounded positions: a click 97 pixels from zero, which is 1455 twips, gives a stop at
// 1440.
class RulerEditTest : public viewuitest::DocWindowFixture {
 protected:
  static std::string Rtf(const std::string& body) {
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 " + body + "}";
  }
  // The option and the current unit are switched together, since the expected positions and hint
  // texts are those for inches. The destructor sets centimetres in both again, so the unit does
  // not carry over into a later test.
  RulerEditTest() {
    Options()->General.Measurements = muInches;
    SetCurrentMeasurements(muInches);
  }
  ~RulerEditTest() override {
    Options()->General.Measurements = muCentimeters;
    SetCurrentMeasurements(muCentimeters);
  }
  TDocForm& OpenText(const std::string& body) {
    TDocForm& form = Open(Write("ruler.rtf", Rtf(body)));
    QApplication::processEvents();
    return form;
  }
  // Computed from the snapshot as it is at the call. The result does not follow later scrolling or
  // resizing, so it has to be taken again after those.
  static view::TRulerGeometry Geometry(TRuler& ruler) {
    return view::ComputeRulerGeometry(ruler.Snapshot, ruler.Vertical, 96);
  }
  // Null when the paragraph has no stops. The lookup goes through the paragraph's current
  // TabTable, so tests call it again after an edit instead of keeping the pointer.
  static const TTabTable* TabsOf(TDoc& doc, std::int32_t par) {
    return TabManager()->Table(doc.Par(par)->Format.TabTable);
  }
  // A move with the left button held and the keys (QTest's moves carry no keys).
  static void Move(QWidget& w, QPoint p, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    // A move has no button as its cause, only buttons held down, and the held left button marks it
    // as part of a drag. sendEvent delivers at once, so the effect can be checked on the next
    // line.
    QMouseEvent move(QEvent::MouseMove, p, w.mapToGlobal(p), Qt::NoButton, Qt::LeftButton, keys);
    QApplication::sendEvent(&w, &move);
  }
  static void Hover(QWidget& w, QPoint p) {
    QMouseEvent move(QEvent::MouseMove, p, w.mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &move);
  }
  // The extra move halfway gives the drag more than one step, so a test counting undo steps also
  // shows that moves do not add their own. The keys go with the press, both moves and the release.
  static void Drag(TRuler& ruler, QPoint from, QPoint to, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QTest::mousePress(&ruler, Qt::LeftButton, keys, from);
    Move(ruler, (from + to) / 2, keys);
    Move(ruler, to, keys);
    QTest::mouseRelease(&ruler, Qt::LeftButton, keys, to);
    QApplication::processEvents();
  }
};

TEST_F(RulerEditTest, AClickOnTheStripAddsAStopOnceAsOneUndoStep) {
  TDocForm& form = OpenText("some text\\par");
  TDoc& doc = *form.Doc;
  TRuler& ruler = form.Ruler();
  const view::TRulerGeometry g = Geometry(ruler);
  const std::int32_t before = doc.UndoIndex;
  // The new stop takes its kind from this static member, which outlives the test; it is set to
  // tkLeft right after the click.
  TRuler::CurrentTabKind = tkRight;
  QTest::mouseClick(&ruler, Qt::LeftButton, Qt::NoModifier, QPoint(g.ZeroPoint + 97, 10));
  TRuler::CurrentTabKind = tkLeft;
  const TTabTable* tabs = TabsOf(doc, 0);
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->Count(), 1);
  EXPECT_EQ(TabPosition((*tabs)[0]), 1440);
  EXPECT_EQ(TabKind((*tabs)[0]), tkRight);
  EXPECT_EQ(doc.UndoIndex, before + 1);
  // The ruler shows the new stop; a click on it adds nothing.
  EXPECT_TRUE(ruler.Snapshot.Tabs.HasTabAt(1440));
  // 96 pixels are exactly 1440 twips, where the stop now stands, so UndoIndex must stay where it
  // is.
  QTest::mouseClick(&ruler, Qt::LeftButton, Qt::NoModifier, QPoint(g.ZeroPoint + 96, 10));
  EXPECT_EQ(doc.UndoIndex, before + 1);
  // Undoing the only stop leaves the paragraph with no table, not with an empty one.
  doc.Undo(true);
  EXPECT_EQ(TabsOf(doc, 0), nullptr);
}

TEST_F(RulerEditTest, FiftyStopsGiveTheWarningWithFifty) {
  std::string stops;
  // The stops run from 150 to 7500 twips, which puts them ten pixels apart.
  for (int i = 1; i <= 50; ++i) stops += "\\tx" + std::to_string(i * 150);
  TDocForm& form = OpenText("\\pard" + stops + " text\\par");
  TRuler& ruler = form.Ruler();
  // The warning depends on a full table, so the test stops here if the file did not bring in all
  // 50.
  ASSERT_EQ(ruler.Snapshot.Tabs.Count(), 50);
  const std::int32_t before = form.Doc->UndoIndex;
  QTest::mouseClick(&ruler, Qt::LeftButton, Qt::NoModifier, QPoint(Geometry(ruler).ZeroPoint + 500, 10));
  ASSERT_FALSE(presenter.Texts.empty());
  EXPECT_EQ(presenter.Texts.back(), "The Number of Tab Positions in a Tab Table cannot exceed 50.");
  // A refused click must leave no undo step behind.
  EXPECT_EQ(form.Doc->UndoIndex, before);
}

// Checks the drag in three stages: before the press, while the button is held, and after the
// release. The second paragraph is there to show that the edit stays with the first.
TEST_F(RulerEditTest, AnIndentDragShowsItsGuideAndHintAndAppliesOnRelease) {
  TDocForm& form = OpenText("first paragraph\\par second\\par");
  TDoc& doc = *form.Doc;
  TRuler& ruler = form.Ruler();
  const view::TRulerGeometry g = Geometry(ruler);
  // Two pixels below the page band at the zero point lies the left indent box, as the paragraph's
  // indent is 0.
  const QPoint box(g.ZeroPoint, g.PageBand.bottom + 2);
  // A deep copy, taken before the press, to compare with the same window while the guide is drawn
  // on it.
  const QImage clean = form.Surface().Image().copy();
  const std::int32_t before = doc.UndoIndex;
  QTest::mousePress(&ruler, Qt::LeftButton, Qt::NoModifier, box);
  ASSERT_TRUE(ruler.Dragging());
  Move(ruler, box + QPoint(48, 0));
  EXPECT_TRUE(doc.IsMouseTracking());
  // The ruler shows the dragged value; the document is unchanged until the release.
  EXPECT_EQ(ruler.Snapshot.SelectionParFormat.LeftIndent, 720);
  EXPECT_EQ(doc.Par(0)->Format.LeftIndent, 0);
  ASSERT_TRUE(ruler.GuideShown());
  ASSERT_NE(ruler.FeedbackHint(), nullptr);
  EXPECT_TRUE(ruler.FeedbackHint()->isVisible());
  EXPECT_EQ(ruler.FeedbackHint()->text().toStdString(), FormatTwips(720));
  // The guide runs down the window through inverted dots.
  const int x = ruler.Feedback().Pos - form.ViewRect.left;
  EXPECT_EQ(ruler.Feedback().Pos, g.ZeroPoint + 48);
  const QImage during = form.Surface().Image().copy();
  EXPECT_NE(during.pixel(x, 0), clean.pixel(x, 0));
  // Inverts red, green and blue and keeps the pixel opaque: white 0xFFFFFFFF becomes black
  // 0xFF000000. Rows 0 and 2 are changed and row 6 is not, which shows a dotted line rather than a
  // solid one.
  EXPECT_EQ(during.pixel(x, 2), (~clean.pixel(x, 2) & 0xFFFFFF) | 0xFF000000);
  EXPECT_EQ(during.pixel(x, 6), clean.pixel(x, 6));
  QTest::mouseRelease(&ruler, Qt::LeftButton, Qt::NoModifier, box + QPoint(48, 0));
  QApplication::processEvents();
  EXPECT_FALSE(ruler.Dragging());
  EXPECT_FALSE(ruler.GuideShown());
  EXPECT_EQ(ruler.FeedbackHint(), nullptr);
  EXPECT_EQ(doc.Par(0)->Format.LeftIndent, 720);
  EXPECT_EQ(doc.Par(1)->Format.LeftIndent, 0);
  EXPECT_EQ(doc.UndoIndex, before + 1);
  EXPECT_EQ(ruler.Snapshot.SelectionParFormat.LeftIndent, 720);
  doc.Undo(true);
  EXPECT_EQ(doc.Par(0)->Format.LeftIndent, 0);
}

// The service is replaced by a local one that notes the menu names asked for and hands out its own
// menu. It is declared before its scope, so it outlives the time it is installed.
TEST_F(RulerEditTest, ARightPressCancelsADragWithoutChangeAndOpensTheRulerMenu) {
  struct TMenus : IDocMouseServices {
    QMenu* PopupMenu(const AnsiString& name) override {
      Asked.push_back(name);
      return &Menu;
    }
    QMenu Menu;
    std::vector<AnsiString> Asked;
  } menus;
  menus.Menu.addAction(QStringLiteral("Ruler item"));
  platform::TScopedService<IDocMouseServices> scope(DocMouseServicesSlot, menus);
  TDocForm& form = OpenText("text\\par");
  TRuler& ruler = form.Ruler();
  const view::TRulerGeometry g = Geometry(ruler);
  const QPoint box(g.ZeroPoint, g.PageBand.bottom + 2);
  const std::int32_t before = form.Doc->UndoIndex;
  QTest::mousePress(&ruler, Qt::LeftButton, Qt::NoModifier, box);
  Move(ruler, box + QPoint(48, 0));
  QTest::mousePress(&ruler, Qt::RightButton, Qt::NoModifier, box + QPoint(48, 0));
  EXPECT_FALSE(ruler.Dragging());
  // The snapshot showed the dragged indent, so cancelling has to bring back the paragraph's own
  // value as well as end the drag.
  EXPECT_EQ(ruler.Snapshot.SelectionParFormat.LeftIndent, 0);
  // The left button is still down after the cancel. Its release must not apply the abandoned
  // value.
  QTest::mouseRelease(&ruler, Qt::LeftButton, Qt::NoModifier, box + QPoint(48, 0));
  EXPECT_EQ(form.Doc->UndoIndex, before);
  EXPECT_EQ(form.Doc->Par(0)->Format.LeftIndent, 0);
  EXPECT_EQ(menus.Asked, (std::vector<AnsiString>{"RULER"}));
  // This line is reached with the menu open, so the right press has to return without waiting for
  // the menu to close.
  EXPECT_TRUE(menus.Menu.isVisible());
  menus.Menu.close();
  QTest::mousePress(&form.VerRuler(), Qt::RightButton, Qt::NoModifier, QPoint(10, 300));
  EXPECT_EQ(menus.Asked.back(), "VERRULER");
  menus.Menu.close();
}

TEST_F(RulerEditTest, ADragBeyondTheRulersEndScrollsAndTheValueFollowsTheView) {
  TDocForm& form = OpenText("first paragraph\\par");
  // Narrower than the page: the view can scroll to the right.
  qobject_cast<QMdiSubWindow*>(form.parentWidget())->resize(400, 500);
  // The layout is renewed for the narrower window before the geometry is read; otherwise the box
  // position would belong to the old width.
  form.RefreshLayout();
  QApplication::processEvents();
  TDoc& doc = *form.Doc;
  TRuler& ruler = form.Ruler();
  const view::TRulerGeometry g = Geometry(ruler);
  const QPoint box(g.ZeroPoint, g.PageBand.bottom + 2);
  const std::int32_t scrolled = doc.ScrollOrigin.X;
  QTest::mousePress(&ruler, Qt::LeftButton, Qt::NoModifier, box);
  ASSERT_TRUE(ruler.Dragging());
  // Twenty pixels past the right end of the ruler. A single move goes there, and the later changes
  // have to come without another mouse event.
  const QPoint beyond(ruler.width() + 20, box.y());
  Move(ruler, beyond);
  const std::int32_t atPointer = ruler.Drag.DragFormat.LeftIndent;
  EXPECT_GT(atPointer, 0);
  // With the pointer held still the view scrolls on, and the indent goes on with it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ruler.Drag.DragFormat.LeftIndent > atPointer + 720; },
                              testsupport::EventWaitCapMs));
  EXPECT_GT(doc.ScrollOrigin.X, scrolled);
  EXPECT_TRUE(ruler.GuideShown());
  EXPECT_EQ(ruler.FeedbackHint()->text().toStdString(), FormatTwips(ruler.Drag.DragFormat.LeftIndent));
  const std::int32_t dragged = ruler.Drag.DragFormat.LeftIndent;
  QTest::mouseRelease(&ruler, Qt::LeftButton, Qt::NoModifier, beyond);
  QApplication::processEvents();
  EXPECT_FALSE(ruler.Dragging());
  EXPECT_FALSE(form.State & dwsAutoScrolling);
  // At least the value read before the release, not exactly that value, as the view may still have
  // been scrolling.
  EXPECT_GE(doc.Par(0)->Format.LeftIndent, dragged);
}

TEST_F(RulerEditTest, TheVerticalRulerScrollsOnlyUntilItsPageEndsInsideIt) {
  TDocForm& form = OpenText("one\\page two\\page three\\page four\\par");
  TDoc& doc = *form.Doc;
  TRuler& ver = form.VerRuler();
  const view::TRulerGeometry v = Geometry(ver);
  // The page has to reach below the ruler at the start, or there would be nothing to scroll for.
  ASSERT_GT(v.TrailingMarginArea.bottom, ver.height());
  // The top margin dragged below the ruler's end and held there.
  QTest::mousePress(&ver, Qt::LeftButton, Qt::NoModifier, QPoint(10, v.TextArea.top - 1));
  ASSERT_TRUE(ver.Dragging());
  Move(ver, QPoint(10, ver.height() + 30));
  const std::int32_t atPointer = ver.Drag.MarginValue;
  ASSERT_TRUE(form.State & dwsAutoScrolling);
  // The button stays down and the pointer stays outside, so the scrolling has to end by itself.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !(form.State & dwsAutoScrolling); }, testsupport::EventWaitCapMs));
  // It stopped once the page's bottom came 20 pixels inside the ruler, short of the document's end.
  EXPECT_LE(Geometry(ver).TrailingMarginArea.bottom, ver.height() - 20);
  // A position far beyond the document is clamped to the last one allowed. ScrollOrigin.Y has to
  // lie strictly between 0 and that, which shows that the page and not the document's end stopped
  // the scrolling.
  TPoint end{0, 1 << 30};
  doc.ClampScrollPosition(end);
  EXPECT_GT(doc.ScrollOrigin.Y, 0);
  EXPECT_LT(doc.ScrollOrigin.Y, end.y);
  EXPECT_GT(ver.Drag.MarginValue, atPointer);
  const std::int32_t dragged = ver.Drag.MarginValue;
  QTest::mouseRelease(&ver, Qt::LeftButton, Qt::NoModifier, QPoint(10, ver.height() + 30));
  QApplication::processEvents();
  // An exact match is expected here, unlike in the horizontal test, because the scrolling had
  // stopped before the value was read.
  EXPECT_EQ(doc.Sections.front()->PageSetup.MarginTop, dragged);
}

TEST_F(RulerEditTest, MarginDragsOnBothRulersChangeThePageSetupOnce) {
  TDocForm& form = OpenText("text\\par");
  TDoc& doc = *form.Doc;
  // The top margin one inch down, a half inch more.
  TRuler& ver = form.VerRuler();
  const view::TRulerGeometry v = Geometry(ver);
  const std::int32_t before = doc.UndoIndex;
  // One pixel above the text area is the edge of the top margin. 48 pixels down are 720 twips, so
  // 1440 becomes 2160.
  Drag(ver, QPoint(10, v.TextArea.top - 1), QPoint(10, v.TextArea.top - 1 + 48));
  EXPECT_EQ(doc.Sections.front()->PageSetup.MarginTop, 1440 + 720);
  EXPECT_EQ(doc.UndoIndex, before + 1);
  // The left margin with Alt follows twips: 7 pixels are 105 twips.
  TRuler& ruler = form.Ruler();
  const view::TRulerGeometry g = Geometry(ruler);
  // From one pixel left of the text area to six pixels right of its edge is 7 pixels. Without Alt
  // the result would be rounded and 105 twips would not come out.
  Drag(ruler, QPoint(g.TextArea.left - 1, 10), QPoint(g.TextArea.left + 6, 10), Qt::AltModifier);
  EXPECT_EQ(doc.Sections.front()->PageSetup.MarginLeft, 1800 + 105);
  EXPECT_EQ(doc.UndoIndex, before + 2);
  // Two drags made two steps, so two undos restore both margins.
  doc.Undo(true);
  doc.Undo(true);
  EXPECT_EQ(doc.Sections.front()->PageSetup.MarginLeft, 1800);
  EXPECT_EQ(doc.Sections.front()->PageSetup.MarginTop, 1440);
}

TEST_F(RulerEditTest, ATabDraggedOffTheRulerIsRemovedAndOneMovedStays) {
  TDocForm& form = OpenText("\\pard\\tx1440\\tx2880 a\\tab b\\par");
  TDoc& doc = *form.Doc;
  TRuler& ruler = form.Ruler();
  const view::TRulerGeometry g = Geometry(ruler);
  const int bottom = g.PageBand.bottom;
  // The stops at 1440 and 2880 twips stand 96 and 192 pixels from zero, and the press lands one
  // pixel further. 48 pixels to the right take the first to 2160, still before the second, so it
  // keeps index 0.
  Drag(ruler, QPoint(g.ZeroPoint + 97, bottom - 2), QPoint(g.ZeroPoint + 97 + 48, bottom - 2));
  ASSERT_NE(TabsOf(doc, 0), nullptr);
  EXPECT_EQ(TabPosition((*TabsOf(doc, 0))[0]), 2160);
  // Released 60 pixels below the band, the second stop is dropped while the moved one stays.
  Drag(ruler, QPoint(g.ZeroPoint + 193, bottom - 2), QPoint(g.ZeroPoint + 193, bottom + 60));
  ASSERT_EQ(TabsOf(doc, 0)->Count(), 1);
  EXPECT_EQ(TabPosition((*TabsOf(doc, 0))[0]), 2160);
  // The last one off: no table at all.
  Drag(ruler, QPoint(g.ZeroPoint + 145, bottom - 2), QPoint(g.ZeroPoint + 145, bottom + 60));
  EXPECT_EQ(TabsOf(doc, 0), nullptr);
}

TEST_F(RulerEditTest, AColumnGapDragAppliesTheColumnsToTheSection) {
  TDocForm& form = OpenText("\\cols2\\colsx720 text\\par");
  TDoc& doc = *form.Doc;
  TRuler& ruler = form.Ruler();
  ASSERT_EQ(ruler.Snapshot.SectionFormat.ColumnCount, 2);
  const view::TRulerGeometry g = Geometry(ruler);
  TColumnExtent first;
  GetColumnExtent(ruler.Snapshot.SectionFormat, ruler.Snapshot.PageSetup, 0, first);
  // The column's extent is in twips from the left of the text area, so its right end is converted
  // to pixels and added to that edge.
  const int edge = g.TextArea.left + view::RulerTwipsToPixels(ruler.Snapshot, first.X + first.Width);
  const view::TRulerHit hit = ruler.HitTest(TPoint{edge - 1, 10});
  // Makes sure the press will take hold of the column's edge; a drag from elsewhere could change
  // something else.
  ASSERT_EQ(hit.Kind, view::rkColumnRightEdge);
  const std::int32_t before = doc.UndoIndex;
  // 24 pixels to the left narrow the first column, so the gap must grow beyond its 720 twips. The
  // column count has to stay 2.
  Drag(ruler, QPoint(edge - 1, 10), QPoint(edge - 1 - 24, 10));
  EXPECT_GT(doc.Sections.front()->Format.ColumnSpacing, 720);
  EXPECT_EQ(doc.Sections.front()->Format.ColumnCount, 2);
  EXPECT_EQ(doc.UndoIndex, before + 1);
}

TEST_F(RulerEditTest, DoubleClicksOpenTheirDialogsAndTheSelectorSwitchesTwice) {
  TDocForm& form = OpenText("\\pard\\tx1440 a\\tab b\\par");
  TRuler& ruler = form.Ruler();
  std::vector<int> run;
  std::vector<std::int32_t> stops;
  // The hooks only record, so no dialog opens and the document does not change. That is why one
  // geometry serves for all the double clicks.
  formHost.Run = [&](TDocForm&, int command) { run.push_back(command); };
  formHost.RunParam = [&](TDocForm&, int command, const void* param) {
    run.push_back(command);
    // The value is copied during the call, so nothing depends on how long the parameter's storage
    // lasts.
    stops.push_back(*static_cast<const std::int32_t*>(param));
  };
  const view::TRulerGeometry g = Geometry(ruler);
  const int bottom = g.PageBand.bottom;
  TRuler::CurrentTabKind = 0;
  // The whole gesture: press, release, double click, release.
  QTest::mouseClick(&ruler, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  // Sent by hand so that the sequence is exactly one click and one double click. Both presses must
  // switch the selector, which takes the kind from 0 to 2.
  QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(5, 5), ruler.mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&ruler, &second);
  QTest::mouseRelease(&ruler, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(TRuler::CurrentTabKind, 2);
  TRuler::CurrentTabKind = 0;
  auto doubleClick = [&](QPoint p) {
    QTest::mouseDClick(&ruler, Qt::LeftButton, Qt::NoModifier, p);
    QApplication::processEvents();
  };
  doubleClick(QPoint(g.ZeroPoint + 97, bottom - 2));  // the stop
  doubleClick(QPoint(g.ZeroPoint, bottom + 2));       // the left indent box
  doubleClick(QPoint(g.LeadingMarginArea.right - 5, 10));
  doubleClick(QPoint(g.ZeroPoint + 300, 2));          // above the strip: the Tabs dialog
  EXPECT_EQ(run, (std::vector<int>{cmShowTabs, cmParagraph, cmPageSettings, cmShowTabs}));
  // Only the two tab commands carry a parameter: index 0 for the stop that was hit, and NotSet for
  // the place without one.
  EXPECT_EQ(stops, (std::vector<std::int32_t>{0, NotSet}));
}

TEST_F(RulerEditTest, HoveringTheStripPreviewsTheNewStopWithItsHint) {
  TDocForm& form = OpenText("text\\par");
  TRuler& ruler = form.Ruler();
  const view::TRulerGeometry g = Geometry(ruler);
  // 49 pixels are 735 twips; the preview is expected at 720, so the hover position is rounded like
  // a click's.
  const QPoint at(g.ZeroPoint + 49, 10);
  std::cerr << "geom " << g.LeadingMarginArea.left << " " << g.LeadingMarginArea.right << " " << g.ZeroPoint << " kind " << int(ruler.HitTest(TPoint{g.LeadingMarginArea.right - 5, 10}).Kind) << " " << int(ruler.HitTest(TPoint{at.x(), at.y()}).Kind) << "\n";
  // The enter event comes before the move, in the order a real pointer would produce them.
  QEnterEvent enter(at, at, ruler.mapToGlobal(at));
  QApplication::sendEvent(&ruler, &enter);
  Hover(ruler, at);
  EXPECT_EQ(ruler.NewTabPos(), 720);
  EXPECT_EQ(ruler.HintTextAt(TPoint{at.x(), at.y()}).toStdString(),
            "Add new tab position: " + FormatTwips(ruler.NewTabPos()));
  // The preview is painted in its colour on the strip's bottom.
  const QColor red(255, 0, 0);
  // The column is worked out from the rounded position, 48 pixels from zero, and not from the
  // pointer at 49.
  const int x = g.ZeroPoint + view::RulerTwipsToPixels(ruler.Snapshot, ruler.NewTabPos());
  EXPECT_EQ(ruler.Image().pixelColor(x, g.PageBand.bottom - 1), red);
  // Over the margin it goes.
  Hover(ruler, QPoint(g.LeadingMarginArea.right - 5, 10));
  // NotSet means that there is no preview, and the hint turns to the margin with its 1800 twips.
  EXPECT_EQ(ruler.NewTabPos(), NotSet);
  EXPECT_EQ(ruler.HintTextAt(TPoint{g.LeadingMarginArea.right - 5, 10}).toStdString(),
            "Page left margin (" + FormatTwips(1800) + ")");
}

}  // namespace
