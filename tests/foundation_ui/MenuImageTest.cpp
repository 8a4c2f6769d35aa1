// The main menu as a person sees it: a window gets its menu bar from the MAIN resource with
// owner drawing, the File menu is opened and grabbed, and the image is compared with a
// reviewed reference (tests/data/ui/). Set QV_UPDATE_REFERENCES=1 to write the references
// anew, then look at them before committing.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QTest>

#include <cstdlib>

#include "foundation/ui/Menus.h"
#include "platform/qt/QtFonts.h"
#include "resources/ProgramResources.h"
#include "tests/foundation_ui/UiTestSupport.h"
#include "tests/support/QtTestSupport.h"

namespace {

// The Qt font backend the menus measure with, made once for the test program.
platform::TQtFontBackend& QtFonts() {
  static platform::TQtFontBackend backend;
  return backend;
}

}  // namespace

namespace {

const QString kReferenceDir = QStringLiteral(QV_TEST_DATA_DIR "/ui/");

void ExpectLooksLike(const QImage& actual, const QString& name) { testsupport::ExpectLooksLike(actual, kReferenceDir + name); }

// The rightmost column with dark ink in a row band of the image.
int RightmostInk(const QImage& img, int top, int bottom) {
  for (int x = img.width() - 1; x >= 0; --x)
    for (int y = top; y < bottom; ++y)
      if (qGray(img.pixel(x, y)) < 96) return x;
  return -1;
}

TEST(MenuImage, FileMenuOfTheMainMenu) {
  uitest::App();
  resources::RegisterProgramResources();
  platform::TScopedService fonts(platform::FontBackendSlot, QtFonts());
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(12);
  QApplication::setFont(font, "QMenu");
  QApplication::setFont(font, "QMenuBar");
  QMainWindow window;
  window.resize(400, 300);
  ASSERT_TRUE(LoadMainMenu(window.menuBar(), {}, true));
  QMenu* file = window.menuBar()->actions()[0]->menu();
  ASSERT_NE(file, nullptr);
  // The command manager gives items their shortcut and enabled state when the menu opens.
  QAction* save = FindMenuItemByCommand(file, 180);
  ASSERT_NE(save, nullptr);
  save->setText("&Save\tCtrl+S");
  FindMenuItemByCommand(file, 140)->setEnabled(false);  // Close
  window.show();
  file->popup(QPoint(0, 20));
  QImage menuImage = file->grab().toImage();
  QImage barImage = window.menuBar()->grab().toImage();
  file->hide();

  // Items 20 high, separators 9, inside a frame of 3; the glyph area keeps the text 25 in.
  QRect saveRect = file->actionGeometry(save);
  EXPECT_EQ(saveRect.height(), 20);
  EXPECT_EQ(file->actionGeometry(file->actions()[7]).height(), 9);  // the first separator
  // The shortcut ends 20 pixels before the item's right edge.
  int inkRight = RightmostInk(menuImage, saveRect.top() + 3, saveRect.bottom() - 3);
  EXPECT_LE(inkRight, saveRect.right() - 20);
  EXPECT_GE(inkRight, saveRect.right() - 23);
  ExpectLooksLike(menuImage, "file-menu.png");
  ExpectLooksLike(barImage, "menu-bar.png");
}

// Every state of an item: default (bold), check-marked with and without a picture, a
// picture enabled and disabled, the highlighted item with its raised picture edge, disabled
// text embossed.
TEST(MenuImage, ItemStates) {
  uitest::App();
  platform::TScopedService fonts(platform::FontBackendSlot, QtFonts());
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(12);
  QApplication::setFont(font, "QMenu");
  uitest::TRecordingServices services;
  services.ImageCommand = 500;
  QMenu menu;
  SetMenuOwnerDraw(&menu, true);
  std::vector<TMenuEntry> entries = {{"&Default item", 1, {}},      {"&Checked", 2, {}},
                                     {"Checked &picture", 500, {}}, {"&Picture\tF5", 500, {}},
                                     {"Picture &disabled", 500, {}}, {"-", 0, {}},
                                     {"&Selected", 500, {}},         {"Disabled checked", 3, {}}};
  std::vector<std::uint8_t> data = WriteMenuData(entries);
  BuildMenuFromData(&menu, data.data(), data.size());
  QList<QAction*> a = menu.actions();
  ASSERT_EQ(a.size(), 8);
  menu.setDefaultAction(a[0]);
  for (int i : {1, 2, 7}) {
    a[i]->setCheckable(true);
    a[i]->setChecked(true);
  }
  a[4]->setEnabled(false);
  a[7]->setEnabled(false);
  menu.popup(QPoint(10, 10));
  menu.setActiveAction(a[6]);
  QImage image = menu.grab().toImage();
  menu.hide();
  // The picture's square starts 2 pixels in; the text keeps the glyph area free.
  QRect item = menu.actionGeometry(a[3]);
  EXPECT_EQ(image.pixel(item.left() + 2 + 10, item.top() + 4) & 0xFFFFFF, 0x0000C0u);
  ExpectLooksLike(image, "menu-states.png");
}

}  // namespace
