// The Customize Toolbars dialog on a toolbar manager of its own: the available and installed
// lists, ">>" and "<<", Up and Down, the drop rules, Apply, Restore Default, OK and Cancel,
// the sets switched by the pages, the toolbar the dialog opens on, and the look.
#include "shell/ui/CustomizeToolbars.h"

#include <QCheckBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QVBoxLayout>

#include "foundation/ui/QtText.h"
#include "shell/ui/CommandListItem.h"
#include "shell/ui/ToolbarManager.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/ToolbarTestHost.h"

namespace {

struct TTestHost : testsupport::TTestToolbarHost {
  TTestHost() : TTestToolbarHost(-1, -1) {}
};

// Index i of the result is row i of the list; an empty list gives an empty vector.
std::vector<std::int64_t> Objects(const QListWidget& list) {
  std::vector<std::int64_t> out;
  for (int i = 0; i < list.count(); ++i) out.push_back(CommandListItemObject(list, i));
  return out;
}

bool Holds(const QListWidget& list, std::int64_t value) {
  const auto o = Objects(list);
  return std::find(o.begin(), o.end(), value) != o.end();
}

class CustomizeToolbarsTest : public shelluitest::MainFormFixture {
 protected:
  static void SetUpTestSuite() { resources::RegisterProgramResources(); }
  // The last customized toolbar is remembered outside the dialog, so it is put back to 0;
  // otherwise the toolbar left by one test would decide where the dialog opens in the next.
  CustomizeToolbarsTest() {
    SetLastCustomizedToolbar(0);
    manager.ArrangeToolbars();
  }
  TTestHost host;
  // Declared after host because it is built on it: members are destroyed in reverse order, so the
  // host outlives the manager.
  TToolbarManager manager{CommandManager(), host, nullptr};
};

TEST_F(CustomizeToolbarsTest, AddingAndRemovingMoveCommandsButTheSeparatorStays) {
  TCustomizeToolbarForm form(nullptr, manager);
  EXPECT_EQ(form.windowTitle().toStdString(), "Toolbars");
  ASSERT_GT(form.AvailCmdLstBx->count(), 1);
  EXPECT_EQ(CommandListItemObject(*form.AvailCmdLstBx, 0), ToolbarSeparator);
  EXPECT_EQ(form.AvailCmdLstBx->item(0)->text().toStdString(), "Separator");
  // Nothing installed is offered.
  for (const TCommandId c : form.CurrentList()) EXPECT_TRUE(c == ToolbarSeparator || !Holds(*form.AvailCmdLstBx, c)) << c;
  const std::size_t before = form.CurrentList().size();
  form.AvailCmdLstBx->setCurrentRow(0);
  // The selected installed row is the insertion place: with row 1 selected the separator lands at
  // index 1 and the entry that stood there moves down.
  form.PanelCmdLstBx->setCurrentRow(1);
  form.AddCmdBtn->click();
  EXPECT_EQ(form.CurrentList().size(), before + 1);
  EXPECT_EQ(form.CurrentList()[1], ToolbarSeparator);
  EXPECT_EQ(CommandListItemObject(*form.AvailCmdLstBx, 0), ToolbarSeparator);
  EXPECT_EQ(form.PanelCmdLstBx->currentRow(), 1);
  // A command leaves the available list and comes back when removed.
  form.AvailCmdLstBx->setCurrentRow(1);
  // Both values are read before the click, because moving the command out shifts the rows below it
  // up.
  const std::int64_t command = CommandListItemObject(*form.AvailCmdLstBx, 1);
  const std::int64_t following = CommandListItemObject(*form.AvailCmdLstBx, 2);
  form.AddCmdBtn->click();
  EXPECT_FALSE(Holds(*form.AvailCmdLstBx, command));
  EXPECT_EQ(CommandListItemObject(*form.AvailCmdLstBx, form.AvailCmdLstBx->currentRow()), following);
  EXPECT_EQ(CommandListItemObject(*form.PanelCmdLstBx, form.PanelCmdLstBx->currentRow()), command);
  form.RmvCmdBtn->click();
  EXPECT_TRUE(Holds(*form.AvailCmdLstBx, command));
  EXPECT_EQ(CommandListItemObject(*form.AvailCmdLstBx, form.AvailCmdLstBx->currentRow()), command);
  EXPECT_TRUE(form.Dirty);
  // The real toolbar is untouched until Apply.
  EXPECT_EQ(manager.Settings.Toolbar(0).Commands.size(), before);
}

TEST_F(CustomizeToolbarsTest, UpDownAndTheDropRules) {
  TCustomizeToolbarForm form(nullptr, manager);
  const TCommandList start = form.CurrentList();
  ASSERT_GE(start.size(), 4u);
  form.PanelCmdLstBx->setCurrentRow(0);
  EXPECT_FALSE(form.UpBtn->isEnabled());
  EXPECT_TRUE(form.DownBtn->isEnabled());
  // Down swaps entries 0 and 1 and the selection goes along, so the Up click acts on the same
  // command and restores the starting order.
  form.DownBtn->click();
  EXPECT_EQ(form.CurrentList()[1], start[0]);
  EXPECT_EQ(form.PanelCmdLstBx->currentRow(), 1);
  form.UpBtn->click();
  EXPECT_EQ(form.CurrentList(), start);
  // Onto its own place or the next one: refused; two places down moves it by one.
  form.PanelCmdLstBx->setCurrentRow(0);
  // A target is a gap counted before the move. For A B C D with A selected, gap 0 lies before A
  // and gap 1 right behind it, so neither changes anything; gap 2 gives B A C D.
  EXPECT_FALSE(form.AcceptsInstalledDrop(form.PanelCmdLstBx, 0));
  EXPECT_FALSE(form.AcceptsInstalledDrop(form.PanelCmdLstBx, 1));
  ASSERT_TRUE(form.AcceptsInstalledDrop(form.PanelCmdLstBx, 2));
  form.DropOnInstalled(form.PanelCmdLstBx, 2);
  EXPECT_EQ(form.CurrentList()[0], start[1]);
  EXPECT_EQ(form.CurrentList()[1], start[0]);
  EXPECT_EQ(form.PanelCmdLstBx->currentRow(), 1);
  // From the available list: inserted at the target.
  form.AvailCmdLstBx->setCurrentRow(1);
  const std::int64_t command = CommandListItemObject(*form.AvailCmdLstBx, 1);
  // The source is the current row of the list passed in; entries from index 3 on move down by one.
  form.DropOnInstalled(form.AvailCmdLstBx, 3);
  EXPECT_EQ(form.CurrentList()[3], command);
  EXPECT_FALSE(Holds(*form.AvailCmdLstBx, command));
  // The target follows the rows: rounded to the nearest row boundary.
  EXPECT_EQ(form.DragTarget(0), 0);
  // Five pixels short of the second row's lower edge, so the nearest boundary is 2. A position far
  // below the rows is held at the count, which means appending.
  EXPECT_EQ(form.DragTarget(CommandItemHeight * 2 - 5), 2);
  EXPECT_EQ(form.DragTarget(100000), form.PanelCmdLstBx->count());
  EXPECT_TRUE(form.AcceptsAvailableDrop(form.PanelCmdLstBx));
  EXPECT_FALSE(form.AcceptsAvailableDrop(form.AvailCmdLstBx));
}

TEST_F(CustomizeToolbarsTest, CancelAfterApplyRestoresTheToolbarsAndOkKeeps) {
  const TCommandList original = manager.Settings.Toolbar(0).Commands;
  const bool hints = manager.Settings.ShowHotKeys;
  {
    TCustomizeToolbarForm form(nullptr, manager);
    form.PanelCmdLstBx->setCurrentRow(0);
    form.RmvCmdBtn->click();
    form.ShowHotKeyChkBx->setChecked(!hints);
    form.Working.ShowHotKeys = !hints;
    // Apply writes the working settings to the manager while the dialog stays open.
    form.ApplyBtn->click();
    EXPECT_EQ(manager.Settings.Toolbar(0).Commands.size(), original.size() - 1);
    EXPECT_NE(manager.Settings.ShowHotKeys, hints);
    form.show();
    form.CancelBtn->click();
  }
  // Cancel goes back to the state at opening, not to the last applied one.
  EXPECT_EQ(manager.Settings.Toolbar(0).Commands, original);
  EXPECT_EQ(manager.Settings.ShowHotKeys, hints);
  {
    TCustomizeToolbarForm form(nullptr, manager);
    form.PanelCmbBx->setCurrentIndex(2);
    form.PanelCmdLstBx->setCurrentRow(0);
    form.RmvCmdBtn->click();
    form.DoubleCtrlChkBx->setChecked(!manager.Settings.DblCtrl);
    // Kept aside because OK overwrites the setting this value was derived from.
    const bool dbl = form.DoubleCtrlChkBx->isChecked();
    form.show();
    // No Apply comes first: OK itself writes the settings, and toolbar 2 is remembered for the
    // next dialog.
    form.OkBtn->click();
    EXPECT_EQ(manager.Settings.DblCtrl, dbl);
    EXPECT_EQ(manager.Settings.Toolbar(2).Commands, form.Working.Toolbar(2).Commands);
  }
  EXPECT_EQ(LastCustomizedToolbar(), 2);
  // Restore Default applies at once.
  TCustomizeToolbarForm form(nullptr, manager);
  EXPECT_EQ(form.PanelCmbBx->currentIndex(), 2);
  form.ResetBtn->click();
  EXPECT_EQ(manager.Settings.Toolbar(2).Commands, DefaultToolbarCommands(2, false));
  EXPECT_TRUE(form.Applied);
}

TEST_F(CustomizeToolbarsTest, APageSwitchesTheRealSetsAndAFixedToolbarOpensTheLastListed) {
  // Replaces the 0 set by the fixture, so the 2 below comes from the dialog's own fallback and not
  // from a remembered value.
  SetLastCustomizedToolbar(tbHeaderFooter);
  TCustomizeToolbarForm form(nullptr, manager);
  EXPECT_EQ(form.PanelCmbBx->currentIndex(), 2);
  EXPECT_EQ(form.Toolbar, 2);
  EXPECT_FALSE(manager.ShowsAlternativeSets());
  // The page acts on the manager at once, without Apply, and CurrentList follows it to the other
  // set of the same toolbar.
  form.CmdSetPgCtrl->setCurrentIndex(1);
  EXPECT_TRUE(manager.ShowsAlternativeSets());
  EXPECT_EQ(form.CurrentList(), form.Working.Toolbar(2).AlternativeCommands);
  form.CmdSetPgCtrl->setCurrentIndex(0);
  EXPECT_FALSE(manager.ShowsAlternativeSets());
}

TEST_F(CustomizeToolbarsTest, AnInstalledListAutoScrollsWhileDragging) {
  TCustomizeToolbarForm form(nullptr, manager);
  form.CmdCatCmbBx->setCurrentIndex(7);  // all commands
  for (int i = 0; i < 12; ++i) {
    // Row 0 is the separator, which would stay. An added command leaves the list, so row 1 is a
    // new command in each pass and the installed list grows long enough to scroll.
    form.AvailCmdLstBx->setCurrentRow(1);
    form.AddCmdBtn->click();
  }
  form.show();
  QScrollBar* bar = form.PanelCmdLstBx->verticalScrollBar();
  bar->setValue(0);
  form.AutoScrollDrag(-1);
  EXPECT_EQ(bar->value(), 0);
  const int h = form.PanelCmdLstBx->viewport()->height();
  // The step is the number of whole rows the pointer is outside the view: three rows and 3 pixels
  // below scroll from 0 to 3, two rows and 3 pixels above go back to 1.
  form.AutoScrollDrag(h + 3 * CommandItemHeight + 3);
  EXPECT_EQ(bar->value(), 3);
  form.AutoScrollDrag(-2 * CommandItemHeight - 3);
  EXPECT_EQ(bar->value(), 1);
  form.AutoScrollDrag(100000);
  EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(CustomizeToolbarsTest, TheAutoScrollRunsOnTheMainWindowsPeriodicCallback) {
  {
    TCustomizeToolbarForm dialog(nullptr, manager);
    // The fixture's form is the main window; the dialog hooks itself into its tick when
    // constructed.
    ASSERT_TRUE(form->TickHandler);
    // No drag under way: a tick moves nothing.
    const int top = dialog.PanelCmdLstBx->verticalScrollBar()->value();
    form->TickHandler();
    EXPECT_EQ(dialog.PanelCmdLstBx->verticalScrollBar()->value(), top);
  }
  // The block has destroyed the dialog by now; a handler left behind would call into a dead object
  // on the next tick.
  EXPECT_FALSE(form->TickHandler);
}

TEST_F(CustomizeToolbarsTest, TheColourCommandsShowTheirColourBarUnderThePicture) {
  platform::TScopedService<IToolbarManager> registered{ToolbarManagerSlot, manager};
  QListWidget list;
  list.resize(200, 3 * CommandItemHeight);
  MakeCommandList(list, CommandManager());
  AddCommandListItem(list, "Font Color", 705);
  AddCommandListItem(list, "Bold", 9000);
  QImage image(200, 2 * CommandItemHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The block ends the painter, and with it the painting, before the pixels are read.
    QPainter painter(&image);
    DrawCommandListItem(painter, list, 0, QRect(0, 0, 200, CommandItemHeight), CommandManager());
    DrawCommandListItem(painter, list, 1, QRect(0, CommandItemHeight, 200, CommandItemHeight), CommandManager());
  }
  // The host's current colour (0x0000FF, red) fills the bar 2h/3 down the 22-pixel cell.
  EXPECT_EQ(QColor(image.pixel(2 + 11, 1 + 16)), QColor(255, 0, 0));
  EXPECT_NE(QColor(image.pixel(2 + 11, CommandItemHeight + 1 + 16)), QColor(255, 0, 0));
}

TEST_F(CustomizeToolbarsTest, TheDialogLooksAsReviewed) {
  TCustomizeToolbarForm form(nullptr, manager);
  form.show();
  testsupport::ExpectLooksLike(form.grab().toImage(), QStringLiteral(QV_TEST_DATA_DIR "/ui/customize-toolbars.png"));
}

TEST_F(CustomizeToolbarsTest, ALongCaptionIsShortenedAndShownWholeAsTheHint) {
  const QFontMetrics metrics(QApplication::font());
  const QString caption = QStringLiteral("Insert a very long command caption, that goes on");
  const QString cut = ShortenedCaption(caption, metrics, 120);
  EXPECT_TRUE(cut.endsWith(QStringLiteral("...")));
  EXPECT_LE(metrics.horizontalAdvance(cut), 120);
  // With the three dots taken off, the text must not end in a space or comma, so a cut right
  // behind "caption," has to go back further.
  EXPECT_FALSE(cut.chopped(3).endsWith(QLatin1Char(' ')) || cut.chopped(3).endsWith(QLatin1Char(',')));
  EXPECT_EQ(ShortenedCaption(QStringLiteral("Bold"), metrics, 120), QStringLiteral("Bold"));
  QListWidget list;
  list.resize(120, 100);
  AddCommandListItem(list, QToAnsi(caption), 12120);
  AddCommandListItem(list, "Bold", 12120);
  MakeCommandList(list, CommandManager());
  list.show();
  UpdateListItemHint(list, 5, 5);
  EXPECT_EQ(list.toolTip(), caption);
  // This point is in the second row, whose caption fits, so the hint of the first row must be
  // cleared and not linger.
  UpdateListItemHint(list, 5, CommandItemHeight + 5);
  EXPECT_TRUE(list.toolTip().isEmpty());
}

}  // namespace
