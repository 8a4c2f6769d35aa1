// The Menus dialog on the program's main menu: the copy and its buttons, adding with the
// duplicate message, a damaged stored block, Restore Default then Cancel, dragging an item out
// of the cascade, the Windows-1252 captions, a long menu that scrolls, OK through the command
// with the main menu rebuilt, and the look.
#include "shell/ui/CustomizeMenus.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include "foundation/Options.h"
#include "foundation/ui/Menus.h"
#include "shell/ui/CommandListItem.h"
#include "shell/ui/MainMenu.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/QtTestSupport.h"

namespace {

// Drives the menu editor through its buttons, mouse, keys and its working copy, Work, and compares
// the result with the block stored in Options and with the real menu bar. Edits stay in Work until
// OK writes them to Options()->Internal.MainMenu, while Restore Default clears that block at once.
// An empty block stands for the default menu, so the fixture empties it before and after each test
// to keep one test's menu out of the next. Paths such as {0, 1} name a menu and then an item in
// it, both counted from 0.
class CustomizeMenusTest : public shelluitest::CommandWindowFixture {
 protected:
  CustomizeMenusTest() {
    if (Options() != nullptr) Options()->Internal.MainMenu.clear();
  }
  ~CustomizeMenusTest() override {
    if (Options() != nullptr) Options()->Internal.MainMenu.clear();
  }
  // Finds a command's row by the value stored with the item, not by its text; -1 when the list now
  // shown does not hold it.
  static int RowOf(const QListWidget& list, std::int64_t value) {
    for (int i = 0; i < list.count(); ++i)
      if (CommandListItemObject(list, i) == value) return i;
    return -1;
  }
};

TEST_F(CustomizeMenusTest, TheCopyOpensOnTheFirstItemAndAddingChecksDuplicates) {
  ASSERT_NE(Options(), nullptr);
  TCustomizeMenuFrm form(nullptr, CommandManager());
  EXPECT_EQ(form.windowTitle().toStdString(), "Menus");
  ASSERT_FALSE(form.Work.Menu.empty());
  EXPECT_EQ(form.Work.Menu[0].Caption, "&File");
  // The dialog starts on the first item of the first menu, which is why Up is disabled.
  EXPECT_EQ(form.Work.Selected, (TMenuPath{0, 0}));
  EXPECT_FALSE(form.UpBtn->isEnabled());
  EXPECT_TRUE(form.AddBtn->isEnabled());
  EXPECT_EQ(form.CmdLstBx->item(0)->text().toStdString(), "Separator");
  form.Work.Select({0, 1});
  const TCommandId first = form.Work.Item({0, 1})->Command;
  // The command is looked up in the list below, so the chosen item has to carry a real one.
  ASSERT_NE(first, 0);
  // The command that is selected in the menu added again: both marked, the message lists it.
  form.CmdCmbBx->setCurrentIndex(8);
  const int row = RowOf(*form.CmdLstBx, first);
  ASSERT_GE(row, 0);
  form.CmdLstBx->setCurrentRow(row);
  form.AddBtn->click();
  // A new item goes in after the selected one and becomes the selection, so {0, 1} leads to {0,
  // 2}.
  EXPECT_EQ(form.Work.Selected, (TMenuPath{0, 2}));
  // Both occurrences are marked, the old item as well as the added one.
  EXPECT_EQ(form.Work.Duplicates.size(), 2u);
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_NE(presenter.Texts[0].find("The current menu contains the following duplicate command(s):\r" +
                                    CommandManager().GetHint(first, false, true, false) +
                                    "\r\rYou might wish to remove duplicate entries."),
            AnsiString::npos);
  EXPECT_TRUE(form.Work.Modified);
  form.OkClick();
  // What OK stores has to pass the same check that a stored block is tested with.
  EXPECT_TRUE(TMenuCustomizer::IsSoundBlock(Options()->Internal.MainMenu));
  EXPECT_FALSE(Options()->Internal.MainMenu.empty());
}

TEST_F(CustomizeMenusTest, ADamagedBlockOpensTheDefaultAndRestoreThenCancelKeepsTheDefault) {
  ASSERT_NE(Options(), nullptr);
  // A block that cannot be read must not leave the dialog empty; it opens with the default menu
  // instead.
  Options()->Internal.MainMenu = {1, 'x', 0, 0, 0, 0, 0xFE};
  {
    TCustomizeMenuFrm form(nullptr, CommandManager());
    EXPECT_EQ(form.Work.Menu[0].Caption, "&File");
    EXPECT_GT(form.Work.Menu.size(), 3u);
  }
  // A customised menu without its first item; Restore Default, then Cancel.
  {
    TCustomizeMenuFrm form(nullptr, CommandManager());
    // Removes the selected item, {0, 0}, so the stored menu begins with what was the default's
    // second item.
    form.Work.Delete();
    form.OkClick();
  }
  const std::vector<std::uint8_t> custom = Options()->Internal.MainMenu;
  ASSERT_FALSE(custom.empty());
  TCustomizeMenuFrm form(nullptr, CommandManager());
  // Read from the customised menu, so it differs from the default's first command once that is
  // restored.
  const TCommandId second = form.Work.Item({0, 0})->Command;
  presenter.Answer = mrNo;
  form.RestoreBtn->click();
  // Answering No leaves the stored block as it was.
  EXPECT_EQ(Options()->Internal.MainMenu, custom);
  presenter.Answer = mrYes;
  form.RestoreBtn->click();
  EXPECT_NE(presenter.Texts.back().find("Do you want to restore the original main menus of Quorvell?"), AnsiString::npos);
  // Yes empties the stored block immediately, without waiting for OK.
  EXPECT_TRUE(Options()->Internal.MainMenu.empty());
  EXPECT_NE(form.Work.Item({0, 0})->Command, second);
  EXPECT_FALSE(form.Work.Modified);
  form.show();
  form.CancelBtn->click();
  // Cancel does not bring the customised block back, since the restore was already carried out.
  EXPECT_TRUE(Options()->Internal.MainMenu.empty());
}

TEST_F(CustomizeMenusTest, DraggingAnItemOutOfTheCascadeDeletesIt) {
  TCustomizeMenuFrm form(nullptr, CommandManager());
  form.show();
  // Copied by value, because the deletion puts the next item in the same place.
  const TMenuEntry before = *form.Work.Item({0, 1});
  const QRect r = form.PaintBx->RectOf({0, 1});
  ASSERT_FALSE(r.isNull());
  QTest::mousePress(form.PaintBx, Qt::LeftButton, {}, r.center());
  EXPECT_EQ(form.Work.Selected, (TMenuPath{0, 1}));
  // Still inside the widget, three pixels from its bottom right corner, but away from the drawn
  // cascade.
  const QPoint outside(form.PaintBx->width() - 3, form.PaintBx->height() - 3);
  // Built by hand so that the left button counts as held: a move has no button of its own, and the
  // held ones go in a separate argument.
  QMouseEvent move(QEvent::MouseMove, QPointF(outside), form.PaintBx->mapToGlobal(QPointF(outside)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form.PaintBx, &move);
  EXPECT_TRUE(form.PaintBx->DropOutside);
  QTest::mouseRelease(form.PaintBx, Qt::LeftButton, {}, outside);
  // The item after the deleted one has moved up to {0, 1}.
  EXPECT_NE(*form.Work.Item({0, 1}), before);
  EXPECT_TRUE(form.Work.Modified);
  // Esc during the drag keeps the item.
  const TMenuEntry kept = *form.Work.Item({0, 1});
  // The rectangle is asked for again, as the deletion may have changed the layout.
  QTest::mousePress(form.PaintBx, Qt::LeftButton, {}, form.PaintBx->RectOf({0, 1}).center());
  QApplication::sendEvent(form.PaintBx, &move);
  QTest::keyClick(form.PaintBx, Qt::Key_Escape);
  // Esc has ended the drag, so releasing outside no longer deletes.
  QTest::mouseRelease(form.PaintBx, Qt::LeftButton, {}, outside);
  EXPECT_EQ(*form.Work.Item({0, 1}), kept);
  // Keys move in the cascade.
  form.PaintBx->setFocus();
  QTest::keyClick(form.PaintBx, Qt::Key_Home);
  EXPECT_EQ(form.Work.Selected, (TMenuPath{0, 0}));
  QTest::keyClick(form.PaintBx, Qt::Key_Up);
  // Up from the first item wraps round to the last one.
  EXPECT_EQ(form.Work.Selected.back(), static_cast<int>(form.Work.Menu[0].Children.size()) - 1);
  QTest::keyClick(form.PaintBx, Qt::Key_Right);
  QTest::keyClick(form.PaintBx, Qt::Key_Left);
  EXPECT_EQ(form.Work.Selected.size(), 2u);
}

TEST_F(CustomizeMenusTest, CaptionsAreKeptInWindows1252) {
  AnsiString ansi;
  EXPECT_TRUE(MenuCaptionInWindows1252(WideString(u"Stra\u00DFe \u20AC"), ansi));
  // The literal is split because the e would otherwise be read as another hex digit of the escape.
  // The euro sign is 0x80 in Windows-1252.
  EXPECT_EQ(ansi, "Stra\xDF" "e \x80");
  // A character that the code page lacks makes the conversion fail instead of being replaced.
  EXPECT_FALSE(MenuCaptionInWindows1252(WideString(u"\u03A9mega"), ansi));
  EXPECT_FALSE(MenuCaptionInWindows1252(WideString(u"\u4E2D"), ansi));
  // Rename keeps the hot-key part.
  TCustomizeMenuFrm form(nullptr, CommandManager());
  // Stands in for the caption prompt; the text goes back through the reference, and true accepts
  // it.
  form.AskCaption = [](const AnsiString& title, AnsiString& caption) {
    EXPECT_EQ(title, "Rename Menu Item");
    caption = "&Renamed";
    return true;
  };
  form.Work.Select({0, 1});
  const AnsiString old = form.Work.Item({0, 1})->Caption;
  ASSERT_TRUE(form.RenBtn->isEnabled());
  form.RenBtnClick();
  const AnsiString now = form.Work.Item({0, 1})->Caption;
  EXPECT_EQ(now.substr(0, now.find('\t')).find("Renamed") != AnsiString::npos, true);
  // The part from the tab on holds the hot key, so a caption has a tab after renaming exactly when
  // it had one before.
  EXPECT_EQ(old.find('\t') == AnsiString::npos, now.find('\t') == AnsiString::npos);
}

TEST_F(CustomizeMenusTest, ALongMenuScrollsTheSelectionIntoView) {
  TCustomizeMenuFrm form(nullptr, CommandManager());
  form.show();
  while (form.Work.CanAdd()) form.AddBtn->click();
  // Adding stops at 64 items, which also ends the loop above.
  EXPECT_EQ(form.Work.Menu[0].Children.size(), 64u);
  EXPECT_FALSE(form.AddBtn->isEnabled());
  EXPECT_GT(form.PaintBx->height(), form.ScrlBx->viewport()->height());
  EXPECT_GT(form.ScrlBx->verticalScrollBar()->value(), 0);
  const QRect r = form.PaintBx->RectOf(form.Work.Selected);
  const int top = form.ScrlBx->verticalScrollBar()->value();
  // The selected item's rectangle and the scroll position share the paint box's coordinates, so
  // the item must lie between the top and bottom of the visible part.
  EXPECT_GE(r.top(), top);
  EXPECT_LE(r.bottom(), top + form.ScrlBx->viewport()->height());
}

TEST_F(CustomizeMenusTest, TheCommandRebuildsTheMainMenuAfterOk) {
  ASSERT_NE(GetMainForm(), nullptr);
  ASSERT_TRUE(CommandManager().IsEnabled(635));
  // Queued before the command runs, because Execute does not return until the modal dialog is
  // closed.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<TCustomizeMenuFrm*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->Work.Select({0, 1});
    ASSERT_TRUE(dialog->Work.Rename("&Zebra"));
    dialog->OKBtn->click();
  });
  CommandManager().Execute(635);
  bool found = false;
  // Fetched after the command, since OK rebuilds the menu and earlier pointers to it might no
  // longer hold.
  QMenu* file = GetMainForm()->MainMenu()->Bar().actions().at(0)->menu();
  ASSERT_NE(file, nullptr);
  for (QAction* a : file->actions())
    if (a->text().contains(QStringLiteral("Zebra"))) found = true;
  EXPECT_TRUE(found);
}

TEST_F(CustomizeMenusTest, TheDialogGrowsToEightyPercentOfTheScreen) {
  struct Case {
    QSize screen, dialog;
  };
  const Case cases[] = {
      {{1024, 768}, {780, 520}},  // both limits
      {{1920, 1080}, {780, 520}},
      {{800, 600}, {640, 480}},   // 80 %
      {{700, 500}, {625, 409}},   // 80 % is narrower than the dialog: it keeps its size
  };
  for (const Case& c : cases) {
    // The screen rectangle is passed in, so the sizes do not depend on the real display.
    TCustomizeMenuFrm dialog(nullptr, CommandManager(), QRect(QPoint(0, 0), c.screen));
    EXPECT_EQ(dialog.size(), c.dialog) << c.screen.width();
    // Growth over the smallest size, 625 by 409. A screen of 800 by 600 gives 640 by 480, so dx is
    // 15, dy is 71 and the scroll box becomes 339 by 465.
    const int dx = c.dialog.width() - 625, dy = c.dialog.height() - 409;
    EXPECT_EQ(dialog.ScrlBx->size(), QSize(324 + dx, 394 + dy));
    EXPECT_GE(dialog.PaintBx->width(), 320 + dx);
    EXPECT_GE(dialog.PaintBx->height(), 390 + dy);
    // The right-hand controls keep their distance from the right and bottom edges.
    EXPECT_EQ(dialog.CancelBtn->geometry().right(), c.dialog.width() - 11);
    // QRect::bottom() is the last row inside the rectangle, so height - 8 leaves seven free pixels
    // under the button.
    EXPECT_EQ(dialog.OKBtn->geometry().bottom(), c.dialog.height() - 8);
    // The command list in whole rows; the buttons and the check box below it.
    const int frame = 2 * dialog.CmdLstBx->frameWidth();
    // The height without the frame must divide evenly by the row height, or the last row would be
    // cut.
    EXPECT_EQ((dialog.CmdLstBx->height() - frame) % CommandItemHeight, 0);
    EXPECT_GT(dialog.RenBtn->y(), dialog.CmdLstBx->geometry().bottom());
    EXPECT_LT(dialog.ShowHotKeyChkBx->geometry().bottom(), dialog.OKBtn->y());
    // Only a dialog that grew in height has room for more than nine rows; the 700 by 500 screen
    // gives dy = 0 and skips this.
    if (dy > 0) {
      EXPECT_GT(dialog.CmdLstBx->height(), 9 * CommandItemHeight + frame);
      EXPECT_EQ(dialog.ShowHotKeyChkBx->y(), dialog.RestoreBtn->geometry().bottom() + 21);
    }
  }
}

TEST_F(CustomizeMenusTest, TheDialogLooksAsReviewed) {
  TCustomizeMenuFrm form(nullptr, CommandManager());
  form.show();
  // The picture shows the default menu, which relies on the fixture having emptied the stored
  // block.
  testsupport::ExpectLooksLike(form.grab().toImage(), QStringLiteral(QV_TEST_DATA_DIR "/ui/customize-menus.png"));
}

}  // namespace
