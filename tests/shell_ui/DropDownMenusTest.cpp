// The toolbars' drop-down menus: the column rules, the menus of the resources and of the
// program's lists, "(Empty)", the Columns and Underline menus, and the colour drop-down with
// its nested loop and what a chosen colour does.
#include "shell/ui/DropDownMenus.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "dialogs/FormatPalette.h"
#include "dialogs/ListGallery.h"
#include "document/Editing.h"
#include "document/Section.h"
#include "document/SectionColumns.h"
#include "shell/ui/ListCommands.h"
#include "foundation/Languages.h"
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
  EXPECT_EQ(menu.actions()[0]->font().family(), "Arial");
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
  ASSERT_TRUE(static_cast<bool>(menus->OwnerDrawOf(menu)));  // the items are pages with their columns
  auto* popup = new TColumnMenu(menu, menus->OwnerDrawOf(menu));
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
  // By keys: Down to the second item, Up wraps round to the last, Enter chooses.
  popup = new TColumnMenu(menu, menus->OwnerDrawOf(menu));
  guard = popup;
  popup->Popup(QPoint(10, 10));
  QTest::keyClick(popup, Qt::Key_Down);
  QTest::keyClick(popup, Qt::Key_Down);
  QTest::keyClick(popup, Qt::Key_Return);
  EXPECT_EQ(chosen, (std::vector<int>{3, 2}));  // "3 columns"
  popup = new TColumnMenu(menu, menus->OwnerDrawOf(menu));
  popup->Popup(QPoint(10, 10));
  QTest::keyClick(popup, Qt::Key_Up);
  QTest::keyClick(popup, Qt::Key_Return);
  EXPECT_EQ(chosen, (std::vector<int>{3, 2, cpRight}));
  QApplication::processEvents();
}

// The Insert Picture and Insert File drop-downs list the program's recent lists, newest first;
// a file chosen is inserted and goes to the top of its list.
TEST_F(DropDownMenusTest, TheRecentPicturesAndFilesAreListedAndInserted) {
  TEditingBodiesScope editing;
  TDoc* doc = Open("lo-plain.rtf", "plain.rtf");
  ASSERT_NE(doc, nullptr);
  TDocDispatcher* d = GetDocDispatcher();
  ASSERT_NE(d, nullptr);
  d->PictureFiles().TrimToCount(0);
  d->InsertDocFiles().TrimToCount(0);
  menus->DropDownPopup(menu, 3600);  // no pictures: the resource's items, the list's hidden
  EXPECT_EQ(Tags(menu).back(), 3605);
  for (QAction* a : menu.actions())
    if (a->isVisible()) {
      EXPECT_EQ(a->data().toInt(), 3605);
    }

  d->PictureFiles().AddRecent("/pictures/one.png");
  d->PictureFiles().AddRecent("/pictures/two.png");
  std::vector<std::pair<TCommandId, AnsiString>> inserted;
  const auto real = menus->InsertRecent;
  menus->InsertRecent = [&](TCommandId c, const AnsiString& f) { inserted.emplace_back(c, f); };
  menus->DropDownPopup(menu, 3600);
  EXPECT_EQ(menu.actions()[0]->text(), "/pictures/two.png");
  EXPECT_EQ(menu.actions()[1]->text(), "/pictures/one.png");
  // The list's own items show with it.
  std::vector<QString> visible;
  for (QAction* a : menu.actions())
    if (a->isVisible() && !a->isSeparator()) visible.push_back(a->text());
  EXPECT_EQ(visible, (std::vector<QString>{"/pictures/two.png", "/pictures/one.png", "Remove &Obsolete", "Remove &All",
                                           "Clipart Gallery..."}));
  menu.actions()[1]->trigger();
  ASSERT_EQ(inserted.size(), 1u);
  EXPECT_EQ(inserted[0], (std::pair<TCommandId, AnsiString>{3600, "/pictures/one.png"}));
  // A long path is fitted to 300 pixels.
  d->PictureFiles().AddRecent("/pictures/" + AnsiString(200, 'x') + "/three.png");
  menus->DropDownPopup(menu, 3600);
  EXPECT_LE(QFontMetrics(menu.font()).horizontalAdvance(menu.actions()[0]->text()), 300);
  EXPECT_TRUE(menu.actions()[0]->text().endsWith(QStringLiteral("three.png")));

  // Insert File: a real insertion of a list entry.
  const std::string file = home.Copy("lo-formatting.rtf", "insert-me.rtf");
  d->InsertDocFiles().AddRecent(file);
  d->InsertDocFiles().AddRecent("/elsewhere/other.rtf");
  menus->InsertRecent = real;
  menus->DropDownPopup(menu, 3620);
  ASSERT_EQ(menu.actions().size(), 5);
  EXPECT_EQ(menu.actions()[0]->text(), "/elsewhere/other.rtf");
  EXPECT_TRUE(menu.actions()[1]->text().endsWith(QStringLiteral("insert-me.rtf")));
  const std::int32_t before = doc->ParCount();
  menu.actions()[1]->trigger();
  EXPECT_GT(doc->ParCount(), before);
  ASSERT_FALSE(d->InsertDocFiles().Items.empty());
  EXPECT_EQ(d->InsertDocFiles().Items[0], file);
  d->PictureFiles().TrimToCount(0);
  d->InsertDocFiles().TrimToCount(0);
}

TEST_F(DropDownMenusTest, TheFavoritesDropDownListsTheFavourites) {
  std::vector<AnsiString> opened;
  menus->FavoriteLinks = [] { return std::vector<AnsiString>{"letter.lnk", "Work/report.lnk"}; };
  menus->FavoriteName = [](const AnsiString& link) { return link.substr(link.rfind('/') + 1, link.size() - link.rfind('/') - 5); };
  menus->OpenFavorite = [&](const AnsiString& link) { opened.push_back(link); };
  menus->DropDownPopup(menu, 1260);
  std::vector<QString> visible;
  for (QAction* a : menu.actions())
    if (a->isVisible()) visible.push_back(a->isSeparator() ? QStringLiteral("-") : a->text());
  ASSERT_EQ(visible.size(), 4u);
  EXPECT_TRUE(visible[0].startsWith(QStringLiteral("&Organize Favorites...")));
  EXPECT_EQ(visible[1], "-");
  EXPECT_EQ(visible[2], "Work");  // folders first, as in the main menu
  EXPECT_EQ(visible[3], "letter");
  QAction* work = nullptr;
  for (QAction* a : menu.actions())
    if (a->text() == "Work") work = a;
  ASSERT_NE(work, nullptr);
  ASSERT_NE(work->menu(), nullptr);
  ASSERT_EQ(work->menu()->actions().size(), 1);
  EXPECT_EQ(work->menu()->actions()[0]->text(), "report");
  work->menu()->actions()[0]->trigger();
  EXPECT_EQ(opened, (std::vector<AnsiString>{"Work/report.lnk"}));
  // None: the Organize item alone.
  menus->FavoriteLinks = [] { return std::vector<AnsiString>{}; };
  menus->DropDownPopup(menu, 1260);
  visible.clear();
  for (QAction* a : menu.actions())
    if (a->isVisible()) visible.push_back(a->text());
  EXPECT_EQ(visible.size(), 1u);
}

// The list galleries: "no list" and every entry of the kind, drawn as their previews; a choice
// runs the command with the chosen entry in place of the kind's default.
TEST_F(DropDownMenusTest, TheListGalleryDropDowns) {
  testsupport::TQtCanvasBackendScope canvases;
  TListGallery& gallery = LoadListGallery();
  for (TCommandId command : {9320, 9321, 9322}) {
    const std::size_t kind = static_cast<std::size_t>(command - 9320);
    menus->DropDownPopup(menu, command);
    std::vector<int> expected{-1};
    for (std::size_t i = 0; i < gallery.Groups[kind].size(); ++i) expected.push_back(static_cast<int>(i));
    EXPECT_EQ(Tags(menu), expected) << command;
    const TDropDownMenus::TOwnerDraw& draw = menus->OwnerDrawOf(menu);
    ASSERT_TRUE(static_cast<bool>(draw));
    const QSize size = draw.Measure(*menu.actions()[0]);
    EXPECT_EQ(size, command == 9320 ? QSize(70, 50) : command == 9321 ? QSize(90, 120) : QSize(120, 200));
    // Drawn: the preview inside a silver frame, blue while highlighted.
    QImage image(size, QImage::Format_RGB32);
    {
      QPainter p(&image);
      draw.Draw(p, *menu.actions()[1], QRect(QPoint(0, 0), size), false);
    }
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(192, 192, 192));
    {
      QPainter p(&image);
      draw.Draw(p, *menu.actions()[1], QRect(QPoint(0, 0), size), true);
    }
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(0, 0, 255));
  }
  const std::int32_t remembered = gallery.Defaults[0];
  std::int32_t during = -5;
  bool flagged = false;
  menus->Run = [&](TCommandId c) {
    runs.push_back(c);
    during = gallery.Defaults[0];
    flagged = (manager.Commands().Flags & cfGalleryClick) != 0;
  };
  menus->DropDownPopup(menu, 9320);
  menu.actions()[3]->trigger();  // entry 2
  EXPECT_EQ(runs, (std::vector<TCommandId>{9320}));
  EXPECT_EQ(during, 2);
  EXPECT_TRUE(flagged);
  EXPECT_EQ(gallery.Defaults[0], remembered);
  EXPECT_EQ(manager.Commands().Flags & cfGalleryClick, 0u);
}

// The Bullets drop-down as our popup shows it: "no list" and the gallery's bullets, each in
// its frame.
TEST_F(DropDownMenusTest, TheBulletsDropDownLooksAsReviewed) {
  testsupport::TQtCanvasBackendScope canvases;
  // The gallery outlives the process root of an earlier test in this program: loaded again, its
  // bullets' fonts are this root's.
  LoadListGallery().Restore();
  menus->DropDownPopup(menu, 9320);
  auto* popup = new TColumnMenu(menu, menus->OwnerDrawOf(menu));
  ASSERT_EQ(popup->ItemCount(), static_cast<int>(LoadListGallery().Groups[0].size()) + 1);
  EXPECT_EQ(popup->ItemRect(0).size(), QSize(70, 50));
  testsupport::ExpectLooksLike(popup->grab().toImage(), QStringLiteral(QV_TEST_DATA_DIR "/ui/bullets-drop-down.png"));
  delete popup;
}

// Chosen from the drop-down, a bullet is applied to paragraphs that have bullets already
// (the Bullets button would take them off).
TEST_F(DropDownMenusTest, ABulletChosenFromTheGalleryReplacesTheBullets) {
  testsupport::TQtCanvasBackendScope canvases;
  TEditingBodiesScope editing;
  TDoc* doc = Open("lo-plain.rtf", "plain.rtf");
  ASSERT_NE(doc, nullptr);
  TListGallery& gallery = LoadListGallery();
  ASSERT_GE(gallery.Groups[0].size(), 2u);
  menus->Run = [this, doc](TCommandId c) { RunListCommand(c, *doc, manager.Commands()); };
  menus->Run(9320);  // the default bullets
  const std::int32_t first = doc->Par(doc->Caret.Par)->Format.List;
  ASSERT_NE(ResolveList(*doc, first), nullptr);
  menus->ListGalleryClick(9320, 1);
  const TAutoList* list = ResolveList(*doc, doc->Par(doc->Caret.Par)->Format.List);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->SameAs(*gallery.Groups[0][1], true));
  menus->ListGalleryClick(9320, -1);  // "no list"
  EXPECT_EQ(ResolveList(*doc, doc->Par(doc->Caret.Par)->Format.List), nullptr);
}

TEST_F(DropDownMenusTest, ColumnsUnderlineAndLanguageItemsAreDrawnByTheMenus) {
  TPageSetup portrait;
  portrait.PageWidth = 12240;
  portrait.PageHeight = 15840;
  EXPECT_EQ(ColumnsItemSize(portrait, 0), QSize(55, 92));
  EXPECT_EQ(ColumnsItemSize(portrait, 80), QSize(84, 92));  // the caption's width + 4
  TPageSetup landscape;
  landscape.PageWidth = 15840;
  landscape.PageHeight = 12240;
  EXPECT_EQ(ColumnsItemSize(landscape, 0), QSize(72, 75));

  TDoc* doc = Open("lo-plain.rtf", "plain.rtf");
  ASSERT_NE(doc, nullptr);
  doc->SelCharFormat.Underline = 1;
  menus->DropDownPopup(menu, 12160);
  const TDropDownMenus::TOwnerDraw& underline = menus->OwnerDrawOf(menu);
  ASSERT_TRUE(static_cast<bool>(underline));
  const int rowHeight = std::max(QFontMetrics(menu.font()).height() + 6, 20);
  EXPECT_EQ(underline.Measure(*menu.actions()[0]), QSize(100, rowHeight));
  // The checked kind (single) is framed and dotted; the others are plain samples.
  auto drawn = [&](int index) {
    QImage image(100, rowHeight, QImage::Format_RGB32);
    QPainter p(&image);
    underline.Draw(p, *menu.actions()[index], image.rect(), false);
    return image;
  };
  const QImage single = drawn(2), none = drawn(0);
  ASSERT_TRUE(menu.actions()[2]->isChecked());
  EXPECT_NE(single.pixel(3, 3), single.pixel(4, 3));  // the dither
  EXPECT_EQ(none.pixel(3, 3), none.pixel(4, 3));

  // The language menu is owner-drawn with its history; separators are 10 high.
  TLangManager& languages = GetLangManager();
  const std::vector<platform::LangId> history = languages.History;
  languages.History = {0x0409, 0x0407};
  menus->DropDownPopup(menu, 12445);
  const TDropDownMenus::TOwnerDraw& language = menus->OwnerDrawOf(menu);
  ASSERT_TRUE(static_cast<bool>(language));
  EXPECT_EQ(menu.actions()[0]->data().toInt(), -0x0409);
  EXPECT_EQ(menu.actions()[1]->data().toInt(), -0x0407);
  for (QAction* a : menu.actions())
    if (a->isSeparator()) {
      EXPECT_EQ(language.Measure(*a).height(), 10);
    }
  EXPECT_GE(language.Measure(*menu.actions()[0]).height(), 20);
  languages.History.clear();
  menus->DropDownPopup(menu, 12445);
  EXPECT_FALSE(static_cast<bool>(menus->OwnerDrawOf(menu)));
  EXPECT_EQ(Captions(menu), (std::vector<QString>{"(Empty)"}));
  languages.History = history;
}

// Opened by its key (the toolbar control opened by command), the Font Colour button shows the
// colour palette, as its arrow does.
TEST_F(DropDownMenusTest, TheFontColourButtonOpenedByCommandShowsThePalette) {
  manager.Settings.Toolbar(tbStandard).Commands = {705, 704};
  manager.CreatePopupMenus();
  manager.ArrangeToolbars();
  std::vector<TCommandId> opened;
  manager.ColorDropDown = [&](TToolbarButton& button) { opened.push_back(button.Tag); };
  EXPECT_TRUE(manager.OpenToolbarControl(705));
  EXPECT_TRUE(manager.OpenToolbarControl(704));
  EXPECT_EQ(opened, (std::vector<TCommandId>{705, 704}));
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);  // no menu opened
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
