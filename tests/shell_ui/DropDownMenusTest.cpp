// The toolbars' drop-down menus: the column rules, the menus of the resources and of the
// program's lists, "(Empty)", the Columns and Underline menus, and the colour drop-down with
// its nested loop and what a chosen colour does.
#include "shell/ui/DropDownMenus.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "dialogs/FormatPalette.h"
#include "docmanager/DocDisp.h"
#include "document/Document.h"
#include "foundation/Options.h"
#include "foundation/ui/QtText.h"
#include "shell/ui/ColorPalette.h"
#include "shell/ui/ToolbarManager.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/ToolbarTestHost.h"

namespace {

struct TMenuHost : testsupport::TTestToolbarHost {
  TMenuHost() : TTestToolbarHost(-1, -1) { FollowDispatcher = true; }
};

std::vector<QString> Captions(const QMenu& menu) {
  std::vector<QString> captions;
  for (QAction* a : menu.actions()) captions.push_back(a->isSeparator() ? QStringLiteral("-") : a->text());
  return captions;
}
std::vector<int> Tags(const QMenu& menu) {
  std::vector<int> tags;
  for (QAction* a : menu.actions())
    if (!a->isSeparator()) tags.push_back(a->data().toInt());
  return tags;
}

class DropDownMenusTest : public shelluitest::MainFormFixture {
 protected:
  static void SetUpTestSuite() { resources::RegisterProgramResources(); }
  DropDownMenusTest() {
    menus->Run = [this](TCommandId c) { runs.push_back(c); };
    menus->RunParam = [this](TCommandId c, const void* p) {
      runs.push_back(c);
      values.push_back(*static_cast<const std::int32_t*>(p));
    };
  }
  TMenuHost host;
  TToolbarManager manager{CommandManager(), host, nullptr};
  TDropDownMenus* menus = new TDropDownMenus(manager);
  QMenu menu;
  std::vector<TCommandId> runs;
  std::vector<std::int32_t> values;
};

TEST(DropDownColumnsTest, ItemsAreSpreadOverColumnsThatFit) {
  // 30 items of 50 pixels in 606 pixels: 12 rows, 3 columns of 10.
  EXPECT_EQ(MenuColumnStarts(30, 606, 50), (std::vector<int>{10, 20}));
  EXPECT_EQ(MenuColumnStarts(12, 606, 50), (std::vector<int>{}));
  EXPECT_EQ(MenuColumnStarts(13, 606, 50), (std::vector<int>{7}));  // 2 columns of 7 and 6
  EXPECT_EQ(MenuColumnStarts(5, 10, 50), (std::vector<int>{1, 2, 3, 4}));  // never less than a row
  EXPECT_TRUE(MenuColumnStarts(0, 606, 50).empty());
  EXPECT_EQ(UsableMenuHeight(1000, 100, 122), 878);
  EXPECT_EQ(UsableMenuHeight(1000, 900, 922), 900);

  std::vector<bool> breaks(25, false);
  CheckColumnBreak(breaks);
  EXPECT_FALSE(breaks.back());
  breaks.push_back(false);  // 26 items
  CheckColumnBreak(breaks);
  EXPECT_TRUE(breaks.back());
  breaks.push_back(false);  // one after the new column
  CheckColumnBreak(breaks);
  EXPECT_FALSE(breaks.back());
}

TEST_F(DropDownMenusTest, ResourceMenusAndEmptyLists) {
  menus->DropDownPopup(menu, 100);
  EXPECT_EQ(Tags(menu), (std::vector<int>{1000, 1001, 1002, 1004, 1006, 105, 643}));
  ASSERT_NE(menu.defaultAction(), nullptr);
  EXPECT_EQ(menu.defaultAction()->data().toInt(), 1000);
  EXPECT_EQ(manager.DropDownCommand, 100);

  menus->DropDownPopup(menu, 4020);
  EXPECT_EQ(Tags(menu), (std::vector<int>{3980, 4000, 4020, 4025, 4030}));
  EXPECT_EQ(menu.defaultAction()->data().toInt(), 4020);

  menus->DropDownPopup(menu, 15810);
  EXPECT_EQ(Tags(menu), (std::vector<int>{15811, 15812, 15813, 15814}));

  // No recently inserted files: only "(Empty)", disabled.
  menus->DropDownPopup(menu, 3620);
  ASSERT_EQ(menu.actions().size(), 1);
  EXPECT_EQ(menu.actions()[0]->text(), "(Empty)");
  EXPECT_FALSE(menu.actions()[0]->isEnabled());
  // With entries they come first.
  menus->RecentInserted = [](TCommandId) { return std::vector<AnsiString>{"/tmp/a.rtf", "/tmp/b&c.txt"}; };
  menus->DropDownPopup(menu, 3620);
  EXPECT_EQ(Captions(menu), (std::vector<QString>{"/tmp/a.rtf", "/tmp/b&&c.txt", "-", "Remove &Obsolete", "Remove &All"}));
}

TEST_F(DropDownMenusTest, TheFormatPaletteMenuListsTheEntriesAfterTheFirst) {
  testsupport::TQtCanvasBackendScope canvases;
  menus->DropDownPopup(menu, 702);
  const std::int32_t count = FormatPalette().Count();
  ASSERT_GT(count, 1);
  std::vector<int> expected;
  for (int i = 1; i < count; ++i) expected.push_back(-i);
  EXPECT_EQ(Tags(menu), expected);
  EXPECT_FALSE(menu.actions()[0]->icon().isNull());
  EXPECT_EQ(menu.actions()[0]->toolTip(), AnsiToQ(FormatPalette().ItemText(1, false)));
}

TEST_F(DropDownMenusTest, ThePasteDropDownOffersTheClipboardsFormats) {
  QGuiApplication::clipboard()->setText(QStringLiteral("some text"));
  menus->DropDownPopup(menu, 3360);
  std::vector<QString> captions = Captions(menu);
  // The clipboard history, when the program keeps one, follows its formats.
  captions.resize(2);
  EXPECT_EQ(captions, (std::vector<QString>{"Plain Text", "Plain UNICODE Text"}));
  ASSERT_NE(menu.defaultAction(), nullptr);
  EXPECT_EQ(menu.defaultAction()->text(), "Plain Text");
  menu.actions()[1]->trigger();
  EXPECT_EQ(runs, (std::vector<TCommandId>{203500}));
  EXPECT_EQ(values, (std::vector<std::int32_t>{13}));
}

TEST_F(DropDownMenusTest, KeyboardLayoutConversions) {
  std::vector<AnsiString> layouts = {"English", "German", "Russian"};
  int active = 1;
  menus->KeyboardLayouts = [&](int& a) {
    a = active;
    return layouts;
  };
  menus->DropDownPopup(menu, 3960);
  EXPECT_EQ(Captions(menu), (std::vector<QString>{"English >>> German", "English >>> Russian", "-",
                                                  "German >>> English", "German >>> Russian", "-",
                                                  "Russian >>> English", "Russian >>> German"}));
  EXPECT_EQ(Tags(menu), (std::vector<int>{1, 2, 256, 258, 512, 513}));
  ASSERT_NE(menu.defaultAction(), nullptr);
  EXPECT_EQ(menu.defaultAction()->text(), "German >>> English");
  menu.defaultAction()->trigger();
  EXPECT_EQ(runs, (std::vector<TCommandId>{204000}));
  EXPECT_EQ(values, (std::vector<std::int32_t>{2}));
  active = 0;  // the active layout first: the default goes to the last
  menus->DropDownPopup(menu, 3960);
  EXPECT_EQ(menu.defaultAction()->text(), "English >>> Russian");
  layouts = {"English"};
  menus->DropDownPopup(menu, 3960);
  EXPECT_EQ(Captions(menu), (std::vector<QString>{"(Empty)"}));
}

TEST_F(DropDownMenusTest, ElevenDateFormatsShowInTwoColumnsFromTheSixth) {
  menus->DateTimeItems = [](TCommandId) {
    std::vector<std::pair<AnsiString, std::int32_t>> items;
    for (int i = 0; i < 11; ++i) items.emplace_back("date " + std::to_string(i), i);
    return items;
  };
  menus->DropDownPopup(menu, 3540);
  EXPECT_EQ(menu.actions().size(), 11);
  EXPECT_EQ(ColumnBreaksOf(menu), (std::vector<int>{5}));
  EXPECT_EQ(menu.actions()[0]->data().toInt(), 4260);
  menu.actions()[3]->trigger();
  EXPECT_EQ(runs, (std::vector<TCommandId>{4263}));
  // Times stay in one column.
  menus->DropDownPopup(menu, 3560);
  EXPECT_TRUE(ColumnBreaksOf(menu).empty());
}

TEST_F(DropDownMenusTest, ColumnsAndUnderlineMenus) {
  menus->DropDownPopup(menu, 15600);
  EXPECT_EQ(Captions(menu), (std::vector<QString>{"1 column", "3 columns", "5 columns", "Left", "2 columns", "4 columns",
                                                  "6 columns", "Right"}));
  EXPECT_EQ(ColumnBreaksOf(menu), (std::vector<int>{4}));

  TDoc* doc = Open("lo-plain.rtf", "plain.rtf");
  ASSERT_NE(doc, nullptr);
  doc->SelCharFormat.Underline = 3;
  menus->DropDownPopup(menu, 12160);
  EXPECT_EQ(Tags(menu), (std::vector<int>{0, 2, 1, 3, 6, 4, 20, 7, 23, 39, 55, 9, 25, 10, 26, 11, 27, 43}));
  std::vector<int> checked;
  for (QAction* a : menu.actions())
    if (a->isChecked()) checked.push_back(a->data().toInt());
  EXPECT_EQ(checked, (std::vector<int>{3}));
  menu.actions()[1]->trigger();
  EXPECT_EQ(runs, (std::vector<TCommandId>{212400}));
  EXPECT_EQ(values, (std::vector<std::int32_t>{2}));
}

// The Columns drop-down in two columns of four, as our own popup shows it.
TEST_F(DropDownMenusTest, TheColumnsMenuShowsTwoColumnsAsReviewed) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(12);
  menu.setFont(font);
  menus->FillColumnsMenu(menu);
  auto* popup = new TColumnMenu(menu);
  ASSERT_EQ(popup->ItemCount(), 8);
  EXPECT_EQ(popup->ItemRect(0).left(), popup->ItemRect(3).left());
  EXPECT_EQ(popup->ItemRect(4).top(), popup->ItemRect(0).top());  // "2 columns" heads the second column
  EXPECT_GT(popup->ItemRect(4).left(), popup->ItemRect(0).right());
  testsupport::ExpectLooksLike(popup->grab().toImage(), QStringLiteral(QV_TEST_DATA_DIR "/ui/columns-drop-down.png"));
  // A click on an item runs it and closes the popup.
  std::vector<int> chosen;
  for (QAction* a : menu.actions()) {
    const int tag = a->data().toInt();
    QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
    QObject::connect(a, &QAction::triggered, [&chosen, tag] { chosen.push_back(tag); });
  }
  QPointer<TColumnMenu> guard = popup;
  popup->Popup(QPoint(10, 10));
  QTest::mouseClick(popup, Qt::LeftButton, {}, popup->ItemRect(5).center());
  EXPECT_EQ(chosen, (std::vector<int>{3}));  // "4 columns"
  QApplication::processEvents();
  EXPECT_TRUE(guard.isNull());
}

TEST_F(DropDownMenusTest, TheColourDropDownRunsItsOwnLoopOnce) {
  QToolButton button(&host.Area);
  host.Area.show();
  TOptions* o = Options();
  ASSERT_NE(o, nullptr);
  bool secondCallReturned = false;
  QTimer::singleShot(0, [&] {
    TColorPalForm& palette = menus->Palette();
    ASSERT_TRUE(palette.isVisible());
    EXPECT_TRUE(menus->ColorDropDownOpen());
    EXPECT_TRUE(TToolbarManager::PopupOpen);
    EXPECT_NE(manager.Flags & TToolbarManager::tmfPopupOpening, 0);
    EXPECT_EQ(palette.SpecialCaptions[0], "Auto");
    EXPECT_EQ(palette.size(), QSize(158, 148));
    // A second click while it is open closes it.
    menus->ShowColorDropDown(705, &button);
    secondCallReturned = true;
  });
  menus->ShowColorDropDown(705, &button);
  EXPECT_TRUE(secondCallReturned);
  EXPECT_FALSE(menus->ColorDropDownOpen());
  EXPECT_FALSE(menus->Palette().isVisible());
  EXPECT_EQ(manager.Flags & TToolbarManager::tmfPopupOpening, 0);
  EXPECT_TRUE(runs.empty());

  // A colour chosen: it becomes the button's colour, the command switches the pen on.
  QTimer::singleShot(0, [&] { menus->Palette().ColorButtons[16]->click(); });
  menus->ShowColorDropDown(705, &button);
  EXPECT_EQ(o->Internal.FontCol, 0x0000FF);
  EXPECT_EQ(runs, (std::vector<TCommandId>{705}));
  EXPECT_FALSE(menus->Palette().isVisible());

  // The highlight's special button is "(None)".
  QTimer::singleShot(0, [&] {
    EXPECT_EQ(menus->Palette().SpecialCaptions[0], "(None)");
    menus->Palette().CloseUp();
  });
  menus->ShowColorDropDown(704, &button);

  // With the Format Brush only the brush changes.
  host.Brush = true;
  runs.clear();
  QTimer::singleShot(0, [&] { menus->Palette().ColorButtons[0]->click(); });
  menus->ShowColorDropDown(704, &button);
  EXPECT_EQ(CharFormatClipboard().CharFormat.Highlight, 0);
  EXPECT_TRUE(runs.empty());
  EXPECT_EQ(o->Internal.FontCol, 0x0000FF);
}

}  // namespace
