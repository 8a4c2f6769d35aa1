// The document bar: the layout of its buttons for each docking side, scrolling, the drop
// place of a dragged button, caption fitting, and the bar in the main window with documents.
#include <QTest>

#include "shell/ui/DocBar.h"
#include "shell/ui/StatusBar.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/QtTestSupport.h"

namespace {

// Fields not set here, such as FirstVisible and ActiveIndex, keep the defaults of TDocBarGeometry.
TDocBarGeometry Bar(std::uint8_t align, int rows, int count, int width, int height = 100) {
  TDocBarGeometry g;
  g.Align = align;
  g.Rows = rows;
  g.Count = count;
  g.Width = width;
  g.Height = height;
  return g;
}

TEST(DocBarLayout, ThreeRowsWithFiveDocumentsLeaveTheFirstRowEmpty) {
  // Of the 700 pixels 3 stay free at each side; four buttons share the other 694 and get 173 each
  // by integer division. Five buttons need two rows, so the spare one stays on top: rows start at
  // 3, 25 and 47, and the last two are used.
  const TDocBarLayout l = ArrangeDocBar(Bar(dbaBottom, 3, 5, 700));
  EXPECT_FALSE(l.Scrolling);
  EXPECT_EQ(l.PerRow, 4);
  EXPECT_EQ(l.EmptyRows, 1);
  EXPECT_EQ(l.BarHeight, 3 * 22 + 3 + 3);
  EXPECT_EQ(l.Buttons[0].top(), 22 + 3);
  EXPECT_EQ(l.Buttons[3].top(), 22 + 3);
  EXPECT_EQ(l.Buttons[4].top(), 2 * 22 + 3);
  EXPECT_EQ(l.Buttons[4].left(), 3);
  EXPECT_EQ(l.ButtonWidth, 694 / 4);
}

TEST(DocBarLayout, ButtonsAreAtMost160WideWhenEverythingFits) {
  const TDocBarLayout l = ArrangeDocBar(Bar(dbaTop, 1, 2, 800));
  EXPECT_EQ(l.PerRow, 2);
  EXPECT_EQ(l.ButtonWidth, 160);
  // Docked at the top, the buttons start 5 pixels down, not 3; the second follows the first at 3 +
  // 160.
  EXPECT_EQ(l.Buttons[1], QRect(163, 5, 160, 22));
}

TEST(DocBarLayout, ScrollButtonsMoveAPageLessOne) {
  TDocBarGeometry g = Bar(dbaBottom, 1, 10, 400);
  TDocBarLayout l = ArrangeDocBar(g);
  ASSERT_TRUE(l.Scrolling);
  // Two 14-pixel scroll buttons with a 3-pixel margin each take 34, and 366 / 80 gives four
  // buttons a page.
  EXPECT_EQ(l.PerRow, (400 - 34) / 80);
  EXPECT_TRUE(l.ForwardEnabled);
  EXPECT_EQ(l.Back, QRect(3, 3, 14, 22));
  EXPECT_EQ(l.Forward.left(), 400 - 17);
  struct Step {
    int direction, first;
  };
  for (const Step& s : {Step{1, 3}, Step{1, 6}, Step{1, 6}, Step{-1, 3}, Step{-1, 0}, Step{-1, 0}}) {
    // A step is 4 - 1 = 3 buttons, and the last possible start is 10 - 4 = 6, where a further step
    // stays. The result goes back into the geometry and is laid out again, since the next step
    // reads both.
    g.FirstVisible = ScrollDocBar(g, l, s.direction);
    l = ArrangeDocBar(g);
    EXPECT_EQ(l.FirstVisible, s.first);
  }
  g.FirstVisible = 6;
  l = ArrangeDocBar(g);
  EXPECT_FALSE(l.ForwardEnabled);  // at the end
  // Buttons outside the page keep their index but get an empty rectangle.
  EXPECT_TRUE(l.Buttons[5].isEmpty());
  EXPECT_EQ(l.Buttons[6].left(), 14 + 3);
  // The active document's button is brought into view.
  g.FirstVisible = 0;
  g.ActiveIndex = 8;
  g.ScrollIntoView = true;
  // With four to a page, the least scrolling that shows button 8 puts it last: 5, 6, 7, 8.
  EXPECT_EQ(ArrangeDocBar(g).FirstVisible, 5);
}

TEST(DocBarLayout, SideDockingStacksTheButtonsAndScrolls) {
  TDocBarLayout l = ArrangeDocBar(Bar(dbaLeft, 1, 3, 170, 300));
  EXPECT_FALSE(l.Scrolling);
  EXPECT_EQ(l.Buttons[2], QRect(3, 2 * 22 + 3, 164, 22));
  l = ArrangeDocBar(Bar(dbaRight, 1, 20, 170, 300));
  ASSERT_TRUE(l.Scrolling);
  // The 264 pixels hold exactly 12 buttons. Half of a remainder would go to the back button; with
  // none it keeps its 14 pixels.
  EXPECT_EQ(l.PerRow, (300 - 5 - 31) / 22);
  EXPECT_EQ(l.Back.height(), ((300 - 5 - 31) % 22) / 2 + 14);
  EXPECT_EQ(l.Forward.top(), l.Back.top() + l.Back.height() + l.PerRow * 22);
}

TEST(DocBarLayout, DropPlaceIsTheFirstButtonWhoseMiddleLiesRight) {
  const TDocBarGeometry g = Bar(dbaBottom, 1, 3, 800, 28);
  const TDocBarLayout l = ArrangeDocBar(g);
  // Buttons at 3, 163, 323, each 160 wide.
  EXPECT_EQ(DocBarDropIndex(g, l, {10, 10}), 0);
  EXPECT_EQ(DocBarDropIndex(g, l, {100, 10}), 1);
  EXPECT_EQ(DocBarDropIndex(g, l, {250, 10}), 2);
  EXPECT_EQ(DocBarDropIndex(g, l, {700, 10}), 3);
  EXPECT_EQ(DocBarDropIndex(g, l, {700, 40}), -1);
}

TEST(DocBarLayout, LongCaptionsAreCutWithDots) {
  // Font metrics need a Qt application object, and this plain TEST has no fixture to make one.
  testsupport::EnsureQtApplication();
  const QFontMetrics m{QFont()};
  EXPECT_EQ(FitDocCaption(QStringLiteral("a"), m, 160), QStringLiteral("a"));
  const QString cut = FitDocCaption(QString(60, QLatin1Char('w')), m, 160);
  EXPECT_TRUE(cut.endsWith(QStringLiteral("...")));
  EXPECT_LE(m.horizontalAdvance(cut.left(cut.size() - 3)), 160 - 45);
}

class DocBarTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { resources::RegisterProgramResources(); }
  DocBarTest() : root(fakeFonts, &presenter) {
    parts.DocBar = MakeDocBar;
    parts.StatusBar = MakeStatusBar;
    form = std::make_unique<TMainForm>(shelluitest::App(), parts, CommandManager());
    dispatcher = std::make_unique<TDocDispatcher>();
    SetStartUpInProgress(false);
    bar = dynamic_cast<TDocBar*>(&DocBar());
    form->resize(800, 500);
    form->show();
  }
  // The dispatcher and the window go while the command bodies are still registered and root still
  // exists. The start-up flag outlives the fixture, so it is set back for the next test.
  ~DocBarTest() override {
    dispatcher.reset();
    form.reset();
    SetStartUpInProgress(true);
  }
  // Works on a copy of the sample under the given name, which the button later shows. It relies on
  // a newly opened document becoming the active one; a failed opening gives null.
  TDoc* Open(const std::string& sample, const std::string& name) {
    if (!dispatcher->OpenFile(home.Copy(sample, name))) return nullptr;
    return dispatcher->GetActiveDoc();
  }
  void Refresh() {
    form->UpdateUI();
    // Queued events are delivered between the two updates, so the second one works with settled
    // sizes.
    QApplication::processEvents();
    form->UpdateUI();
  }

  shelluitest::THome home;
  testsupport::TRecordingPresenter presenter;
  platform::TFakeFontBackend fakeFonts;
  TProcessRoot root;
  TProgramParts parts;
  std::unique_ptr<TMainForm> form;
  std::unique_ptr<TDocDispatcher> dispatcher;
  TEditingBodiesScope editingBodies;
  TProgramCommandBodies bodies;
  platform::TScopedService<ICommandBodies> bodiesScope{CommandBodiesSlot, bodies};
  TDocBar* bar = nullptr;
};

TEST_F(DocBarTest, TwoDocumentsShowTwoButtonsAndAClickSwitches) {
  ASSERT_NE(bar, nullptr);
  Refresh();
  EXPECT_FALSE(bar->Shown());  // no document
  TDoc* first = Open("lo-plain.rtf", "first.rtf");
  TDoc* second = Open("lo-formatting.rtf", "second.rtf");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  Refresh();
  ASSERT_TRUE(bar->Shown());
  ASSERT_EQ(bar->Buttons.size(), 2u);
  EXPECT_EQ(bar->Buttons[0]->text(), QStringLiteral("first"));  // without the extension
  EXPECT_EQ(bar->Buttons[1]->text(), QStringLiteral("second"));
  EXPECT_TRUE(bar->Buttons[1]->isChecked());
  QTest::mouseClick(bar->Buttons[0], Qt::LeftButton);
  // The switch may need the event loop to run, hence the wait; the check marks are read after
  // another Refresh.
  EXPECT_TRUE(shelluitest::RunLoopUntil([&] { return dispatcher->GetActiveDoc() == first; }));
  Refresh();
  EXPECT_TRUE(bar->Buttons[0]->isChecked());
  EXPECT_FALSE(bar->Buttons[1]->isChecked());
}

TEST_F(DocBarTest, DraggingAButtonToTheEndMovesItsDocumentAndFarOffTheBarClosesIt) {
  TDoc* a = Open("lo-plain.rtf", "a.rtf");
  TDoc* b = Open("lo-plain.rtf", "b.rtf");
  TDoc* c = Open("lo-plain.rtf", "c.rtf");
  ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr);
  Refresh();
  ASSERT_EQ(bar->Buttons.size(), 3u);
  // Half a button to the right of its own place: nothing.
  TDocBarButton* first = bar->Buttons[0];
  const QRect own = first->geometry();
  // The result is 0 for nothing, 1 for a move and 2 for closing. This point is at the button's own
  // right edge, a gap it already borders.
  EXPECT_EQ(bar->DragFeedback(*first, own.center() + QPoint(own.width() / 2, 0)), 0);
  EXPECT_TRUE(bar->DropMark()->isHidden());
  EXPECT_EQ(bar->DragFeedback(*first, QPoint(bar->Inner()->width() - 4, own.center().y())), 1);
  EXPECT_FALSE(bar->DropMark()->isHidden());
  EXPECT_EQ(bar->DropMark()->x(), bar->Buttons[2]->geometry().right());
  EXPECT_EQ(bar->DragFeedback(*first, QPoint(10, -9)), 0);
  EXPECT_EQ(bar->DragFeedback(*first, QPoint(10, -11)), 2);
  bar->DropButton(*first, own.center() + QPoint(own.width() / 2, 0));
  EXPECT_EQ(dispatcher->Doc(0), a);
  // To the end: the last place of the list.
  bar->DropButton(*first, QPoint(bar->Inner()->width() - 4, own.center().y()));
  EXPECT_EQ(dispatcher->Doc(2), a);
  EXPECT_EQ(bar->Buttons[2]->Doc, a);
  // Within 10 pixels of the bar: no close; beyond: the document closes.
  bar->DropButton(*bar->Buttons[0], QPoint(10, -9));
  EXPECT_EQ(dispatcher->DocCount(), 3);
  bar->DropButton(*bar->Buttons[0], QPoint(10, -11));
  EXPECT_EQ(dispatcher->DocCount(), 2);
  EXPECT_FALSE(dispatcher->IsOpenDoc(b));
}

TEST(DocBarRows, DraggingTheEdgeGivesOneToFiveRows) {
  struct Case {
    int distance, rows;
  };
  // One row of 22 with 6 pixels of margin is 28, two are 50 and three 72. 39 is half a row past 28
  // and rounds up to two; 0 and 500 are held at the limits 1 and 5.
  for (const Case& c : {Case{0, 1}, Case{28, 1}, Case{39, 2}, Case{50, 2}, Case{72, 3}, Case{500, 5}})
    EXPECT_EQ(TDocBar::RowsForDistance(c.distance, 22), c.rows) << c.distance;
}

TEST_F(DocBarTest, HoveringADragOverAnotherButtonActivatesItsDocumentAndADropExplains) {
  TDoc* first = Open("lo-plain.rtf", "first.rtf");
  TDoc* second = Open("lo-plain.rtf", "second.rtf");
  ASSERT_TRUE(first != nullptr && second != nullptr);
  Refresh();
  bar->DragOverAt(bar->Buttons[1]->geometry().center());  // the active document's own
  EXPECT_FALSE(form->DocBarTimerRunning);
  bar->DragOverAt(bar->Buttons[0]->geometry().center());
  EXPECT_TRUE(form->DocBarTimerRunning);
  EXPECT_EQ(bar->HoveredDoc, first);
  // Called directly in place of waiting for the timer; it activates the hovered document and stops
  // the timer.
  bar->HoverTimeout();  // the second has passed
  EXPECT_EQ(dispatcher->GetActiveDoc(), first);
  EXPECT_FALSE(form->DocBarTimerRunning);
  bar->DropData(false);
  EXPECT_TRUE(form->DropOnDocButtonPending);
  // Cleared by hand, so the last check sees only what DropData(true) does.
  form->DropOnDocButtonPending = false;
  bar->DropData(true);
  EXPECT_FALSE(form->DropOnDocButtonPending);
}

TEST_F(DocBarTest, LooksLikeItsReference) {
  Open("lo-plain.rtf", "report.rtf");
  Open("lo-plain.rtf", "a-document-with-a-rather-long-name.rtf");
  Refresh();
  ASSERT_TRUE(bar->Shown());
  QImage image(bar->Inner()->size(), QImage::Format_RGB32);
  bar->Inner()->render(&image);
  // At most the left 400 pixels are compared, so the part of a wider bar beyond them does not
  // count.
  testsupport::ExpectLooksLike(image.copy(0, 0, std::min(image.width(), 400), image.height()),
                               QStringLiteral(QV_TEST_DATA_DIR "/ui/document-bar.png"));
}

}  // namespace

namespace {

TEST_F(DocBarTest, DockedAtASideTheBarTakesItsStoredWidth) {
  Options()->View.DocBarAlign = dbaLeft;
  Options()->View.DocBarWidth = 150;
  ASSERT_NE(Open("lo-plain.rtf", "side.rtf"), nullptr);
  Refresh();
  ASSERT_TRUE(bar->Shown());
  // The new width arrives through the event loop, so the test waits up to 2000 ms; less 3 pixels
  // at each side it leaves the button 144.
  EXPECT_TRUE(shelluitest::RunLoopUntil([&] { return bar->Inner()->width() == 150; }, 2000)) << bar->Inner()->width();
  EXPECT_EQ(bar->Buttons[0]->geometry(), QRect(3, 3, 144, 22));
  // Put back because the options are not part of the fixture and later tests expect the bar at the
  // bottom.
  Options()->View.DocBarAlign = dbaBottom;
}

}  // namespace
