// The View commands of the toolbars' context menu on the program's toolbar manager (showing
// and hiding a toolbar, large buttons, drop-down menus, box hints and their check marks), the
// overflow form closed after a command, the command pictures in the owner-drawn menus, white
// space hidden and shown keeping the page in view, and the offset synchronised scrolling keeps.
#include <QAction>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "docmanager/DocDisp.h"
#include "document/DocView.h"
#include "document/Document.h"
#include "foundation/Options.h"
#include "foundation/UiServices.h"
#include "foundation/ui/Menus.h"
#include "platform/qt/QtCanvas.h"
#include "resources/CommandIds.h"
#include "resources/ProgramResources.h"
#include "shell/ui/CommandBodies.h"
#include "shell/ui/MainMenu.h"
#include "shell/ui/ToolbarManager.h"
#include "shell/ui/ViewCommands.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "view/Page.h"
#include "view/Pagination.h"
#include "view/ui/DocWindows.h"
#include "tests/support/ToolbarTestHost.h"

namespace {

struct TRowsHost : testsupport::TTestToolbarHost {
  TRowsHost() { Now = 1000; }
};

class ToolbarViewCommandsTest : public shelluitest::MainFormFixture {
 protected:
  static void SetUpTestSuite() { resources::RegisterProgramResources(); }
  // The members are complete before this body runs, so the manager is already installed as the
  // service when it builds the rows that the tests read.
  ToolbarViewCommandsTest() { manager.ArrangeToolbars(); }
  void Run(TCommandId command) { CommandManager().Execute(command); }
  // Null when the toolbar has no rows or its first control is not a button. Ask again after a
  // command instead of keeping the pointer, since commands can rebuild the rows or, when the
  // toolbar is hidden, empty them.
  TToolbarButton* FirstButton(int toolbar) {
    const auto& rows = manager.Rows[static_cast<std::size_t>(toolbar)];
    return rows.empty() ? nullptr : qobject_cast<TToolbarButton*>(rows[0]->Controls[0]);
  }

  TEditingBodiesScope editingBodies;
  TProgramCommandBodies bodies;
  // Puts the program's command bodies in place for the life of the fixture, so that Run reaches
  // the real View commands.
  platform::TScopedService<ICommandBodies> bodiesScope{CommandBodiesSlot, bodies};
  TRowsHost host;
  TToolbarManager manager{CommandManager(), host, nullptr};
  // Keep this last. Destruction runs in reverse, so the slot lets go of the manager before the
  // manager is destroyed, and the manager goes before its host.
  platform::TScopedService<IToolbarManager> managerScope{ToolbarManagerSlot, manager};
};

TEST_F(ToolbarViewCommandsTest, EachToolbarIsHiddenAndShownAgainWithItsCheckMark) {
  TCommandManager& commands = CommandManager();
  for (TCommandId command : {cmTlbarStandard, cmTlbarFormatting, cmTlbarExtended}) {
    // Relies on the three command ids being consecutive and in the order of the toolbar indexes:
    // cmTlbarExtended gives 2, whose bit in ShownToolbars is 1 << 2 = 4.
    const int index = command - cmTlbarStandard;
    ASSERT_TRUE(commands.IsEnabled(command)) << command;
    EXPECT_TRUE(commands.IsChecked(command)) << command;
    // One run has to change the setting, the check mark, the rows and the shown bit together; the
    // second run below brings the toolbar back.
    Run(command);
    EXPECT_FALSE(manager.Settings.Toolbar(index).Visible) << command;
    EXPECT_FALSE(commands.IsChecked(command)) << command;
    EXPECT_TRUE(manager.Rows[static_cast<std::size_t>(index)].empty()) << command;
    EXPECT_EQ(manager.ShownToolbars & (1u << index), 0u) << command;
    Run(command);
    EXPECT_TRUE(commands.IsChecked(command)) << command;
    EXPECT_FALSE(manager.Rows[static_cast<std::size_t>(index)].empty()) << command;
  }
}

TEST_F(ToolbarViewCommandsTest, LargeButtonsDropDownMenusAndBoxHintsSwitchAndShow) {
  TCommandManager& commands = CommandManager();
  // Large buttons: the 32-pixel pictures on buttons twice as large, and back.
  ASSERT_FALSE(commands.IsChecked(cmTlbarLargeButtons));
  // The height is kept as a number, not read from the old button later, because changing the size
  // may replace the buttons.
  const int smallHeight = FirstButton(tbStandard)->height();
  Run(cmTlbarLargeButtons);
  EXPECT_TRUE(manager.Settings.LargeButtons);
  EXPECT_TRUE(commands.IsChecked(cmTlbarLargeButtons));
  EXPECT_TRUE(manager.GetButtonImages().LargeLoaded());
  TToolbarButton* large = FirstButton(tbStandard);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(large->iconSize(), QSize(32, 32));
  // value(0) gives an invalid QSize for an empty list, so an icon without pictures fails the check
  // instead of reading past the end.
  EXPECT_EQ(large->icon().availableSizes().value(0), QSize(32, 32));
  EXPECT_GT(large->height(), smallHeight);
  Run(cmTlbarLargeButtons);
  EXPECT_FALSE(commands.IsChecked(cmTlbarLargeButtons));
  EXPECT_EQ(FirstButton(tbStandard)->iconSize(), QSize(16, 16));
  EXPECT_EQ(FirstButton(tbStandard)->height(), smallHeight);

  // Drop-down menus: New (100) loses its arrow and gets it back.
  ASSERT_TRUE(commands.IsChecked(cmTlbarDropDownMenus));
  // The checks on the arrow below only mean something if the first button really is New.
  ASSERT_EQ(FirstButton(tbStandard)->Tag, 100);
  EXPECT_EQ(FirstButton(tbStandard)->popupMode(), QToolButton::MenuButtonPopup);
  Run(cmTlbarDropDownMenus);
  EXPECT_FALSE(commands.IsChecked(cmTlbarDropDownMenus));
  EXPECT_EQ(FirstButton(tbStandard)->menu(), nullptr);
  Run(cmTlbarDropDownMenus);
  EXPECT_TRUE(commands.IsChecked(cmTlbarDropDownMenus));
  EXPECT_EQ(FirstButton(tbStandard)->popupMode(), QToolButton::MenuButtonPopup);

  // Box hints: the setting the toolbar boxes read.
  ASSERT_TRUE(commands.IsChecked(cmTlbarComboBoxHints));
  Run(cmTlbarComboBoxHints);
  EXPECT_FALSE(manager.Settings.ComboBoxHints);
  EXPECT_FALSE(commands.IsChecked(cmTlbarComboBoxHints));
  // Read through UiServices as well, to show that the change gets through to code that does not
  // hold the manager.
  EXPECT_FALSE(UiServices().ToolbarComboBoxHints());
  Run(cmTlbarComboBoxHints);
  EXPECT_TRUE(UiServices().ToolbarComboBoxHints());
}

TEST_F(ToolbarViewCommandsTest, ACommandClosesTheOpenOverflowForm) {
  host.Width = 300;
  manager.ArrangeToolbars();
  const auto& rows = manager.Rows[tbStandard];
  // At a width of 300 there must be a second row; without one there would be no More button to
  // click.
  ASSERT_GT(rows.size(), 1u);
  auto* more = rows[0]->Controls.back()->findChild<TToolbarButton*>();
  ASSERT_NE(more, nullptr);
  more->click();
  ASSERT_NE(manager.OverflowForms[tbStandard], nullptr);
  ASSERT_TRUE(manager.OverflowForms[tbStandard]->isVisible());
  manager.ClearPopupLock();  // the idle pass after the opening
  // Run twice so that the status bar ends as it was. The form is not closed by hand anywhere here,
  // so running the commands is what hides it.
  Run(cmStatusBar);
  Run(cmStatusBar);
  EXPECT_FALSE(manager.OverflowForms[tbStandard]->isVisible());
}

TEST_F(ToolbarViewCommandsTest, OwnerDrawnMenusShowTheCommandPictures) {
  // Index 0 means no picture, and the walk through the menus below relies on that.
  EXPECT_EQ(MenuPictureIndex(0), 0);
  EXPECT_EQ(MenuPictureIndex(100), 1);
  EXPECT_EQ(MenuPictureIndex(150), 0);  // no picture
  EXPECT_EQ(UiServices().ToolbarImageIndex(100), 1);
  // The picture drawn by the services is the strip's, its olive background left out.
  platform::TQtCanvas canvas(16, 16);
  // Magenta marks the pixels that the drawing leaves alone. After the call a pixel is either still
  // magenta or part of the picture, and olive must not appear at all.
  canvas.FillSolidRect({0, 0, 16, 16}, platform::RGB(255, 0, 255));
  UiServices().DrawToolbarImage(canvas, 1, 0, 0, false);
  int drawn = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const TColorRef c = canvas.GetPixel(x, y);
      EXPECT_NE(c, platform::RGB(0x80, 0x80, 0x00)) << x << "," << y;
      if (c != platform::RGB(255, 0, 255)) ++drawn;
    }
  // Guards against a call that draws nothing, which would pass the olive check; more than 30 of
  // the 256 pixels must have changed.
  EXPECT_GT(drawn, 30);

  // The main menu's New item has its picture, Exit (1200) shows none.
  QMenuBar* bar = form->MainMenu() != nullptr ? &form->MainMenu()->Bar() : nullptr;
  ASSERT_NE(bar, nullptr);
  QAction* newItem = FindMenuItemByCommand(bar, 100);
  ASSERT_NE(newItem, nullptr);
  EXPECT_FALSE(newItem->icon().isNull());
  int withPictures = 0, without = 0;
  // A std::function, because the lambda calls itself by name to go down into submenus, which a
  // plain auto lambda cannot do.
  const std::function<void(QWidget*)> walk = [&](QWidget* menu) {
    for (QAction* a : menu->actions()) {
      if (a->menu() != nullptr) walk(a->menu());
      const TCommandId command = CommandOf(a);
      // Items that open a submenu were followed just above and are not counted themselves;
      // separators and items without a command are left out too.
      if (command <= 0 || a->isSeparator() || a->menu() != nullptr) continue;
      const bool has = MenuPictureIndex(command) > 0;
      EXPECT_EQ(!a->icon().isNull(), has) << command;
      (has ? withPictures : without) += 1;
    }
  };
  walk(bar);
  // Shows that the walk really reached the menus and met both kinds of item; with no items the
  // check inside it would never have run.
  EXPECT_GT(withPictures, 40);
  EXPECT_GT(without, 0);
}

// Six pages, each a page break ahead of a few lines.
std::string PagesRtf() {
  std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\n";
  for (int page = 0; page < 6; ++page) {
    for (int line = 0; line < 4; ++line) rtf += "\\pard Page " + std::to_string(page) + " line " + std::to_string(line) + "\\par\n";
    // No break after the last page, or the text would end in a seventh, empty page: six pages need
    // five breaks.
    if (page < 5) rtf += "\\pard\\page\\par\n";
  }
  return rtf + "}";
}

class WhiteSpaceAndSyncTest : public shelluitest::MainFormFixture {
 protected:
  static void SetUpTestSuite() { resources::RegisterProgramResources(); }
  WhiteSpaceAndSyncTest() {
    form->showNormal();
    form->setGeometry(40, 40, 900, 700);
    // Options() outlives the test, so both settings are saved here and put back by the destructor,
    // which also runs when an ASSERT ends the test early.
    hideWhiteSpace = Options()->View.HideWhiteSpace;
    sync = Options()->Internal.SideBySide_SyncScroll;
  }
  ~WhiteSpaceAndSyncTest() override {
    Options()->View.HideWhiteSpace = hideWhiteSpace;
    Options()->Internal.SideBySide_SyncScroll = sync;
  }
  // Writes the text to a file in the test's home folder and opens it the way the program does.
  // Returns null if opening fails, so callers assert on the result before using it.
  TDoc* OpenText(const std::string& name, const std::string& rtf) {
    const std::string path = home.Dir().File(name);
    testsupport::WriteFile(path, rtf);
    return dispatcher->OpenFile(path) ? dispatcher->GetActiveDoc() : nullptr;
  }
  // Runs the command on the given document through a target scope that ends with this function, so
  // later commands are not tied to that document.
  void Run(TCommandId command, TDoc* target) {
    TCommandManager::TTargetDocScope scope(CommandManager(), target);
    CommandManager().Execute(command);
  }

  TEditingBodiesScope editingBodies;
  TProgramCommandBodies bodies;
  platform::TScopedService<ICommandBodies> bodiesScope{CommandBodiesSlot, bodies};
  bool hideWhiteSpace = false, sync = true;
};

TEST_F(WhiteSpaceAndSyncTest, HidingAndShowingWhiteSpaceKeepsTheLastPageInViewWhereItStood) {
  TDoc* doc = OpenText("pages.rtf", PagesRtf());
  ASSERT_NE(doc, nullptr);
  form->SubWindowOf(doc)->showMaximized();
  // White space must be showing at the start, because the loop below expects its first run to hide
  // it and its second to show it.
  Options()->View.HideWhiteSpace = false;
  view::CompletePagination(*doc);
  // The page rectangles are used for scrolling below, so the pages have to be complete and
  // arranged first.
  DocWindowServices().ArrangePages(*doc);
  ASSERT_GE(view::PageCount(*doc), 6);
  const std::int32_t height = DocWindowServices().ViewHeight(*doc);
  ASSERT_GT(height, 100);
  // Page 3's top a little below the top of the view.
  doc->ScrollTo(TPoint{doc->ScrollOrigin.X, view::PageAt(*doc, 3)->Rect.top - 40});
  std::int32_t top = 0;
  // Returns the last page in view and sets top to the distance from the top of the view to that
  // page. This may be a page after 3 if more than one fits, so the loop follows the page returned.
  const std::int32_t page = LastVisiblePage(*doc, height, top);
  ASSERT_GE(page, 3);
  for (bool hidden : {true, false}) {
    Run(cmHideShowWhiteSpace, doc);
    EXPECT_EQ(Options()->View.HideWhiteSpace, hidden);
    EXPECT_TRUE(CommandManager().IsChecked(cmHideShowWhiteSpace) == hidden);
    const TPage* p = view::PageAt(*doc, page);
    ASSERT_NE(p, nullptr) << hidden;
    // Hiding white space moves the pages, so the scroll position must move with them. If the page
    // goes from 3000 to 2600 and top is 40, the origin has to go from 2960 to 2560.
    EXPECT_EQ(p->Rect.top - doc->ScrollOrigin.Y, top) << hidden;
    // The command must leave no state behind: the dispatcher's 0x10 bit is clear and the
    // document's flag stack is empty after both runs.
    EXPECT_EQ(dispatcher->Flags & 0x10, 0) << hidden;
    EXPECT_EQ(doc->FlagStackDepth(), 0) << hidden;
  }
}

TEST_F(WhiteSpaceAndSyncTest, SynchronisedScrollingKeepsThePresentOffset) {
  TDoc* a = OpenText("a.rtf", PagesRtf());
  TDoc* b = OpenText("b.rtf", PagesRtf());
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  Options()->Internal.SideBySide_SyncScroll = true;
  Run(cmViewSideBySideWith, a);
  ASSERT_TRUE(dispatcher->SideBySideActive);
  // The dispatcher decides which document is A and which is B, so the pair is taken from it and
  // not assumed to follow the order of opening.
  TDoc* first = dispatcher->SideBySideA;
  TDoc* second = dispatcher->SideBySideB;
  view::CompletePagination(*first);
  view::CompletePagination(*second);
  DocWindowServices().ArrangePages(*first);
  DocWindowServices().ArrangePages(*second);
  // Off: the second scrolls on its own.
  Run(cmSynchronizedScrolling, first);
  EXPECT_FALSE(Options()->Internal.SideBySide_SyncScroll);
  second->ScrollTo(TPoint{second->ScrollOrigin.X, second->ScrollOrigin.Y + 120});
  // Measured from the real positions and not taken as 120, since the two need not have started
  // level and scrolling may stop at a limit.
  const std::int32_t offset = second->ScrollOrigin.Y - first->ScrollOrigin.Y;
  // With an offset of 0 the checks below would also pass if nothing had been kept.
  ASSERT_NE(offset, 0);
  // On again: the present offset is kept.
  Run(cmSynchronizedScrolling, first);
  EXPECT_TRUE(Options()->Internal.SideBySide_SyncScroll);
  // A document's SyncOffset is the other's position minus its own, so the two have opposite signs.
  // With the first at 0 and the second at 120 they are 120 and -120.
  EXPECT_EQ(first->ScrollOrigin.SyncOffset, offset);
  EXPECT_EQ(second->ScrollOrigin.SyncOffset, -offset);
  // Whichever of the two is active scrolls, the other follows at that offset.
  TDoc* active = dispatcher->GetActiveDoc();
  ASSERT_TRUE(active == first || active == second);
  TDoc* other = active == first ? second : first;
  active->ScrollTo(TPoint{active->ScrollOrigin.X, active->ScrollOrigin.Y + 200});
  // Holds whichever one is active: if the first moves from 0 to 200 with an offset of 120, the
  // second must stand at 320.
  EXPECT_EQ(other->ScrollOrigin.Y - active->ScrollOrigin.Y, active->ScrollOrigin.SyncOffset);
}

}  // namespace
