// The document window's mouse with real widgets: presses, drags and double clicks sent through
// QTest select in the document, and the wheel zooms and scrolls.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <memory>

#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QTest>
#include <QWheelEvent>

#include "docmanager/DocDisp.h"
#include "document/ClickAndTypePlacement.h"
#include "document/Dispatcher.h"
#include "document/Editing.h"
#include "document/OperationBodies.h"
#include "document/Pictures.h"
#include "foundation/PNG.h"
#include "document/Fields.h"
#include "document/Lists.h"
#include "document/Paragraph.h"
#include "foundation/ProcessRoot.h"
#include "platform/qt/QtFonts.h"
#include "resources/CommandIds.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestSupport.h"
#include "view/CaretGeometry.h"
#include "view/HitTest.h"
#include "view/Line.h"
#include "view/Page.h"
#include "view/PageServices.h"
#include "view/Pagination.h"
#include "view/PointerInput.h"
#include "view/ui/DocForm.h"
#include "view/ui/DocMouseServices.h"
#include "view/ui/DocWindows.h"
#include "tests/view_ui/DocWindowFixture.h"
#include "platform/Pointer.h"

namespace {

// The main window's side of the mouse: a pointer tool, popup menus of one item named like
// their resource, and the link and zoom commands recorded.
struct FakeMouseServices : IDocMouseServices {
  std::uint8_t Mode = 0;
  std::map<std::string, std::unique_ptr<QMenu>> Menus;
  std::vector<std::string> Urls;
  struct Zoom {
    bool In;
    TZoomAnchor Anchor;
    std::int32_t Step;
  };
  std::vector<Zoom> Zooms;
  std::vector<std::string> Status;
  std::uint8_t MouseMode() override { return Mode; }
  QMenu* PopupMenu(const AnsiString& name) override {
    std::unique_ptr<QMenu>& m = Menus[name];
    if (!m) {
      m = std::make_unique<QMenu>();
      m->addAction(QString::fromStdString(name));
    }
    return m.get();
  }
  void FollowUrl(TDoc&, const AnsiString& url) override { Urls.push_back(url); }
  void ZoomStep(TDoc&, bool in, const TZoomAnchor& anchor, std::int32_t step) override {
    Zooms.push_back({in, anchor, step});
  }
  void ShowStatusText(const AnsiString& text) override { Status.push_back(text); }
  int PaletteFormats = 0;
  void AddPaletteFormat(TDoc&, const TCharFormat&) override { ++PaletteFormats; }
  std::vector<std::pair<std::int32_t, std::string>> Symbols;
  void InsertSymbolDialog(TDoc&, std::int32_t code, const AnsiString& font) override { Symbols.emplace_back(code, font); }
};

class DocFormMouseTest : public viewuitest::DocWindowFixture {
 protected:
  FakeMouseServices mouse;
  platform::TScopedService<IDocMouseServices> mouseScope{DocMouseServicesSlot, mouse};

  // The texts of the context menu now open ("-" a separator), and the menu closed.
  static std::vector<std::string> OpenMenuTexts() {
    std::vector<std::string> texts;
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return texts;
    for (QAction* a : menu->actions()) texts.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    menu->close();
    return texts;
  }
  TDocForm& OpenLoFormatting() {
    return Open(testsupport::PrivateCopy(std::string(QV_TEST_DATA_DIR) + "/rtf/lo-formatting.rtf"));
  }

  // The client point in the middle of the caret's height at a position, a pixel right of
  // the boundary. The caret, anchor and selection are left as they were.
  static QPoint PointAt(TDocForm& form, std::int32_t par, std::int32_t offset) {
    TDoc& doc = *form.Doc;
    const TDocPosition caret = doc.Caret;
    const TDocPosition anchor = doc.Anchor;
    const TCompoundFragment selection = doc.Selection;
    TDocPosition p{par, offset, 0, 0};
    view::LocatePosition(doc, p, false);
    doc.PlaceCaret(p, 4);
    form.RecreateCaret();
    const QPoint at(doc.CaretX - doc.ScrollOrigin.X + form.ViewRect.left + 1,
                    doc.CaretY - doc.ScrollOrigin.Y + form.ViewRect.top + std::max(1, form.CaretShape.Height / 2));
    doc.Selection.Assign(selection);
    doc.Caret = caret;
    doc.Anchor = anchor;
    return at;
  }
  // The first word of the text, and the client point inside it after its first character.
  static QPoint InFirstWord(TDocForm& form, TDocSpan& word) {
    form.Doc->GetWordAt(TDocPosition{0, 1, 0, 0}, word);
    return PointAt(form, 0, word.Start.Offset + 1);
  }
  // The n-th line (from 0) of the main story.
  static const ::TLine* NthLine(TDoc& doc, int n) {
    for (std::int32_t par = 0; par < doc.ParCount(); ++par)
      for (std::int32_t i = 0; i < doc.Par(par)->LineCount(); ++i)
        if (n-- == 0) return doc.Par(par)->Line(i);
    return nullptr;
  }
  static void ExpectSelection(TDoc& doc, TDocPosition start, TDocPosition end, const char* what) {
    ASSERT_EQ(doc.Selection.Count(), 1) << what;
    const TDocRange& r = doc.Selection.First();
    EXPECT_EQ(r.Start.Par, start.Par) << what;
    EXPECT_EQ(r.Start.Offset, start.Offset) << what;
    EXPECT_EQ(r.End.Par, end.Par) << what;
    EXPECT_EQ(r.End.Offset, end.Offset) << what;
  }
  // The client point of a document point.
  static QPoint ClientOf(TDocForm& form, TPoint docPoint) {
    return QPoint(docPoint.x - form.Doc->ScrollOrigin.X + form.ViewRect.left,
                  docPoint.y - form.Doc->ScrollOrigin.Y + form.ViewRect.top);
  }
  // The first client point on the row of y, from the left, whose hit record passes.
  template <typename Pred>
  static std::optional<QPoint> FindOnRow(TDocForm& form, int y, Pred pred) {
    for (int x = 0; x < form.ViewRect.right; ++x) {
      view::TDocHitInfo hit;
      form.HitTestAt(TPoint{x, y}, hit);
      if (pred(hit)) return QPoint(x, y);
    }
    return std::nullopt;
  }
  // Records the parameters an operation body is handed, for the life of the test.
  template <typename Params>
  struct BodyProbe {
    TOperationCode Code;
    std::vector<Params> Seen;
    explicit BodyProbe(TOperationCode code) : Code(code) {
      RegisterOperationBody(code, [this](TDoc&, const TOpParams* p, TOperationBodyResult&) {
        Seen.push_back(*static_cast<const Params*>(p));
      });
    }
    ~BodyProbe() { RegisterOperationBody(Code, nullptr); }
  };
  static void SendWheel(TDocForm& form, int delta, Qt::KeyboardModifiers mods) {
    const QPointF at(form.ViewRect.left + 50, form.ViewRect.top + 50);
    QWheelEvent e(at, form.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&form, &e);
  }
};

TEST_F(DocFormMouseTest, DragFromTheFirstWordToTheThirdLineSelectsThatRange) {
  TDocForm& form = OpenLoFormatting();
  TDoc& doc = *form.Doc;
  Options()->Edit.SelWholeWords = false;
  const ::TLine* third = NthLine(doc, 2);
  ASSERT_NE(third, nullptr);
  ASSERT_GT(third->CharCount, 2);
  const std::int32_t endPar = third->Par->Index();
  const std::int32_t endOffset = third->FirstChar + third->CharCount / 2;
  const QPoint from = PointAt(form, 0, 1);
  const QPoint to = PointAt(form, endPar, endOffset);
  ASSERT_GT(to.y(), from.y());

  QTest::mousePress(&form, Qt::LeftButton, Qt::NoModifier, from);
  EXPECT_FALSE(doc.HasSelection());
  EXPECT_EQ(doc.Caret.Par, 0);
  EXPECT_EQ(doc.Caret.Offset, 1);
  EXPECT_TRUE(form.State & dwsMouseSelecting);
  // A move by one pixel on each axis stays at the press boundary: still no selection.
  QTest::mouseMove(&form, from + QPoint(0, 1));
  EXPECT_FALSE(doc.HasSelection());
  QTest::mouseMove(&form, (from + to) / 2);
  QTest::mouseMove(&form, to);
  QTest::mouseRelease(&form, Qt::LeftButton, Qt::NoModifier, to);
  ExpectSelection(doc, {0, 1, 0, 0}, {endPar, endOffset, 0, 0}, "drag");
  EXPECT_EQ(doc.Caret.Par, endPar);
  EXPECT_EQ(doc.Caret.Offset, endOffset);
  EXPECT_FALSE(form.State & dwsMouseSelecting);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

  // With whole-word selecting the same drag takes the first word whole. (A click inside the
  // selection clears it first.)
  QTest::mouseClick(&form, Qt::LeftButton, Qt::NoModifier, from);
  ASSERT_FALSE(doc.HasSelection());
  Options()->Edit.SelWholeWords = true;
  QTest::mousePress(&form, Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(&form, to);
  QTest::mouseRelease(&form, Qt::LeftButton, Qt::NoModifier, to);
  ASSERT_EQ(doc.Selection.Count(), 1);
  EXPECT_EQ(doc.Selection.First().Start.Offset, 0);
  EXPECT_EQ(doc.Selection.First().End.Par, endPar);
  EXPECT_GE(doc.Selection.First().End.Offset, endOffset);
  Options()->Edit.SelWholeWords = false;
  QTest::mouseClick(&form, Qt::LeftButton, Qt::NoModifier, from);
  QTest::mousePress(&form, Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(&form, to);
  QTest::mouseRelease(&form, Qt::LeftButton, Qt::NoModifier, to);

  ExpectSelection(doc, {0, 1, 0, 0}, {endPar, endOffset, 0, 0}, "drag again");
  // Shift+click extends from the anchor.
  const QPoint shorter = PointAt(form, 0, 3);
  QTest::mouseClick(&form, Qt::LeftButton, Qt::ShiftModifier, shorter);
  ExpectSelection(doc, {0, 1, 0, 0}, {0, 3, 0, 0}, "shift click");

  // A press inside the selection that does not move clears it on release, the caret at the
  // press.
  QTest::mouseClick(&form, Qt::LeftButton, Qt::NoModifier, PointAt(form, 0, 2));
  EXPECT_FALSE(doc.HasSelection());
  EXPECT_EQ(doc.Caret.Offset, 2);
}

TEST_F(DocFormMouseTest, DoubleClickSelectsAWordAndCtrlClickASentence) {
  TDocForm& form = OpenLoFormatting();
  TDoc& doc = *form.Doc;
  std::uint32_t now = 5000;
  form.Clock = [&] { return now; };
  TDocSpan word;
  const QPoint inWord = InFirstWord(form, word);
  ASSERT_GT(word.Length, 1);
  // What the desktop sends: press, release, double click, release.
  QTest::mouseClick(&form, Qt::LeftButton, Qt::NoModifier, inWord);
  QTest::mouseDClick(&form, Qt::LeftButton, Qt::NoModifier, inWord);
  QTest::mouseRelease(&form, Qt::LeftButton, Qt::NoModifier, inWord);
  ASSERT_TRUE(doc.HasSelection());
  const TDocRange& r = doc.Selection.First();
  EXPECT_EQ(r.Start.Offset, word.Start.Offset);
  EXPECT_LE(r.End.Offset - r.Start.Offset, word.Length);
  EXPECT_GE(r.End.Offset - r.Start.Offset, word.Length - 1);  // the word, with or without its space
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

  // A third click soon after, inside the word, takes the paragraph.
  now += 100;
  QTest::mouseClick(&form, Qt::LeftButton, Qt::NoModifier, inWord);
  ExpectSelection(doc, {0, 0, 0, 0}, {0, doc.Par(0)->CharCount(), 0, 0}, "triple click");
  // Later, a click inside the selection only clears it.
  now += 100000;
  QTest::mouseClick(&form, Qt::LeftButton, Qt::NoModifier, inWord);
  ASSERT_FALSE(doc.HasSelection());

  // Ctrl+click with nothing selected takes the sentence.
  TDocRange sentence;
  doc.GetSentenceAt(TDocPosition{0, 1, 0, 0}, sentence);
  QTest::mouseClick(&form, Qt::LeftButton, Qt::ControlModifier, PointAt(form, 0, 1));
  ExpectSelection(doc, sentence.Start, sentence.End, "ctrl click");
}

// What the mouse selects shows as soon as the event is handled: a double click highlights the
// word, every step of a drag its range, a click takes the old highlight away; each scroll
// leaves the picture a full repaint gives.
TEST_F(DocFormMouseTest, SelectionChangesAndScrollsShowAtOnce) {
  testsupport::TQtCanvasBackendScope qtCanvases;
  TDocForm& form = OpenLoFormatting();
  TDoc& doc = *form.Doc;
  platform::TWindowSurface& surface = form.Surface();
  Options()->Edit.SelWholeWords = false;
  std::uint32_t now = 5000;
  form.Clock = [&] { return now; };
  TDocSpan word;
  const QPoint inWord = InFirstWord(form, word);
  ASSERT_GT(word.Length, 1);
  const QPoint wordStart = PointAt(form, 0, word.Start.Offset);
  const QPoint wordEnd = PointAt(form, 0, word.Start.Offset + word.Length - 1);
  // The band of the word on the surface, a pixel inside its ends.
  const QPoint origin = surface.mapFrom(&form, QPoint(0, 0));
  const QRect band = QRect(wordStart + origin + QPoint(1, -2), wordEnd + origin + QPoint(-1, 2)).normalized();
  ASSERT_FALSE(band.isEmpty());
  auto bandOf = [&] { return surface.Image().copy(band); };
  // The word's band without a selection and with the caret on another line.
  const ::TLine* third = NthLine(doc, 2);
  ASSERT_NE(third, nullptr);
  const QPoint elsewhere = PointAt(form, third->Par->Index(), third->FirstChar + 1);
  QTest::mouseClick(&form, Qt::LeftButton, Qt::NoModifier, elsewhere);
  ASSERT_TRUE(testsupport::ShowsFreshPicture(surface));
  const QImage plain = bandOf();
  now += 100000;

  QTest::mouseClick(&form, Qt::LeftButton, Qt::NoModifier, inWord);
  QTest::mouseDClick(&form, Qt::LeftButton, Qt::NoModifier, inWord);
  ASSERT_TRUE(doc.HasSelection());
  EXPECT_TRUE(testsupport::ShowsFreshPicture(surface)) << "double click";
  EXPECT_NE(bandOf(), plain) << "the selected word is highlighted";
  QTest::mouseRelease(&form, Qt::LeftButton, Qt::NoModifier, inWord);
  EXPECT_TRUE(testsupport::ShowsFreshPicture(surface)) << "release";

  // A click elsewhere later: the highlight goes.
  now += 100000;
  QTest::mouseClick(&form, Qt::LeftButton, Qt::NoModifier, elsewhere);
  ASSERT_FALSE(doc.HasSelection());
  EXPECT_TRUE(testsupport::ShowsFreshPicture(surface)) << "click";
  EXPECT_EQ(bandOf(), plain) << "the old highlight is gone";

  // Each step of a drag, and the click that ends the selection.
  now += 100000;
  QTest::mousePress(&form, Qt::LeftButton, Qt::NoModifier, wordStart);
  for (const QPoint to : {inWord, wordEnd, elsewhere, inWord}) {
    QTest::mouseMove(&form, to);
    EXPECT_TRUE(testsupport::ShowsFreshPicture(surface)) << "drag to " << to.x() << ", " << to.y();
  }
  QTest::mouseRelease(&form, Qt::LeftButton, Qt::NoModifier, inWord);
  ASSERT_TRUE(doc.HasSelection());
  EXPECT_NE(bandOf(), plain);
  now += 100000;
  QTest::mouseClick(&form, Qt::LeftButton, Qt::NoModifier, elsewhere);
  EXPECT_TRUE(testsupport::ShowsFreshPicture(surface)) << "click after the drag";

  // Scrolling by small steps down and back, with a selection shown.
  QTest::mouseClick(&form, Qt::LeftButton, Qt::NoModifier, inWord);
  QTest::mouseDClick(&form, Qt::LeftButton, Qt::NoModifier, inWord);
  QTest::mouseRelease(&form, Qt::LeftButton, Qt::NoModifier, inWord);
  form.parentWidget()->resize(700, 260);
  QApplication::processEvents();
  ASSERT_TRUE(testsupport::ShowsFreshPicture(surface));
  for (const int zoom : {100, 230}) {
    doc.SetZoom(zoom);
    ASSERT_TRUE(testsupport::ShowsFreshPicture(surface)) << "zoom " << zoom;
    ASSERT_GT(doc.DocExtent.bottom - form.ViewHeight, 60);
    for (const TPoint to : {TPoint{0, 7}, TPoint{0, 19}, TPoint{0, 20}, TPoint{0, 53}, TPoint{0, 41}, TPoint{13, 41},
                            TPoint{0, 41}, TPoint{0, 3}, TPoint{0, 0}}) {
      doc.ScrollTo(to);
      EXPECT_TRUE(testsupport::ShowsFreshPicture(surface)) << "scrolled to " << to.x << ", " << to.y << " at " << zoom << " %";
    }
  }
  SendWheel(form, -120, Qt::NoModifier);
  EXPECT_GT(doc.ScrollOrigin.Y, 0);
  EXPECT_TRUE(testsupport::ShowsFreshPicture(surface)) << "wheel";
}

TEST_F(DocFormMouseTest, CtrlWheelZoomsOneStepAMessageAndThePlainWheelScrolls) {
  TDocForm& form = OpenLoFormatting();
  TDoc& doc = *form.Doc;
  // The zoom goes through the zoom commands; here they change the zoom by their step.
  std::vector<int> ran;
  formHost.Run = [&](TDocForm& f, int command) {
    ran.push_back(command);
    f.Doc->SetZoom(f.Doc->Zoom + (command == cmZoomIn ? 10 : -10));
  };
  ASSERT_EQ(doc.Zoom, 100);
  const std::int32_t width = view::Pages(doc).front()->Rect.Width();
  SendWheel(form, 120, Qt::ControlModifier);
  EXPECT_EQ(doc.Zoom, 110);
  EXPECT_NEAR(view::Pages(doc).front()->Rect.Width(), width * 110 / 100, width / 100 + 1);
  // Three notches at once are still one step; towards the user zooms out.
  SendWheel(form, 360, Qt::ControlModifier);
  SendWheel(form, -40, Qt::ControlModifier);
  formHost.Run = nullptr;
  EXPECT_EQ(ran, (std::vector<int>{cmZoomIn, cmZoomIn, cmZoomOut}));
  EXPECT_EQ(doc.Zoom, 110);

  // Without Ctrl a notch scrolls the desktop's lines; a high-resolution 40 is a whole step.
  form.parentWidget()->resize(700, 220);
  QApplication::processEvents();
  ASSERT_EQ(doc.ScrollOrigin.Y, 0);
  const int lines = QApplication::wheelScrollLines();
  const int expected = std::min(lines * view::kWheelSmallChange, form.ViewHeight);
  SendWheel(form, -120, Qt::NoModifier);
  EXPECT_EQ(doc.ScrollOrigin.Y, expected);
  SendWheel(form, 40, Qt::NoModifier);
  EXPECT_EQ(doc.ScrollOrigin.Y, 0);
  // Alt with the wheel does nothing.
  SendWheel(form, -120, Qt::AltModifier);
  EXPECT_EQ(doc.ScrollOrigin.Y, 0);
}

std::string ManyPars(int count) {
  std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 ";
  for (int i = 0; i < count; ++i) rtf += "paragraph number " + std::to_string(i) + "\\par ";
  return rtf + "}";
}

TEST_F(DocFormMouseTest, SelectionBarColumnsAndPointerShapes) {
  TDocForm& form = Open(testsupport::PrivateCopy(std::string(QV_TEST_DATA_DIR) + "/rtf/lo-formatting.rtf"));
  TDoc& doc = *form.Doc;
  Options()->Edit.SelWholeWords = false;
  const ::TLine* second = NthLine(doc, 1);
  ASSERT_NE(second, nullptr);
  const std::int32_t par = second->Par->Index();
  const QPoint lineStart = PointAt(form, par, second->FirstChar);
  const QPoint bar = lineStart - QPoint(12, 0);

  struct ShapeCase {
    const char* name;
    QPoint at;
    int shape;
  };
  const ShapeCase shapes[] = {
      {"text", PointAt(form, par, second->FirstChar + 1), platform::crNormCar},
      {"selection bar", bar, platform::crSelLine},
      // The gap offers hiding the white space (a double click there).
      {"over the gap above the first page",
       QPoint(lineStart.x() + 40, view::Pages(doc).front()->Rect.top - doc.ScrollOrigin.Y + form.ViewRect.top - 2),
       platform::crHideWhiteSpace},
  };
  for (const ShapeCase& c : shapes) {
    view::TDocHitInfo hit;
    form.HitTestAt(TPoint{c.at.x(), c.at.y()}, hit);
    EXPECT_EQ(form.PointerShapeFor(hit), c.shape) << c.name;
  }

  // A click in the selection bar takes the line.
  QTest::mouseClick(&form, Qt::LeftButton, Qt::NoModifier, bar);
  ExpectSelection(doc, {par, second->FirstChar, 0, 0}, {par, second->FirstChar + second->CharCount, 0, 0},
                  "selection bar");

  // Alt and a drag down and to the right make a block selection.
  const ::TLine* fourth = NthLine(doc, 3);
  ASSERT_NE(fourth, nullptr);
  ASSERT_GT(fourth->CharCount, 4);
  const QPoint from = PointAt(form, par, second->FirstChar + 1);
  QPoint to = PointAt(form, fourth->Par->Index(), fourth->FirstChar + 4);
  ASSERT_GT(to.x(), from.x());
  QTest::mousePress(&form, Qt::LeftButton, Qt::AltModifier, from);
  EXPECT_TRUE(form.State & dwsColumnSelecting);
  QTest::mouseMove(&form, to);
  QTest::mouseRelease(&form, Qt::LeftButton, Qt::AltModifier, to);
  EXPECT_FALSE(form.State & dwsColumnSelecting);
  EXPECT_NE(doc.Selection.BlockSelection, 0);
  EXPECT_GE(doc.Selection.Count(), 2);

  // The right button over the block opens the clipboard and text menus and keeps it.
  QTest::mouseClick(&form, Qt::RightButton, Qt::NoModifier, from);
  EXPECT_EQ(OpenMenuTexts(), (std::vector<std::string>{"CLIPBRD", "-", "TXTFMT"}));
  EXPECT_NE(doc.Selection.BlockSelection, 0);
}

TEST_F(DocFormMouseTest, ADragBelowTheWindowScrollsAndTheSelectionFollows) {
  TDocForm& form = Open(Write("many.rtf", ManyPars(150)));
  TDoc& doc = *form.Doc;
  Options()->Edit.SelWholeWords = false;
  std::uint32_t now = 1000;
  form.Clock = [&] { return now; };
  const QPoint from = PointAt(form, 0, 2);
  const QPoint below(from.x() + 20, form.ViewRect.bottom + 30);
  QTest::mousePress(&form, Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(&form, below);
  EXPECT_TRUE(form.State & dwsAutoScrolling);
  ASSERT_TRUE(doc.HasSelection());
  std::int32_t lastPar = doc.Selection.Last().End.Par;
  for (int i = 0; i < 3; ++i) {
    const std::int32_t scroll = doc.ScrollOrigin.Y;
    form.AutoScrollTick();
    EXPECT_GT(doc.ScrollOrigin.Y, scroll);
    EXPECT_GT(doc.Selection.Last().End.Par, lastPar) << i;
    lastPar = doc.Selection.Last().End.Par;
  }
  EXPECT_EQ(doc.Selection.First().Start.Par, 0);
  EXPECT_EQ(doc.Selection.First().Start.Offset, 2);
  QTest::mouseRelease(&form, Qt::LeftButton, Qt::NoModifier, below);
  EXPECT_FALSE(form.AutoScrollTimer().isActive());

  // Far-off points of a drag never break the hit test.
  QTest::mousePress(&form, Qt::LeftButton, Qt::NoModifier, from);
  for (const QPoint p : {QPoint(-32767, -32767), QPoint(32767, 32767), QPoint(-5, 100000), QPoint(100000, -3)})
    QTest::mouseMove(&form, p);
  QTest::mouseRelease(&form, Qt::LeftButton, Qt::NoModifier, from);
  EXPECT_FALSE(form.State & dwsMouseSelecting);
}

constexpr const char* kLinks =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 go {\\field{\\*\\fldinst HYPERLINK "
    "\"http://example.com/a\"}{\\fldrslt there}} or www.example.org now\\par}";

TEST_F(DocFormMouseTest, LinksAreFollowedOnlyOnAReleaseAtThePressPoint) {
  TDocForm& form = Open(Write("links.rtf", kLinks));
  TDoc& doc = *form.Doc;
  Options()->Edit.CtrlClkToFollowHLink = true;
  const QPoint link = PointAt(form, 0, 5);  // inside "there"
  view::TDocHitInfo hit;
  form.HitTestAt(TPoint{link.x(), link.y()}, hit);
  ASSERT_EQ(form.HitLists.Hyperlinks.size(), 1u);

  // The option asks for Ctrl: a plain click places the caret only.
  QTest::mouseClick(&form, Qt::LeftButton, Qt::NoModifier, link);
  EXPECT_TRUE(mouse.Urls.empty());
  // Ctrl, but the button comes up a pixel away: not followed.
  QTest::mousePress(&form, Qt::LeftButton, Qt::ControlModifier, link);
  QTest::mouseMove(&form, link + QPoint(1, 0));
  QTest::mouseRelease(&form, Qt::LeftButton, Qt::ControlModifier, link + QPoint(1, 0));
  EXPECT_TRUE(mouse.Urls.empty());
  doc.ClearSelection(0);
  QTest::mouseClick(&form, Qt::LeftButton, Qt::ControlModifier, link);
  EXPECT_EQ(mouse.Urls, (std::vector<std::string>{"http://example.com/a"}));
  // Without the option a plain click follows.
  Options()->Edit.CtrlClkToFollowHLink = false;
  QTest::mouseClick(&form, Qt::LeftButton, Qt::NoModifier, link);
  EXPECT_EQ(mouse.Urls.size(), 2u);
  Options()->Edit.CtrlClkToFollowHLink = true;

  // Ctrl+click on an address typed as text follows it at the press.
  TDocSpan url;
  const std::string text = "go there or www.example.org now";
  const std::int32_t at = static_cast<std::int32_t>(text.find("www"));
  doc.FindUrlAt(TDocPosition{0, at + 2, 0, 0}, url);
  ASSERT_GT(url.Length, 0);
  doc.ClearSelection(0);
  QTest::mouseClick(&form, Qt::LeftButton, Qt::ControlModifier, PointAt(form, 0, at + 2));
  ASSERT_EQ(mouse.Urls.size(), 3u);
  EXPECT_EQ(mouse.Urls.back(), "www.example.org");
}

TEST_F(DocFormMouseTest, TheRightButtonMovesTheCaretAndShowsTheMenusOfThePlace) {
  TDocForm& form = Open(Write("links.rtf", kLinks));
  TDoc& doc = *form.Doc;
  const std::string text = "go there or www.example.org now";
  const std::int32_t now = static_cast<std::int32_t>(text.find("now")) + 1;
  QTest::mouseClick(&form, Qt::RightButton, Qt::NoModifier, PointAt(form, 0, now));
  EXPECT_EQ(doc.Caret.Offset, now);
  EXPECT_EQ(OpenMenuTexts(), (std::vector<std::string>{"CLIPBRD", "-", "TXTFMT"}));
  QTest::mouseClick(&form, Qt::RightButton, Qt::NoModifier, PointAt(form, 0, 5));
  EXPECT_EQ(OpenMenuTexts(), (std::vector<std::string>{"CLIPBRD", "-", "TXTFMT", "-", "HLINK"}));

  // From the keyboard the menu keeps clear of the caret's band.
  const QPoint caret = PointAt(form, 0, now);
  form.KeyboardContextMenu(TPoint{caret.x(), caret.y()});
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  const int caretTop = form.mapToGlobal(QPoint(0, doc.CaretY - doc.ScrollOrigin.Y + form.ViewRect.top)).y();
  const QRect placed = menu->geometry();
  EXPECT_TRUE(placed.top() >= caretTop + form.CaretShape.Height || placed.bottom() < caretTop)
      << placed.top() << " " << caretTop;
  menu->close();
}

std::string PictureRtf() {
  TBitmap pixels(2, 2, 24);
  const std::vector<std::uint8_t> png = TPNGImage(pixels).SaveToMemory();
  std::string hex;
  static const char* digits = "0123456789abcdef";
  for (std::uint8_t b : png) {
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 a{\\pict\\pngblip\\picw2\\pich2"
         "\\picwgoal1440\\pichgoal1440 " + hex + "}b\\par}";
}

TEST_F(DocFormMouseTest, AHandleOfTheSelectedPictureResizesItWithinItsLimits) {
  TDocForm& form = Open(Write("picture.rtf", PictureRtf()));
  TDoc& doc = *form.Doc;
  std::vector<TObjectGeometry> committed;
  RegisterOperationBody(ocFormatObjects, [&](TDoc&, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = *static_cast<const TFormatObjectsParams*>(p);
    TObjectGeometry g;
    std::memcpy(&g, params.Formats->Data(), sizeof g);
    committed.push_back(g);
  });
  // A click on the picture selects it.
  const QPoint onPicture = PointAt(form, 0, 1) + QPoint(40, 0);
  QTest::mouseClick(&form, Qt::LeftButton, Qt::NoModifier, onPicture);
  ASSERT_TRUE(doc.IsSingleObjectSelected());
  view::TDocHitInfo hit;
  form.HitTestAt(TPoint{onPicture.x(), onPicture.y()}, hit);
  ASSERT_TRUE(hit.OverObject);
  const QPoint corner = ClientOf(form, TPoint{hit.ObjectRect.right - 3, hit.ObjectRect.bottom - 2});
  form.HitTestAt(TPoint{corner.x(), corner.y()}, hit);
  ASSERT_EQ(hit.Handle, 8);
  EXPECT_EQ(form.PointerShapeFor(hit), platform::crSizeNWSE);

  QTest::mousePress(&form, Qt::LeftButton, Qt::NoModifier, corner);
  EXPECT_TRUE(form.State & dwsResizingObject);
  QTest::mouseMove(&form, corner + QPoint(48, 20));
  EXPECT_TRUE(form.Resize.TrackDrawn);
  ASSERT_FALSE(mouse.Status.empty());
  // The picture keeps its proportions by a corner.
  EXPECT_EQ(mouse.Status.back(), "Picture size: 150% on width, 150% on height");
  // Far off: a twentieth of the size at least, ten times at most.
  QTest::mouseMove(&form, QPoint(-32767, -32767));
  EXPECT_EQ(mouse.Status.back(), "Picture size: 5% on width, 5% on height");
  QTest::mouseMove(&form, corner + QPoint(5000, 5000));
  EXPECT_EQ(mouse.Status.back(), "Picture size: 1000% on width, 1000% on height");
  QTest::mouseRelease(&form, Qt::LeftButton, Qt::NoModifier, corner + QPoint(5000, 5000));
  EXPECT_FALSE(form.Resize.TrackDrawn);
  EXPECT_FALSE(form.State & dwsResizingObject);
  ASSERT_EQ(committed.size(), 1u);
  EXPECT_EQ(committed[0].ScaleX, 1000);
  EXPECT_EQ(committed[0].ScaleY, 1000);
  EXPECT_EQ(mouse.Status.back(), "");

  // Without a body for the operation the picture keeps its size and nothing breaks.
  RegisterOperationBody(ocFormatObjects, nullptr);
  QTest::mousePress(&form, Qt::LeftButton, Qt::NoModifier, corner);
  QTest::mouseMove(&form, corner + QPoint(-30, -30));
  QTest::mouseRelease(&form, Qt::LeftButton, Qt::NoModifier, corner + QPoint(-30, -30));
  EXPECT_EQ(doc.Pictures.front()->ScaleX, 100);
}

TEST_F(DocFormMouseTest, ADraggedSelectionShowsTheDropMarkAndMovesOrCopiesOnRelease) {
  TDocForm& form = OpenLoFormatting();
  TDoc& doc = *form.Doc;
  Options()->Edit.DragDrop = true;
  Options()->Edit.SelWholeWords = false;
  BodyProbe<TDragMoveParams> moves(ocDragMove);
  BodyProbe<TDuplicateParams> copies(ocDuplicate);
  const ::TLine* third = NthLine(doc, 2);
  ASSERT_NE(third, nullptr);
  const std::int32_t targetPar = third->Par->Index();
  const std::int32_t targetOffset = third->FirstChar + 2;
  const QPoint target = PointAt(form, targetPar, targetOffset);
  auto drag = [&](Qt::KeyboardModifiers mods) {
    doc.SetSelection(0, 1, 0, 4, 2);
    const QPoint inside = PointAt(form, 0, 2);
    QTest::mousePress(&form, Qt::LeftButton, mods, inside);
    EXPECT_TRUE(form.State & dwsSelectionDragMayStart);
    // One pixel is still a click.
    QTest::mouseMove(&form, inside + QPoint(1, 1));
    EXPECT_FALSE(form.State & dwsDropMark);
    QTest::mouseMove(&form, target);
    EXPECT_TRUE(form.State & dwsDropMark);
    EXPECT_EQ(doc.Caret.Par, targetPar);
    EXPECT_EQ(doc.Caret.Offset, targetOffset);
    EXPECT_EQ(doc.Selection.First().Start.Offset, 1);  // the selection stays
    QTest::mouseRelease(&form, Qt::LeftButton, mods, target);
    EXPECT_FALSE(form.State & (dwsDropMark | dwsSelectionDragMayStart));
  };
  drag(Qt::NoModifier);
  ASSERT_EQ(moves.Seen.size(), 1u);
  EXPECT_EQ(moves.Seen[0].Drop.Par, targetPar);
  EXPECT_EQ(moves.Seen[0].Drop.Offset, targetOffset);
  EXPECT_EQ(moves.Seen[0].Start.Offset, 1);
  EXPECT_EQ(moves.Seen[0].End.Offset, 4);
  EXPECT_EQ(moves.Seen[0].Flags & 0x82, 0x82);
  drag(Qt::ControlModifier);
  EXPECT_EQ(copies.Seen.size(), 1u);
  EXPECT_EQ(moves.Seen.size(), 1u);

  // A release back inside the selection moves nothing and clears it.
  doc.SetSelection(0, 1, 0, 6, 2);
  QTest::mousePress(&form, Qt::LeftButton, Qt::NoModifier, PointAt(form, 0, 2));
  QTest::mouseMove(&form, PointAt(form, 0, 4));
  QTest::mouseRelease(&form, Qt::LeftButton, Qt::NoModifier, PointAt(form, 0, 4));
  EXPECT_FALSE(doc.HasSelection());
  EXPECT_EQ(moves.Seen.size(), 1u);
}

TEST_F(DocFormMouseTest, TheMagnifierAndTheMarkingToolsAct) {
  TDocForm& form = OpenLoFormatting();
  TDoc& doc = *form.Doc;
  const QPoint at = PointAt(form, 0, 2);
  mouse.Mode = view::kMouseMagnifier;
  QTest::mouseClick(&form, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseClick(&form, Qt::LeftButton, Qt::ControlModifier, at);
  QTest::mouseClick(&form, Qt::LeftButton, Qt::ShiftModifier, at);
  QTest::mouseClick(&form, Qt::RightButton, Qt::NoModifier, at);
  ASSERT_EQ(mouse.Zooms.size(), 4u);
  EXPECT_TRUE(mouse.Zooms[0].In);
  EXPECT_EQ(mouse.Zooms[0].Step, 25);
  EXPECT_EQ(mouse.Zooms[1].Step, 10);
  EXPECT_EQ(mouse.Zooms[2].Step, 100);
  EXPECT_FALSE(mouse.Zooms[3].In);
  // The point is kept on its page.
  const TRect page = view::Pages(doc).front()->Rect;
  EXPECT_EQ(mouse.Zooms[0].Anchor.Page, 0);
  EXPECT_EQ(mouse.Zooms[0].Anchor.DocX, at.x() - form.ViewRect.left + doc.ScrollOrigin.X - page.left);
  EXPECT_EQ(mouse.Zooms[0].Anchor.WindowY, at.y() - form.ViewRect.top);

  // The highlighter marks what the drag selected and lets the selection go.
  std::vector<int> ran;
  std::vector<std::uint8_t> names;
  formHost.Run = [&](TDocForm& f, int command) {
    ran.push_back(command);
    names.push_back(f.Doc->UndoNameOverride);
  };
  mouse.Mode = view::kMouseHighlight;
  QTest::mousePress(&form, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseMove(&form, PointAt(form, 0, 6));
  QTest::mouseRelease(&form, Qt::LeftButton, Qt::NoModifier, PointAt(form, 0, 6));
  formHost.Run = nullptr;
  EXPECT_EQ(ran, (std::vector<int>{12500}));
  EXPECT_EQ(names, (std::vector<std::uint8_t>{11}));
  EXPECT_FALSE(doc.HasSelection());
  doc.UndoNameOverride = NoUndoNameOverride;
  // Over unselected text the highlighter's text pointer shows.
  view::TDocHitInfo hit;
  form.HitTestAt(TPoint{at.x(), at.y()}, hit);
  EXPECT_EQ(form.PointerShapeFor(hit), platform::crHltNormCar);

  // The Format Brush applies to a selection made with it; the format picker takes the format
  // under the press for the palette and ends.
  formHost.Run = [&](TDocForm&, int command) { ran.push_back(command); };
  ran.clear();
  mouse.Mode = view::kMouseFormatBrush;
  QTest::mousePress(&form, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseMove(&form, PointAt(form, 0, 6));
  QTest::mouseRelease(&form, Qt::LeftButton, Qt::NoModifier, PointAt(form, 0, 6));
  mouse.Mode = view::kMousePickFormat;
  QTest::mouseClick(&form, Qt::LeftButton, Qt::NoModifier, at);
  formHost.Run = nullptr;
  EXPECT_EQ(ran, (std::vector<int>{15550, 700}));
  EXPECT_EQ(mouse.PaletteFormats, 1);
  mouse.Mode = 0;
}

TEST_F(DocFormMouseTest, TheMiddleButtonScrollsTowardsThePointerAndVaraDirePans) {
  TDocForm& form = Open(Write("many.rtf", ManyPars(150)));
  TDoc& doc = *form.Doc;
  const QPoint origin(200, 150);
  QTest::mousePress(&form, Qt::MiddleButton, Qt::NoModifier, origin);
  EXPECT_TRUE(form.State & dwsWheelScrolling);
  EXPECT_TRUE(form.WheelOriginShown());
  EXPECT_TRUE(form.WheelScrollTimer().isActive());
  // Within 16 pixels nothing moves; 100 below scrolls 5 a tick.
  form.WheelScrollTick(TPoint{origin.x() + 10, origin.y() + 16});
  EXPECT_EQ(doc.ScrollOrigin.Y, 0);
  form.WheelScrollTick(TPoint{origin.x(), origin.y() + 100});
  EXPECT_EQ(doc.ScrollOrigin.Y, 5);
  QTest::mouseRelease(&form, Qt::MiddleButton, Qt::NoModifier, origin);
  EXPECT_FALSE(form.State & dwsWheelScrolling);
  EXPECT_FALSE(form.WheelOriginShown());
  EXPECT_FALSE(form.WheelScrollTimer().isActive());

  // Vara Dire: the text follows the pointer, held within the document.
  mouse.Mode = view::kMousePanning;
  QTest::mousePress(&form, Qt::LeftButton, Qt::NoModifier, origin);
  EXPECT_TRUE(form.State & dwsPanning);
  QTest::mouseMove(&form, origin - QPoint(0, 40));
  EXPECT_EQ(doc.ScrollOrigin.Y, 45);
  QTest::mouseMove(&form, origin + QPoint(0, 4000));
  EXPECT_EQ(doc.ScrollOrigin.Y, 0);
  QTest::mouseRelease(&form, Qt::LeftButton, Qt::NoModifier, origin);
  EXPECT_FALSE(form.State & dwsPanning);
  mouse.Mode = 0;
}

TEST_F(DocFormMouseTest, ADoubleClickBelowTheTextHandsItsClickAndTypePlanOver) {
  TDocForm& form = Open(Write("short.rtf", ManyPars(1)));
  TDoc& doc = *form.Doc;
  Options()->Edit.ClickType = true;
  const ::TLine* line = NthLine(doc, 0);
  ASSERT_NE(line, nullptr);
  const QPoint below = PointAt(form, 0, 2) + QPoint(0, 60);
  view::TDocHitInfo hit;
  form.HitTestAt(TPoint{below.x(), below.y()}, hit);
  ASSERT_TRUE(hit.ClickAndType.Available);
  std::vector<TClickAndTypePlacement> seen;
  RegisterOperationBody(ocClickAndType, [&](TDoc&, const TOpParams* p, TOperationBodyResult&) {
    seen.push_back(*static_cast<const TClickAndTypeParams*>(p)->Placement);
  });
  QTest::mouseDClick(&form, Qt::LeftButton, Qt::NoModifier, below);
  RegisterOperationBody(ocClickAndType, nullptr);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].StepCount, hit.ClickAndType.StepCount);
  EXPECT_EQ(seen[0].TargetPar, hit.ClickAndType.TargetPar);
  EXPECT_EQ(seen[0].Steps, hit.ClickAndType.Steps);
  // Refused by the dispatcher (no body): nothing breaks.
  QTest::mouseDClick(&form, Qt::LeftButton, Qt::NoModifier, below);

  // A placement nobody typed into is undone by the next click.
  std::vector<int> ran;
  formHost.Run = [&](TDocForm&, int command) { ran.push_back(command); };
  doc.SetFlag(dsClickAndTypePending, true);
  QTest::mouseClick(&form, Qt::LeftButton, Qt::NoModifier, PointAt(form, 0, 1));
  formHost.Run = nullptr;
  EXPECT_EQ(ran, (std::vector<int>{3840}));
  EXPECT_FALSE(doc.Flag(dsClickAndTypePending));
  Options()->Edit.ClickType = false;
}

TEST_F(DocFormMouseTest, ListLabelsSelectTheirParagraphsInBulletMode) {
  TDocForm& form = Open(testsupport::PrivateCopy(std::string(QV_TEST_DATA_DIR) + "/rtf/lo-lists.rtf"));
  TDoc& doc = *form.Doc;
  std::uint32_t now = 5000;
  form.Clock = [&] { return now; };
  // The labels are numbered after loading by the list code.
  UpdateListNumbers(doc, nullptr);
  view::DiscardLayout(doc);
  form.RefreshLayout();
  // The labels of the first two list paragraphs.
  std::vector<std::pair<std::int32_t, QPoint>> labels;
  for (std::int32_t par = 0; par < doc.ParCount() && labels.size() < 2; ++par) {
    if (doc.Par(par)->Format.List <= 0 || doc.StoryOf(par) != 0) continue;
    const QPoint text = PointAt(form, par, 0);
    auto found = FindOnRow(form, text.y(), [](const view::TDocHitInfo& h) { return h.OnListLabel; });
    if (found) labels.emplace_back(par, *found);
  }
  ASSERT_EQ(labels.size(), 2u);
  QTest::mouseClick(&form, Qt::LeftButton, Qt::NoModifier, labels[0].second);
  EXPECT_TRUE(form.BulletMode);
  EXPECT_TRUE(doc.Flag(dsBulletSelection));  // the picked labels paint inverted
  EXPECT_EQ(form.BulletPars, (std::vector<std::int32_t>{labels[0].first}));
  ExpectSelection(doc, {labels[0].first, 0, 0, 0}, {labels[0].first, doc.Par(labels[0].first)->CharCount(), 0, 0},
                  "label");
  // Ctrl adds another label's paragraph and takes it away again.
  QTest::mouseClick(&form, Qt::LeftButton, Qt::ControlModifier, labels[1].second);
  EXPECT_EQ(form.BulletPars, (std::vector<std::int32_t>{labels[0].first, labels[1].first}));
  EXPECT_EQ(doc.Selection.Count(), 2);
  QTest::mouseClick(&form, Qt::LeftButton, Qt::ControlModifier, labels[1].second);
  EXPECT_EQ(form.BulletPars, (std::vector<std::int32_t>{labels[0].first}));
  // A double click takes every paragraph of that list and level.
  QTest::mouseDClick(&form, Qt::LeftButton, Qt::NoModifier, labels[0].second);
  const TParFormat& f = doc.Par(labels[0].first)->Format;
  std::vector<std::int32_t> same;
  for (std::int32_t par = 0; par < doc.StoryStart(stHeadersFooters); ++par)
    if (doc.Par(par)->Format.List == f.List && doc.Par(par)->Format.ListLevel == f.ListLevel) same.push_back(par);
  EXPECT_EQ(form.BulletPars, same);
  EXPECT_EQ(doc.Selection.Count(), static_cast<std::int32_t>(same.size()));
  // A third click soon after takes the whole list, every level.
  QTest::mouseClick(&form, Qt::LeftButton, Qt::NoModifier, labels[0].second);
  std::vector<std::int32_t> whole;
  for (std::int32_t par = 0; par < doc.StoryStart(stHeadersFooters); ++par)
    if (doc.Par(par)->Format.List == f.List) whole.push_back(par);
  EXPECT_EQ(form.BulletPars, whole);
  // Ctrl alone keeps the mode; another key ends it.
  QTest::keyClick(&form, Qt::Key_Control);
  EXPECT_TRUE(form.BulletMode);
  QTest::keyClick(&form, Qt::Key_Shift);
  EXPECT_FALSE(form.BulletMode);
  EXPECT_FALSE(doc.Flag(dsBulletSelection));
  now += 10000;  // a single click again
  QTest::mouseClick(&form, Qt::LeftButton, Qt::NoModifier, labels[0].second);
  ASSERT_TRUE(form.BulletMode);
  // A press in the text ends bullet mode.
  QTest::mouseClick(&form, Qt::LeftButton, Qt::NoModifier, PointAt(form, 0, 1));
  EXPECT_FALSE(form.BulletMode);
  EXPECT_FALSE(doc.Flag(dsBulletSelection));
  EXPECT_TRUE(form.BulletPars.empty());
}

TEST_F(DocFormMouseTest, TheWheelOverAnotherDocumentWindowScrollsThatWindow) {
  TDocForm& first = Open(Write("one.rtf", ManyPars(150)));
  TDocForm& second = Open(Write("two.rtf", ManyPars(150)));
  area.tileSubWindows();
  QApplication::processEvents();
  first.RefreshLayout();
  second.RefreshLayout();
  // The second is active; the wheel turns with the pointer over the first.
  const QPoint over = first.mapToGlobal(QPoint(first.ViewRect.left + 40, first.ViewRect.top + 40));
  ASSERT_EQ(QApplication::widgetAt(over) != nullptr, true);
  const QPointF local = second.mapFromGlobal(QPointF(over));
  QWheelEvent e(local, QPointF(over), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                false);
  QApplication::sendEvent(&second, &e);
  EXPECT_GT(first.Doc->ScrollOrigin.Y, 0);
  EXPECT_EQ(second.Doc->ScrollOrigin.Y, 0);
}

// Pointer positions are user input: random presses, moves, releases and double clicks over the
// window and far beyond it, with every modifier, in both view modes and at several zooms, with
// pointer tools on, never break the window and leave no capture behind.
TEST_F(DocFormMouseTest, RandomButtonSequencesAnywhereLeaveTheWindowSound) {
  TDocForm& form = Open(Write("pic.rtf", PictureRtf()));
  TDoc& doc = *form.Doc;
  Options()->Edit.DragDrop = false;  // no drag out of the window (a nested drag loop)
  Options()->Edit.ClickType = true;
  std::uint32_t seed = 12345;
  auto next = [&](std::uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  auto point = [&] {
    if (next(4) == 0) {
      static const int far[] = {-32767, -1, 32767, 100000};
      return QPoint(far[next(4)], far[next(4)]);
    }
    return QPoint(static_cast<int>(next(800)) - 50, static_cast<int>(next(600)) - 50);
  };
  const Qt::KeyboardModifiers mods[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier,
                                        Qt::ControlModifier | Qt::ShiftModifier};
  const std::uint8_t tools[] = {0, 0, 0, view::kMousePanning, view::kMouseFormatBrush, view::kMouseHighlight,
                                view::kMousePickFormat};
  std::vector<int> ran;
  formHost.Run = [&](TDocForm&, int command) { ran.push_back(command); };
  for (int round = 0; round < 400; ++round) {
    if (round % 100 == 0) {
      doc.SetViewMode(round % 200 == 0 ? vmPrintLayout : vmDraft);
      doc.SetZoom(round % 300 == 0 ? 500 : 10 + static_cast<std::int32_t>(next(200)));
      form.RefreshLayout();
    }
    mouse.Mode = tools[next(7)];
    const Qt::KeyboardModifiers m = mods[next(5)];
    const QPoint from = point();
    switch (next(3)) {
      case 0:
        QTest::mousePress(&form, Qt::LeftButton, m, from);
        for (int i = 0; i < 3; ++i) QTest::mouseMove(&form, point());
        QTest::mouseRelease(&form, Qt::LeftButton, m, point());
        break;
      case 1: QTest::mouseDClick(&form, Qt::LeftButton, m, from); QTest::mouseRelease(&form, Qt::LeftButton, m, from); break;
      default:
        QTest::mousePress(&form, Qt::MiddleButton, m, from);
        {
          const QPoint p = point();
          form.WheelScrollTick(TPoint{p.x(), p.y()});
        }
        QTest::mouseRelease(&form, Qt::MiddleButton, m, from);
        break;
    }
    ASSERT_EQ(QWidget::mouseGrabber(), nullptr) << round;
    ASSERT_EQ(form.State & (dwsMouseSelecting | dwsColumnSelecting | dwsResizingObject | dwsWheelScrolling), 0u)
        << round;
  }
  formHost.Run = nullptr;
  mouse.Mode = 0;
  Options()->Edit.ClickType = false;
  Options()->Edit.DragDrop = true;
}

TEST_F(DocFormMouseTest, ADoubleClickedSymbolOpensTheSymbolDialogOnItsCharacter) {
  const std::string rtf =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 ab "
      "{\\field{\\*\\fldinst SYMBOL 183 \\\\f \"Liberation Serif\"}{\\fldrslt x}} cd "
      "{\\field{\\*\\fldinst SYMBOL 0x41 \\\\f \"No Such Font\"}{\\fldrslt y}} ef\\par}";
  TDocForm& form = Open(Write("symbols.rtf", rtf));
  TDoc& doc = *form.Doc;
  for (std::int32_t offset = 0; offset < doc.Par(0)->CharCount() && mouse.Symbols.size() < 2; ++offset) {
    const QPoint p = PointAt(form, 0, offset) + QPoint(2, 0);
    view::TDocHitInfo hit;
    form.HitTestAt(TPoint{p.x(), p.y()}, hit);
    if (form.HitLists.Fields.empty() || form.HitLists.Fields.front()->FieldType != ftSymbol) continue;
    const std::size_t before = mouse.Symbols.size();
    QTest::mouseDClick(&form, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(&form, Qt::LeftButton, Qt::NoModifier, p);
    ASSERT_EQ(mouse.Symbols.size(), before + 1);
    EXPECT_TRUE(doc.HasSelection());  // the field
    offset += 3;
  }
  // An installed font keeps its name and code; a missing one is shown as "Symbol".
  EXPECT_EQ(mouse.Symbols, (std::vector<std::pair<std::int32_t, std::string>>{{183, "Liberation Serif"},
                                                                              {0x41, "Symbol"}}));
}

TEST_F(DocFormMouseTest, ADoubleClickOffTheTextRunsThePageCommands) {
  TDocForm& form = OpenLoFormatting();
  TDoc& doc = *form.Doc;
  const TRect page = view::Pages(doc).front()->Rect;
  std::vector<int> ran;
  formHost.Run = [&](TDocForm&, int command) { ran.push_back(command); };
  // The gap above the first page offers hiding the white space; beside the page, Page Settings.
  const QPoint gap = ClientOf(form, TPoint{page.left + 40, page.top - 2});
  const QPoint beside = ClientOf(form, TPoint{page.right + 5, page.top + 100});
  for (const QPoint p : {gap, beside}) {
    view::TDocHitInfo hit;
    form.HitTestAt(TPoint{p.x(), p.y()}, hit);
    ASSERT_EQ(hit.Area, view::haNone);
    QTest::mouseDClick(&form, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(&form, Qt::LeftButton, Qt::NoModifier, p);
  }
  formHost.Run = nullptr;
  EXPECT_EQ(ran, (std::vector<int>{8110, 260}));
}

// Headers and footers are entered, moved between and left with the mouse; the edited footer
// shows the number of its page and takes what is typed.
TEST_F(DocFormMouseTest, ADoubleClickedFooterIsEditedOnItsPageAndABodyDoubleClickLeavesIt) {
  std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 {\\header\\pard head text\\par}"
                    "{\\footer\\pard Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}";
  for (int i = 0; i < 120; ++i) rtf += "body text " + std::to_string(i) + "\\par ";
  TDocForm& form = Open(Write("hf.rtf", rtf + "}"));
  TDoc& doc = *form.Doc;
  view::CompletePagination(doc);
  ASSERT_GE(view::PageCount(doc), 3);
  // Entering the editing paginates again, so page 2 is looked up each time it is used.
  auto page = [&]() -> TPage& { return *view::Pages(doc).at(1); };
  ASSERT_NE(page().HeaderContainer, nullptr);
  ASSERT_NE(page().FooterContainer, nullptr);
  const std::int32_t bodyPars = doc.StoryStart(stHeadersFooters);
  auto containerText = [&](TField* container) {
    TDocRange range;
    doc.GetFieldRange(*container, range);
    AnsiString text;
    doc.GetParagraphRangeText(range, text);
    return std::string(text);
  };
  // The first client point, from the top of the window down, on the page's middle column
  // whose hit passes; the view scrolled to show the page from its y first.
  auto find = [&](std::int32_t top, auto pred) -> std::optional<QPoint> {
    doc.ScrollTo(TPoint{doc.ScrollOrigin.X, top});
    QApplication::processEvents();
    const QPoint column = ClientOf(form, TPoint{(page().Rect.left + page().Rect.right) / 2, 0});
    for (int y = form.ViewRect.top; y < form.ViewRect.bottom; ++y) {
      view::TDocHitInfo hit;
      form.HitTestAt(TPoint{column.x(), y}, hit);
      if (hit.Pos.Page == 1 && pred(hit)) return QPoint(column.x(), y);
    }
    return std::nullopt;
  };
  auto doubleClick = [&](QPoint p) {
    QTest::mouseClick(&form, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseDClick(&form, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(&form, Qt::LeftButton, Qt::NoModifier, p);
  };

  const std::optional<QPoint> footer =
      find(page().Rect.bottom - 300, [](const view::TDocHitInfo& h) { return h.Area == view::haFooter; });
  ASSERT_TRUE(footer.has_value());
  // A single press on a footer while nothing is edited does nothing.
  QTest::mouseClick(&form, Qt::LeftButton, Qt::NoModifier, *footer);
  EXPECT_EQ(doc.EditedHeaderFooter, nullptr);
  doubleClick(*footer);
  ASSERT_EQ(doc.EditedHeaderFooter, page().FooterContainer);
  EXPECT_EQ(doc.EditedPage, 1);
  EXPECT_EQ(doc.StoryOf(doc.Caret.Par), stHeadersFooters);
  EXPECT_EQ(containerText(page().FooterContainer), "Page 2");
  QTest::keyClicks(&form, "X");
  EXPECT_EQ(containerText(page().FooterContainer), "XPage 2");
  EXPECT_EQ(doc.StoryStart(stHeadersFooters), bodyPars);
  EXPECT_EQ(doc.EditedHeaderFooter, page().FooterContainer);

  // A press on the page's header while the footer is edited moves editing to the header.
  const std::optional<QPoint> header =
      find(page().Rect.top - 20, [](const view::TDocHitInfo& h) { return h.Area == view::haHeader; });
  ASSERT_TRUE(header.has_value());
  QTest::mouseClick(&form, Qt::LeftButton, Qt::NoModifier, *header);
  EXPECT_EQ(doc.EditedHeaderFooter, page().HeaderContainer);
  EXPECT_EQ(doc.StoryOf(doc.Caret.Par), stHeadersFooters);

  // In the body, a press leaves editing as it is; a double click ends it, the caret at the click.
  view::TDocHitInfo bodyHit;
  const std::optional<QPoint> body = find(page().Rect.top + 150, [&](const view::TDocHitInfo& h) {
    bodyHit = h;
    return view::IsTextHitArea(h.Area) && h.Line != nullptr && doc.IsParInactive(h.Pos.Par);
  });
  ASSERT_TRUE(body.has_value());
  QTest::mouseClick(&form, Qt::LeftButton, Qt::NoModifier, *body);
  EXPECT_EQ(doc.EditedHeaderFooter, page().HeaderContainer);
  QTest::mouseDClick(&form, Qt::LeftButton, Qt::NoModifier, *body);
  QTest::mouseRelease(&form, Qt::LeftButton, Qt::NoModifier, *body);
  EXPECT_EQ(doc.EditedHeaderFooter, nullptr);
  EXPECT_EQ(doc.Caret.Par, bodyHit.Pos.Par);
  EXPECT_EQ(doc.Caret.Offset, bodyHit.Pos.Offset);
}

}  // namespace
