// The string-list browser: the scroll rows of a long list with the auto-repeat, the keys and
// the type-ahead, choosing, the remembered place; and the New Commands dialog.
#include "shell/ui/StrListBrowser.h"

#include <QLabel>

#include "shell/ui/CommandListItem.h"
#include "tests/shell_ui/ShellUiTestSupport.h"

namespace {

std::vector<AnsiString> Bookmarks(int n) {
  std::vector<AnsiString> items;
  for (int i = 0; i < n; ++i) items.push_back("Mark" + std::to_string(1000 + i));
  return items;
}

class StrListBrowserTest : public shelluitest::MainFormFixture {
 protected:
  static void SetUpTestSuite() { resources::RegisterProgramResources(); }
  StrListBrowserTest() { ForgetStringListBrowserPlace(); }
  const QRect desktop{0, 0, 1024, 768};
};

TEST_F(StrListBrowserTest, FiveHundredItemsScrollAndTheLineButtonRepeats) {
  TBrowseStrListForm form(Bookmarks(500), QPoint(900, 700), {}, desktop);
  ASSERT_TRUE(form.Scrolling);
  EXPECT_EQ(form.VisibleRows, (768 * 3 / 4 - 6) / form.RowHeight - 2);
  EXPECT_LE(form.height(), 768 * 3 / 4);
  EXPECT_LE(form.x() + form.width(), 1024);  // kept inside the desktop
  EXPECT_EQ(form.y(), 700 - form.height());
  EXPECT_FALSE(form.CanScroll(0));
  EXPECT_TRUE(form.CanScroll(3));
  // Holding the line-down button: one row per tick after the first; the release after the
  // repeat does not scroll again.
  const QPoint down = form.ButtonRects[3].center();
  QTest::mousePress(&form, Qt::LeftButton, {}, down);
  EXPECT_EQ(form.PressedButton, 3);
  form.AutoRepeat();
  EXPECT_EQ(form.TopIndex, 0);
  form.AutoRepeat();
  form.AutoRepeat();
  EXPECT_EQ(form.TopIndex, 2);
  QTest::mouseRelease(&form, Qt::LeftButton, {}, down);
  EXPECT_EQ(form.TopIndex, 2);
  // A click without repeat scrolls once; the bottom button goes to the end.
  QTest::mouseClick(&form, Qt::LeftButton, {}, down);
  EXPECT_EQ(form.TopIndex, 3);
  QTest::mouseClick(&form, Qt::LeftButton, {}, form.ButtonRects[5].center());
  EXPECT_EQ(form.TopIndex, 500 - form.VisibleRows);
  EXPECT_FALSE(form.CanScroll(4));
}

TEST_F(StrListBrowserTest, TheMainWindowsPeriodicCallbackDrivesTheAutoRepeat) {
  {
    TBrowseStrListForm browser(Bookmarks(500), QPoint(0, 0), {}, desktop);
    ASSERT_TRUE(form->TickHandler);
    QTest::mousePress(&browser, Qt::LeftButton, {}, browser.ButtonRects[3].center());
    for (int i = 0; i < 3; ++i) form->TickHandler();
    EXPECT_EQ(browser.TopIndex, 2);
    QTest::mouseRelease(&browser, Qt::LeftButton, {}, browser.ButtonRects[3].center());
  }
  EXPECT_FALSE(form->TickHandler);  // unregistered when the browser closed
}

TEST_F(StrListBrowserTest, TheScrollButtonPicturesAreOneStripOfSixEnabledAndDisabled) {
  const QImage strip = BrowseStrListPicture();
  ASSERT_EQ(strip.size(), QSize(54, 20));
  EXPECT_LE(strip.colorCount(), 16);
  const QRgb key = strip.pixel(0, 19);
  for (int b = 0; b < 6; ++b) {
    int enabledInk = 0, disabledInk = 0, disabledBlack = 0;
    for (int y = 0; y < 10; ++y)
      for (int x = b * 9; x < b * 9 + 9; ++x) {
        enabledInk += strip.pixel(x, y) == qRgb(0, 0, 0) ? 1 : 0;
        disabledInk += strip.pixel(x, y + 10) != key ? 1 : 0;
        disabledBlack += strip.pixel(x, y + 10) == qRgb(0, 0, 0) ? 1 : 0;
      }
    EXPECT_GT(enabledInk, 10) << b;
    EXPECT_GT(disabledInk, enabledInk) << b;  // the grey picture and its white shadow
    EXPECT_EQ(disabledBlack, 0) << b;
  }
  // The page buttons carry two arrows, the line buttons one.
  const auto ink = [&strip](int b) {
    int n = 0;
    for (int y = 0; y < 10; ++y)
      for (int x = b * 9; x < b * 9 + 9; ++x) n += strip.pixel(x, y) == qRgb(0, 0, 0) ? 1 : 0;
    return n;
  };
  EXPECT_EQ(ink(1), 2 * ink(2));
  EXPECT_EQ(ink(4), 2 * ink(3));
  // Drawn in the browser: the top buttons disabled at the top of the list, the bottom ones not.
  TBrowseStrListForm browser(Bookmarks(500), QPoint(0, 0), {}, desktop);
  const QImage shown = browser.grab().toImage();
  const auto blackIn = [&shown](const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += QColor(shown.pixel(x, y)) == QColor(0, 0, 0) ? 1 : 0;
    return n;
  };
  EXPECT_EQ(blackIn(browser.ButtonRects[0]), 0);
  EXPECT_EQ(blackIn(browser.ButtonRects[5]), ink(5));
}

TEST_F(StrListBrowserTest, KeysTypeAheadAndChoosing) {
  std::vector<AnsiString> items = {"alpha", "Beta", "abacus", "Abba", "gamma"};
  int chosen = -1;
  TBrowseStrListForm form(items, QPoint(10, 10), [&chosen](int i) { chosen = i; }, desktop);
  EXPECT_FALSE(form.Scrolling);
  EXPECT_EQ(form.VisibleRows, 5);
  QTest::keyClick(&form, Qt::Key_End);
  EXPECT_EQ(form.SelectedIndex, 4);
  QTest::keyClick(&form, Qt::Key_Home);
  QTest::keyClick(&form, Qt::Key_Down);
  EXPECT_EQ(form.SelectedIndex, 1);
  QTest::keyClicks(&form, QStringLiteral("AB"));
  EXPECT_EQ(form.SelectedIndex, 2);  // the first item beginning with "ab", case ignored
  EXPECT_EQ(form.SearchText, "AB");
  QTest::keyClicks(&form, QStringLiteral("b"));
  EXPECT_EQ(form.SelectedIndex, 3);
  QTest::keyClicks(&form, QStringLiteral("z"));  // nothing begins so: the search starts anew
  EXPECT_TRUE(form.SearchText.empty());
  EXPECT_EQ(form.SelectedIndex, 3);
  QTest::keyClick(&form, Qt::Key_Return);
  EXPECT_EQ(chosen, 3);
}

TEST_F(StrListBrowserTest, TheNextBrowserOnTheSameListOpensWhereTheLastClosed) {
  {
    TBrowseStrListForm form(Bookmarks(500), QPoint(0, 0), {}, desktop);
    form.ScrollBy(4);
    form.SelectRow(form.TopIndex + 2);
  }
  int top = 0, selected = 0;
  {
    TBrowseStrListForm form(Bookmarks(500), QPoint(0, 0), {}, desktop);
    EXPECT_GT(form.TopIndex, 0);
    EXPECT_EQ(form.SelectedIndex, form.TopIndex + 2);
    top = form.TopIndex;
    selected = form.SelectedIndex;
  }
  // Changed at those places: the top row 0, the selection the top row.
  std::vector<AnsiString> other = Bookmarks(500);
  other[static_cast<std::size_t>(top)] = "other";
  {
    TBrowseStrListForm form(other, QPoint(0, 0), {}, desktop);
    EXPECT_EQ(form.TopIndex, 0);
    EXPECT_EQ(form.SelectedIndex, selected);  // the selected text is still there
  }
  // Exactly as many items as the remembered selection: the top row.
  TBrowseStrListForm form(Bookmarks(selected), QPoint(0, 0), {}, desktop);
  EXPECT_EQ(form.SelectedIndex, form.TopIndex);
}

TEST_F(StrListBrowserTest, NewCommandsListsTheCommandsLastFirstWithTheirCategory) {
  TNewCmdFrm form(nullptr, CommandManager(), {120, 180});
  EXPECT_EQ(form.windowTitle().toStdString(), "New Commands");
  ASSERT_EQ(form.LstBx->count(), 2);
  EXPECT_EQ(CommandListItemObject(*form.LstBx, 0), 180);
  EXPECT_EQ(form.LstBx->item(0)->text().toStdString(), CommandManager().GetHint(180, false, true, true));
  EXPECT_EQ(form.LstBx->currentRow(), 0);
  bool saysHow = false;
  for (QLabel* label : form.findChildren<QLabel*>())
    saysHow = saysHow || label->text().contains(QStringLiteral("\"Menus...\", \"Toolbars...\" or \"Hot Keys...\""));
  EXPECT_TRUE(saysHow);
}

}  // namespace
