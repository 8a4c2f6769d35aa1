// The View and Window commands on real document windows: the scroll-bar and ruler switches
// keep the record of the document's kind of view, zooming out at the smallest zoom keeps it,
// full screen comes back to the window's place, Minimize All is undone, tiling shares the area,
// and swapping the side-by-side pair gives each document its own zoom and view at the end.
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include "docmanager/DocDisp.h"
#include "document/DocView.h"
#include "document/Document.h"
#include "foundation/Options.h"
#include "foundation/OptionsHolder.h"
#include "resources/CommandIds.h"
#include "resources/ProgramResources.h"
#include "services/ui/SmallDialogs.h"
#include "shell/ui/CommandBodies.h"
#include "shell/ui/SideBySideCommands.h"
#include "shell/ui/ViewCommands.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/ModalDialogs.h"

namespace {

// Runs the View and Window commands on a real main form with two open documents and checks the
// state they leave behind in options, documents and window frames. The fixture installs the
// command bodies and a sound recorder, opens the documents and copies the view options. A test
// then sends commands through Run, which names the target document, and reads the windows back
// through Frame. The commands write to view records outside the fixture, so the destructor puts
// the copies back. The tile arithmetic is tested apart from the form, as plain rectangles.
class ViewWindowCommandsTest : public shelluitest::MainFormFixture {
 protected:
  // GoogleTest calls this once, before it constructs the first fixture of the suite, so the
  // resources are registered by the time a form or document is opened.
  static void SetUpTestSuite() { resources::RegisterProgramResources(); }
  // The members below are initialised before this body runs, so the command bodies and the sound
  // recorder are in place when the documents open. GoogleTest's ASSERT macros cannot be used in a
  // constructor; the tests check the document pointers themselves.
  ViewWindowCommandsTest() {
    form->showNormal();
    form->setGeometry(40, 40, 900, 700);
    a = Open("lo-plain.rtf", "a.rtf");
    b = Open("lo-plain.rtf", "b.rtf");
    saved = Options()->View;
    savedNormal = OptionsHolder().NormalViewSet;
    savedPreview = OptionsHolder().PreviewViewSet;
  }
  ~ViewWindowCommandsTest() override {
    // Runs even when an ASSERT has ended the test early, so changed switches do not leak into the
    // next test.
    Options()->View = saved;
    OptionsHolder().NormalViewSet = savedNormal;
    OptionsHolder().PreviewViewSet = savedPreview;
  }
  QMdiSubWindow* Frame(TDoc* doc) const { return form->SubWindowOf(doc); }
  void Run(TCommandId command, TDoc* target) {
    // The target holds only until Run returns, so consecutive calls may name different documents.
    TCommandManager::TTargetDocScope scope(CommandManager(), target);
    CommandManager().Execute(command);
  }

  TEditingBodiesScope editingBodies;
  TProgramCommandBodies bodies;
  // Declared after the object it refers to, so it is destroyed first; the same order holds for the
  // sound recorder and its scope. Keep these pairs in this order.
  platform::TScopedService<ICommandBodies> bodiesScope{CommandBodiesSlot, bodies};
  shelluitest::TRecordingSounds sounds;
  platform::TScopedService<platform::ISoundEventPlayer> soundScope{platform::SoundEventPlayerSlot, sounds};
  TDoc* a = nullptr;
  TDoc* b = nullptr;
  TViewOptions saved;
  TViewModeSet savedNormal, savedPreview;
};

TEST_F(ViewWindowCommandsTest, ScrollBarsAndRulersGoIntoTheRecordOfTheViewKind) {
  ASSERT_NE(b, nullptr);
  // Both bars on. The horizontal bar is bit 1 and the vertical bar bit 2, so the two commands take
  // the value from 3 to 2 and then to 0.
  Options()->View.ScrollBars = 3;
  Run(cmHorizontalScrollbar, b);
  EXPECT_EQ(Options()->View.ScrollBars, 2);  // only the vertical one
  EXPECT_EQ(OptionsHolder().NormalViewSet.ScrollBars, 2);
  Run(cmVerticalScrollbar, b);
  EXPECT_EQ(Options()->View.ScrollBars, 0);
  EXPECT_EQ(OptionsHolder().NormalViewSet.ScrollBars, 0);

  // In the preview the preview's record changes and the normal one stays.
  const bool normalRuler = OptionsHolder().NormalViewSet.Ruler;
  // The flag is set directly and only around the command, since it decides which record the switch
  // is written to.
  b->PreviewMode = 1;
  Options()->View.Ruler = true;
  Run(cmHorizontalRuler, b);
  b->PreviewMode = 0;
  EXPECT_FALSE(Options()->View.Ruler);
  EXPECT_FALSE(OptionsHolder().PreviewViewSet.Ruler);
  EXPECT_EQ(OptionsHolder().NormalViewSet.Ruler, normalRuler);

  // The status bar's switch too, and the document bar's position.
  Options()->View.StatusBar = true;
  Run(cmStatusBar, b);
  EXPECT_FALSE(Options()->View.StatusBar);
  EXPECT_FALSE(OptionsHolder().NormalViewSet.StatusBar);
  Run(cmDocbarLeft, b);
  EXPECT_EQ(Options()->View.DocBarAlign, 3);
}

TEST_F(ViewWindowCommandsTest, ZoomPresetsAndTheSmallestZoom) {
  ASSERT_NE(b, nullptr);
  Run(cmZoomWholePage, b);
  EXPECT_EQ(b->ZoomMode, zmWholePage);
  Run(cmZoom100, b);
  EXPECT_EQ(b->ZoomMode, zmNone);
  // A fixed percentage also ends the whole-page mode, so both the mode and the number are checked.
  EXPECT_EQ(b->Zoom, 100);

  b->SetZoom(MinZoom);
  // Drops what earlier steps may have recorded, so the comparison below proves exactly one sound,
  // played although the zoom does not change.
  sounds.Events.clear();
  Run(cmZoomOut, b);
  EXPECT_EQ(b->Zoom, MinZoom);
  EXPECT_EQ(sounds.Events, std::vector<std::int32_t>{seMagnifyOut});
}

TEST_F(ViewWindowCommandsTest, FullScreenAndBackRestoresTheWindows) {
  ASSERT_NE(b, nullptr);
  // Both windows get a normal state and a rectangle of their own, so a lost or exchanged position
  // shows in the comparison at the end.
  Frame(a)->showNormal();
  Frame(a)->setGeometry(10, 10, 300, 200);
  Frame(b)->showNormal();
  Frame(b)->setGeometry(60, 50, 320, 240);
  form->MdiArea()->setActiveSubWindow(Frame(b));
  // Lets pending window events be handled before the form's geometry is taken as the reference.
  shelluitest::RunLoopFor(20);
  const QRect before = form->geometry();

  Run(cmFullScreen, b);
  EXPECT_TRUE(form->FullScreen);
  EXPECT_TRUE(form->isFullScreen());
  EXPECT_TRUE(CommandManager().IsChecked(cmFullScreen));

  // The same command leaves full screen again.
  Run(cmFullScreen, b);
  shelluitest::RunLoopFor(20);
  EXPECT_FALSE(form->FullScreen);
  EXPECT_FALSE(form->isFullScreen());
  EXPECT_EQ(form->geometry(), before);
  EXPECT_EQ(Frame(a)->geometry(), QRect(10, 10, 300, 200));
  EXPECT_EQ(Frame(b)->geometry(), QRect(60, 50, 320, 240));
  EXPECT_FALSE(Frame(a)->isMaximized());
}

TEST_F(ViewWindowCommandsTest, MinimizeAllIsUndoneWindowByWindow) {
  TDoc* c = Open("lo-plain.rtf", "c.rtf");
  ASSERT_NE(c, nullptr);
  for (TDoc* doc : {a, b, c}) Frame(doc)->showNormal();
  Frame(b)->showMinimized();  // minimised before: not the command's
  // One window is already minimised, yet there is nothing to undo: the command depends on the
  // marks Minimize All sets, not on the windows' state.
  EXPECT_FALSE(CommandManager().IsEnabled(cmUndoMinimizeAll));

  Run(cmMinimizeAll, c);
  for (TDoc* doc : {a, b, c}) EXPECT_TRUE(Frame(doc)->isMinimized());
  EXPECT_TRUE(CommandManager().IsEnabled(cmUndoMinimizeAll));
  // The user puts c back meanwhile: the undo leaves it alone.
  Frame(c)->showNormal();
  // A rectangle of its own shows that the undo did not move or resize the window, which a check of
  // the minimised state alone would miss.
  Frame(c)->setGeometry(5, 5, 200, 150);

  Run(cmUndoMinimizeAll, c);
  EXPECT_FALSE(Frame(a)->isMinimized());
  EXPECT_TRUE(Frame(b)->isMinimized());
  EXPECT_EQ(Frame(c)->geometry(), QRect(5, 5, 200, 150));
  EXPECT_FALSE(CommandManager().IsEnabled(cmUndoMinimizeAll));  // every mark dropped
}

TEST_F(ViewWindowCommandsTest, MinimizeAllGivesTheMaximisedWindowItsStateBack) {
  ASSERT_NE(b, nullptr);
  Frame(b)->showMaximized();
  Run(cmMinimizeAll, b);
  EXPECT_TRUE(Frame(a)->isMinimized());
  EXPECT_TRUE(Frame(b)->isMinimized());
  Run(cmUndoMinimizeAll, b);
  // The undo brings back the state before the command, here maximised, not merely a normal window.
  EXPECT_TRUE(Frame(b)->isMaximized());
}

TEST(TileRects, ShareTheAreaInStripsOfUpToThree) {
  const TRect area{0, 0, 600, 300};
  // With true the windows lie one above the other, with false side by side. Neighbours share an
  // edge value: 300 high for two gives 0 to 150 and 150 to 300.
  EXPECT_EQ(TileRects(area, 2, true), (std::vector<TRect>{{0, 0, 600, 150}, {0, 150, 600, 300}}));
  EXPECT_EQ(TileRects(area, 2, false), (std::vector<TRect>{{0, 0, 300, 300}, {300, 0, 600, 300}}));
  EXPECT_EQ(TileRects(area, 1, true), (std::vector<TRect>{area}));
  EXPECT_TRUE(TileRects(area, 0, true).empty());
  // Four windows: two columns of two one above the other.
  EXPECT_EQ(TileRects(area, 4, true),
            (std::vector<TRect>{{0, 0, 300, 150}, {0, 150, 300, 300}, {300, 0, 600, 150}, {300, 150, 600, 300}}));
  // Five: the strips take two and three, covering the area without a gap.
  const std::vector<TRect> five = TileRects(area, 5, false);
  // Must stop the test on a wrong count, because elements 1 and 4 are read next.
  ASSERT_EQ(five.size(), 5u);
  // Element 1 ends the strip of two, 300 wide each. Element 4 ends the strip of three, 600 / 3 =
  // 200 wide each, so it starts at 400.
  EXPECT_EQ(five[1].right, 600);
  EXPECT_EQ(five[4], (TRect{400, 150, 600, 300}));
}

TEST_F(ViewWindowCommandsTest, TileVerticalPutsTheWindowsSideBySide) {
  ASSERT_NE(b, nullptr);
  Run(cmTileVertical, b);
  const QRect viewport = form->MdiArea()->viewport()->rect();
  const QRect ga = Frame(a)->geometry(), gb = Frame(b)->geometry();
  EXPECT_EQ(ga.height(), viewport.height());
  EXPECT_EQ(gb.height(), viewport.height());
  // The widths must add up exactly, so a pixel lost in the division would fail here.
  EXPECT_EQ(ga.width() + gb.width(), viewport.width());
  EXPECT_EQ(gb.x(), 0);  // the active window first
  Run(cmTileHorizontal, b);
  EXPECT_EQ(Frame(a)->geometry().width(), viewport.width());
  EXPECT_EQ(Frame(b)->geometry().y(), 0);
}

TEST_F(ViewWindowCommandsTest, SwapKeepsEachDocumentsZoomAndView) {
  ASSERT_NE(b, nullptr);
  // Declared before the scope that puts it in the slot, so it outlives that scope.
  TMainWindowTiling tiling(*form, CommandManager());
  platform::TScopedService<ISideBySideHost> tilingScope(SideBySideHostSlot, tiling);
  // The documents differ in both view and zoom, so values handed to the wrong one after the swap
  // are noticed.
  a->SetViewMode(vmDraft);
  a->SetZoom(80);
  b->SetViewMode(vmPrintLayout);
  b->SetZoom(150);
  // With just two documents open the partner is clear and no window list has to be answered,
  // unlike with three.
  Run(cmViewSideBySideWith, a);
  ASSERT_TRUE(dispatcher->SideBySideActive);
  Run(cmSwapWindows, a);
  EXPECT_EQ(dispatcher->SideBySideA, b);
  // The same command ends the comparison; only then are the documents' own settings checked.
  Run(cmViewSideBySideWith, a);
  ASSERT_FALSE(dispatcher->SideBySideActive);
  EXPECT_EQ(a->Zoom, 80);
  EXPECT_EQ(a->ViewMode, vmDraft);
  EXPECT_EQ(b->Zoom, 150);
  EXPECT_EQ(b->ViewMode, vmPrintLayout);
}

TEST_F(ViewWindowCommandsTest, ActivateByNumber) {
  ASSERT_NE(b, nullptr);
  // The target is b in both calls, so the number in the command decides. Command numbers count
  // from 1, Doc from 0.
  Run(cmActivateDocument1, b);
  EXPECT_EQ(dispatcher->GetActiveDoc(), dispatcher->Doc(0));
  Run(cmActivateDocument2, b);
  EXPECT_EQ(dispatcher->GetActiveDoc(), dispatcher->Doc(1));
}

TEST_F(ViewWindowCommandsTest, TheWindowListChoosesTheDocument) {
  TDoc* c = Open("lo-plain.rtf", "c.rtf");
  ASSERT_NE(c, nullptr);
  TMainWindowTiling tiling(*form, CommandManager());
  platform::TScopedService<ISideBySideHost> tilingScope(SideBySideHostSlot, tiling);
  // Activate Document: the list of every window, the first chosen.
  QStringList shown;
  // Must be set up before Run, which does not return while the modal dialog is open; the polling
  // timer acts from inside the dialog's loop.
  testsupport::WhenModalShown<TWindowListForm>([&](TWindowListForm& dialog) {
    for (int i = 0; i < dialog.WndLstBx->count(); ++i) shown << dialog.WndLstBx->item(i)->text();
    shown << dialog.windowTitle();
    dialog.WndLstBx->setCurrentRow(0);
    dialog.SetModalResult(mrOk);
    dialog.CloseIfResult();
  });
  Run(cmActivateDocument, c);
  // Three window texts and the dialog's title.
  EXPECT_EQ(shown.size(), 4);
  EXPECT_EQ(shown.back(), "Activate Window");
  EXPECT_EQ(dispatcher->GetActiveDoc(), a);

  // Side by side with three open: the list without the active document; Cancel does nothing.
  testsupport::WhenModalShown<TWindowListForm>([&](TWindowListForm& dialog) {
    // Replaces the earlier texts. Three documents less the active one leave 2 rows.
    shown = {dialog.windowTitle(), QString::number(dialog.WndLstBx->count())};
    dialog.reject();
  });
  Run(cmViewSideBySideWith, a);
  EXPECT_EQ(shown, (QStringList{"View Side by Side With ...", "2"}));
  EXPECT_FALSE(dispatcher->SideBySideActive);
}

}  // namespace
