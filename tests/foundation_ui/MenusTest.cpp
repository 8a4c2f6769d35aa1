/*
 * Builds menus from stored bytes and from the program resource, then checks their structure, their
 * copies in combined popups, their measured sizes and their position on the screen. Entries are
 * joined into one byte string in which 0xFE opens a sub-menu for the entry before it and 0xFF
 * closes it. The tests that build or show menus need the application and the registered resources
 * first, which PrepareMenus provides; measuring works on fake fonts and a recording canvas alone.
 * Recording services, where created, switch on customisation mode or set the screen size.
 */
#include "foundation/ui/Menus.h"

#include <gtest/gtest.h>

#include <QTest>

#include "foundation/ShortCuts.h"
#include "foundation/ui/QtText.h"
#include "platform/CanvasRecorder.h"
#include "platform/FakeFonts.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtFonts.h"
#include "resources/ProgramResources.h"
#include "tests/foundation_ui/UiTestSupport.h"

#include "tests/support/MenuDataSupport.h"

namespace {

using testsupport::Join;
const auto& Entry = testsupport::MenuEntry;

// Lists one level only; a sub-menu needs a call of its own, and a separator shows up as an empty
// string.
QStringList Texts(QWidget* menu) {
  QStringList t;
  for (QAction* a : menu->actions()) t << a->text();
  return t;
}

void PrepareMenus() {
  uitest::App();
  resources::RegisterProgramResources();
}

TEST(Menus, BuildRulesForPlaceholdersAndFixedSubMenus) {
  PrepareMenus();
  // Stored data may not add children to the document-project sub-menu.
  auto data = Join({Entry("?", 1310), {0xFE}, Entry("Extra", 77), {0xFF}, Entry("?", 1000002000), Entry("&Close", 140)});
  QMenu menu;
  EXPECT_TRUE(BuildMenuFromData(&menu, data.data(), data.size()));
  // Three top-level entries give two items: outside customisation mode the second placeholder
  // leaves nothing behind.
  EXPECT_EQ(Texts(&menu), (QStringList{"Document Project", "&Close"}));
  EXPECT_EQ(Texts(menu.actions()[0]->menu()), (QStringList{"New", "Open...", "Save", "Save As...", "Close"}));
  // In menu customisation mode the placeholders show their hints, "(Empty)" is disabled.
  uitest::TRecordingServices services;
  services.Customizing = true;
  QMenu custom;
  // The same bytes now return false, and "Extra" is accepted as a child because the placeholder is
  // no longer replaced by its fixed sub-menu.
  EXPECT_FALSE(BuildMenuFromData(&custom, data.data(), data.size()));
  ASSERT_EQ(custom.actions().size(), 3);
  EXPECT_EQ(custom.actions()[0]->text(), "Hint 1310");
  EXPECT_EQ(Texts(custom.actions()[0]->menu()), (QStringList{"Extra"}));
  EXPECT_EQ(custom.actions()[1]->text(), "(Empty)");
  EXPECT_FALSE(custom.actions()[1]->isEnabled());
  // Damaged data builds what was read.
  auto cut = Join({Entry("One", 1), Entry("Two", 2), {200, 'x'}});
  QMenu damaged;
  bool wasDamaged = false;
  // Damage is reported through the optional last argument; the items read before the broken tail
  // stay in the menu.
  BuildMenuFromData(&damaged, cut.data(), cut.size(), &wasDamaged);
  EXPECT_TRUE(wasDamaged);
  EXPECT_EQ(Texts(&damaged), (QStringList{"One", "Two"}));
}

TEST(Menus, MainMenuFromTheResourceOrTheSettings) {
  PrepareMenus();
  QMenuBar bar;
  EXPECT_TRUE(LoadMainMenu(&bar, {}, true));
  EXPECT_EQ(Texts(&bar), (QStringList{"&File", "&Edit", "&View", "&Insert", "F&ormat", "&Tools", "&Window", "&Help"}));
  EXPECT_TRUE(MenuIsOwnerDrawn(bar.actions()[0]->menu()));
  // 122 occurs twice; the search order finds the one in Save Special.
  QAction* found = FindMenuItemByCommand(&bar, 122);
  ASSERT_NE(found, nullptr);
  // The cast works only if the builder creates an action with its menu as the QObject parent.
  auto* parent = qobject_cast<QMenu*>(found->parent());
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(parent->title().isEmpty() ? parent->menuAction()->text() : parent->title(), "Save Specia&l");
  EXPECT_EQ(FindMenuItemByCommand(&bar, 999999), nullptr);
  // A damaged customised menu falls back to the resource.
  QMenuBar fallback;
  // The data starts with a closing mark although no sub-menu is open. The result is false, yet the
  // bar still ends up with the resource's eight menus, so false does not mean an empty bar.
  EXPECT_FALSE(LoadMainMenu(&fallback, {0xFF, 1, 2}, true));
  EXPECT_EQ(fallback.actions().size(), 8);
  QMenuBar custom;
  auto data = Join({Entry("&Mine", 0), {0xFE}, Entry("&Open...", 120), {0xFF}});
  EXPECT_TRUE(LoadMainMenu(&custom, data, true));
  EXPECT_EQ(Texts(&custom), (QStringList{"&Mine"}));
}

TEST(Menus, CopiesAndCombinedPopups) {
  PrepareMenus();
  QMenu a, b;
  QAction* cut = a.addAction("Cu&t");
  cut->setData(3420);
  int triggered = 0;
  QObject::connect(cut, &QAction::triggered, [&] { ++triggered; });
  QAction* sub = a.addAction("More");
  sub->setMenu(new QMenu(&a));
  sub->menu()->addAction("Deep")->setEnabled(false);
  b.addAction("Other")->setCheckable(true);
  b.actions()[0]->setChecked(true);
  int shown = 0;
  QObject::connect(&b, &QMenu::aboutToShow, [&] { ++shown; });
  // Null menus are skipped without leaving separators: two real menus among five pointers give a
  // single separator, at index 2.
  QMenu* combined = ShowCombinedPopupMenu(QPoint(10, 10), {&a, nullptr, &b, nullptr, nullptr});
  EXPECT_EQ(Texts(combined), (QStringList{"Cu&t", "More", "", "Other"}));
  EXPECT_TRUE(combined->actions()[2]->isSeparator());
  EXPECT_TRUE(combined->actions()[3]->isChecked());
  // The source menu itself is not what pops up, yet its aboutToShow fires once, so handlers that
  // update its items still run.
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(combined->actions()[1]->menu()->actions()[0]->isEnabled());
  EXPECT_EQ(CommandOf(combined->actions()[0]), 3420);
  // Triggering the copy must reach the handler connected to the original action.
  combined->actions()[0]->trigger();
  EXPECT_EQ(triggered, 1);
  // QPointer turns null when its object is destroyed. The test runs no event loop before checking
  // it, so the old popup has to be gone by the time the next call returns.
  QPointer<QMenu> first = combined;
  ShowCombinedPopupMenu(QPoint(10, 10), {&b});
  EXPECT_TRUE(first.isNull());  // replaced by the next one
}

TEST(Menus, MeasureRules) {
  platform::TFakeFontBackend fonts;
  platform::TLogFont lf;
  // The fixed character width makes the expected widths plain sums. The "&" is not counted, so
  // "&File" is 4 * 5 = 20.
  lf.Height = -10;  // every character 5 pixels wide
  auto normal = fonts.CreateFont(lf);
  lf.Weight = platform::FW_BOLD;
  auto bold = fonts.CreateFont(lf);
  platform::TRecordingCanvas canvas(0, 0);
  struct Case {
    TMenuItemInfo item;
    bool images;
    // Width is the text plus fixed parts. With images "&Open" takes 18 + 15 + 20 + 7 = 60;
    // "Save\tCtrl+S" without them takes -7 + 20 + 15 + 30 + 7 = 65, where 30 is the six-character
    // shortcut. Top-level items are one pixel lower than those in popups, 19 against 20, and
    // separators 8 against 9.
    int width, height;
  } cases[] = {
      {{u"-", true, false}, true, -2, 9},
      {{u"-", true, true}, false, -2, 8},
      {{u"&File", false, true}, false, 4 * 5, 19},               // top level: text + 7 - 7
      {{u"&Open", false, false}, false, 4 * 5, 20},              // no images: no glyph area
      {{u"&Open", false, false}, true, 18 + 15 + 4 * 5 + 7, 20}, // images: the glyph area stays
      {{u"Save\tCtrl+S", false, false}, false, -7 + 20 + 15 + 30 + 7, 20},
      {{u"&File", false, true, false, false, true, true}, true, 18 + 4 * 5 + 7, 19},
  };
  for (const Case& c : cases) {
    int w = 0, h = 0;
    MeasureMenuItem(canvas, *normal, *bold, c.item, c.images, w, h);
    EXPECT_EQ(w, c.width) << QString::fromStdU16String(c.item.Caption).toStdString();
    EXPECT_EQ(h, c.height) << QString::fromStdU16String(c.item.Caption).toStdString();
  }
}

TEST(Menus, PopupsOpenFullyOnTheScreen) {
  PrepareMenus();
  uitest::TRecordingServices services;
  services.Screen = {800, 600};
  QMenu menu;
  SetMenuOwnerDraw(&menu, true);
  for (int i = 0; i < 10; ++i) menu.addAction(QString("Item %1").arg(i));
  QPoint p = CorrectPopupPosition(&menu, QPoint(790, 100), -1);
  EXPECT_LT(p.x(), 790);
  // Holds because a menu that would cross the right edge is moved until it ends exactly at 800.
  int width = 800 - p.x();
  EXPECT_GT(width, 40);
  EXPECT_EQ(p.y(), 100);
  // Below a status bar at y 560 there is no room: it opens upward, flush with the bar's top.
  QPoint up = CorrectPopupPosition(&menu, QPoint(100, 590), 560);
  // Ten items of 20 plus a frame of 3 above and below make 206, so the top lands at 354.
  EXPECT_EQ(up.y(), 560 - (10 * 20 + 6));
  // With room below it stays.
  EXPECT_EQ(CorrectPopupPosition(&menu, QPoint(100, 50), 560).y(), 50);
}

}  // namespace
