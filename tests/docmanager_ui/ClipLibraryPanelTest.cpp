// The side panel's Clip Library page on real widgets: the folder tree's order, the empty
// folder, thumbnails with their hints and row sizes, the keys and double click of the clip
// list, and the drag that starts only after a real move.
#include <QTest>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fstream>

#include "docmanager/ui/ClipLibraryPanel.h"
#include "foundation/Options.h"
#include "platform/AtomicFile.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtFonts.h"
#include "foundation/ProcessRoot.h"
#include "view/Line.h"
#include "view/ui/DocWindows.h"
#include "resources/CommandIds.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/TestSupport.h"

namespace {

// A 24-bit BMP of the size, black.
std::string Bmp(int width, int height) {
  const int row = (width * 3 + 3) / 4 * 4;
  const int size = 54 + row * height;
  std::string b(static_cast<std::size_t>(size), '\0');
  auto put32 = [&b](int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(at + i)] = static_cast<char>(v >> (8 * i) & 0xFF);
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, static_cast<std::uint32_t>(size));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(width));
  put32(22, static_cast<std::uint32_t>(height));
  b[26] = 1;
  b[28] = 24;
  return b;
}

class ClipLibraryPanelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::EnsureQApplication(); }
  ClipLibraryPanelTest() {
    Options()->ClipLib.ClipLibraryFolder = root;
    Options()->ClipLib.RecentClip.clear();
    Options()->ClipLib.Thumbnails = true;
    for (const char* folder : {"Zeta", "Symbols", "Alpha", "Images", "Empty"}) platform::CreateFolders(root + "/" + folder);
    std::ofstream(root + "/Alpha/Greeting.txt") << "Hello";
    std::ofstream(root + "/Images/wide.bmp", std::ios::binary) << Bmp(200, 100);
    std::ofstream(root + "/Images/tall.bmp", std::ios::binary) << Bmp(10, 80);
    panel.resize(240, 600);
  }
  void Refresh() {
    TSidePanelRefresh refresh;
    panel.RefreshPage(refresh);
  }
  void Select(const char* folder) {
    for (QTreeWidgetItem* item : panel.Tree()->findItems(QString::fromUtf8(folder), Qt::MatchExactly | Qt::MatchRecursive))
      panel.Tree()->setCurrentItem(item);
  }

  testsupport::ScopedProcessRoot processRoot;
  testsupport::TempDir dir;
  std::string root = dir.File("Clip Library");
  TClipLibPanel panel{nullptr};
};

TEST_F(ClipLibraryPanelTest, TheTreeShowsImagesAndSymbolsLast) {
  Refresh();
  ASSERT_EQ(panel.Tree()->topLevelItemCount(), 1);
  QTreeWidgetItem* top = panel.Tree()->topLevelItem(0);
  QStringList names;
  for (int i = 0; i < top->childCount(); ++i) names << top->child(i)->text(0);
  EXPECT_EQ(names, (QStringList{"Alpha", "Empty", "Zeta", "Images", "Symbols"}));
}

TEST_F(ClipLibraryPanelTest, AnEmptyFolderSaysSoGreyed) {
  Refresh();
  Select("Empty");
  ASSERT_EQ(panel.List()->count(), 1);
  EXPECT_EQ(panel.List()->item(0)->text(), "(No clips in this folder)");
  EXPECT_FALSE(panel.List()->isEnabled());
  EXPECT_TRUE(panel.ThumbnailsBox()->isHidden());
  EXPECT_EQ(panel.CurrentClip(), "");
}

TEST_F(ClipLibraryPanelTest, ImagesShowThumbnailsWithTheirSizesOrIconsAndNames) {
  Refresh();
  Select("Images");
  EXPECT_TRUE(panel.ThumbnailMode());
  EXPECT_FALSE(panel.ThumbnailsBox()->isHidden());
  EXPECT_EQ(panel.List()->gridSize(), QSize(50, 42));
  panel.BuildPendingThumbnails();
  ASSERT_EQ(panel.List()->count(), 2);
  EXPECT_EQ(panel.List()->item(1)->toolTip(), "wide.bmp\nSize: 100x200 pixels");
  panel.ThumbnailsBox()->click();
  EXPECT_FALSE(panel.ThumbnailMode());
  EXPECT_EQ(panel.List()->item(1)->text(), "wide");
  EXPECT_EQ(panel.SelectedFolderClips().size(), 2u);
}

TEST_F(ClipLibraryPanelTest, DeleteAndDoubleClickRunTheirCommands) {
  Refresh();
  Select("Alpha");
  std::vector<int> run;
  panel.List()->RunCommand = [&run](int command) { run.push_back(command); };
  EXPECT_EQ(panel.CurrentClip(), root + "/Alpha/Greeting.txt");
  EXPECT_EQ(Options()->ClipLib.RecentClip, root + "/Alpha/Greeting.txt");
  panel.List()->setFocus();
  QTest::keyClick(panel.List(), Qt::Key_Delete);
  const QPoint at = panel.List()->visualItemRect(panel.List()->item(0)).center();
  QTest::mouseDClick(panel.List()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(run, (std::vector<int>{cmDeleteClip, cmInsertClip}));
}

TEST_F(ClipLibraryPanelTest, TheDragStartsOnlyAfterARealMove) {
  Refresh();
  Select("Alpha");
  int drags = 0;
  panel.List()->StartDrag = [&drags] { ++drags; };
  panel.show();
  QWidget* viewport = panel.List()->viewport();
  const QPoint at = panel.List()->visualItemRect(panel.List()->item(0)).center();
  QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
  QMouseEvent still(QEvent::MouseMove, QPointF(at + QPoint(1, 0)), viewport->mapToGlobal(QPointF(at)), Qt::NoButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &still);
  EXPECT_EQ(drags, 0);
  const QPoint away = at + QPoint(QApplication::startDragDistance() + 2, 0);
  QMouseEvent moved(QEvent::MouseMove, QPointF(away), viewport->mapToGlobal(QPointF(away)), Qt::NoButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &moved);
  EXPECT_EQ(drags, 1);
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, away);
}

}  // namespace

namespace {

TEST_F(ClipLibraryPanelTest, ThePreviewAreaNeedsRoomAndIsLeftOutForSymbols) {
  std::ofstream(root + "/Symbols/dot.bmp", std::ios::binary) << Bmp(8, 8);
  panel.show();
  Refresh();
  Select("Images");
  panel.resize(240, 600);
  QApplication::processEvents();
  QWidget* area = panel.PreviewArea();
  EXPECT_TRUE(area->isVisibleTo(&panel));
  // Less than 229 pixels more than the tree (26 % of the height): no preview area.
  panel.resize(240, 300);
  QApplication::processEvents();
  EXPECT_FALSE(area->isVisibleTo(&panel));
  panel.resize(240, 600);
  Select("Symbols");
  QApplication::processEvents();
  EXPECT_EQ(panel.List()->gridSize(), QSize(35, 34));
  EXPECT_FALSE(area->isVisibleTo(&panel));
}

// The full preview with the side panel's preview off: the picture at its own size, not the
// copy scaled down to the panel.
TEST_F(ClipLibraryPanelTest, TheFullPreviewShowsAPictureAtItsOwnSizeWithThePreviewOff) {
  std::ofstream(root + "/Zeta/big.bmp", std::ios::binary) << Bmp(400, 200);
  Options()->ClipLib.Preview = false;
  panel.show();
  Refresh();
  Select("Zeta");
  const QList<QListWidgetItem*> items = panel.List()->findItems(QStringLiteral("big"), Qt::MatchExactly);
  ASSERT_EQ(items.size(), 1);
  panel.List()->setCurrentItem(items.front());
  QSize shown;
  testsupport::WhenModalShown<QDialog>([&](QDialog& dialog) {
    shown = dialog.size();
    dialog.reject();
  });
  panel.ShowFullPreview();
  Options()->ClipLib.Preview = true;
  EXPECT_EQ(shown, QSize(406, 206));  // the picture and the frame's 3 pixels each way
}

// A document clip outside "Images" and "Symbols" previews its first page, cropped to what the
// page holds and no larger than the preview's room: on the project's fonts with layout.
class ClipDocumentPreviewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::EnsureQApplication(); }
  ClipDocumentPreviewTest() {
    Options()->ClipLib.ClipLibraryFolder = root;
    Options()->ClipLib.RecentClip.clear();
    Options()->ClipLib.Preview = true;
    platform::CreateFolders(root + "/Letters");
    std::ofstream(root + "/Letters/Note.rtf")
        << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs48 Dear reader\\par}";
    panel.resize(240, 600);
  }
  platform::TQtFontBackend qtFonts;
  TProcessRoot processRoot{qtFonts};
  platform::TScopedService<ILayoutServices> layout{LayoutServicesSlot, view::LayoutServicesInstance()};
  TDocReformatServices reformatServices;
  platform::TScopedService<IReformatServices> reformat{ReformatServicesSlot, reformatServices};
  platform::TQtCanvasScope canvases;
  testsupport::TempDir dir;
  std::string root = dir.File("Clip Library");
  TClipLibPanel panel{nullptr};

  // The panel shown on the folder of the document clip.
  void ShowLetters() {
  panel.show();
  TSidePanelRefresh refresh;
  panel.RefreshPage(refresh);
  for (QTreeWidgetItem* item : panel.Tree()->findItems(QStringLiteral("Letters"), Qt::MatchExactly | Qt::MatchRecursive))
    panel.Tree()->setCurrentItem(item);
  QApplication::processEvents();
  }
};

TEST_F(ClipDocumentPreviewTest, ADocumentClipPreviewsItsFirstPage) {
  ShowLetters();
  ASSERT_TRUE(panel.PreviewArea()->isVisibleTo(&panel));
  EXPECT_TRUE(panel.PreviewShown());
  const QPixmap shown = panel.PreviewImage()->pixmap();
  ASSERT_FALSE(shown.isNull());
  EXPECT_LE(shown.width(), 240);
  EXPECT_LE(shown.height(), 117);
  EXPECT_TRUE(panel.PreviewButton()->isVisibleTo(&panel));
  // The text's ink is in the cropped picture, right from its top left.
  const QImage image = shown.toImage();
  int ink = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
  EXPECT_GT(ink, 20);
}

// The full preview of a document clip with the side panel's preview off shows the whole first
// page, not the cropped panel picture.
TEST_F(ClipDocumentPreviewTest, TheFullPreviewShowsTheWholeFirstPageWithThePreviewOff) {
  Options()->ClipLib.Preview = false;
  ShowLetters();
  QSize page;
  testsupport::WhenModalShown<QDialog>([&](QDialog& dialog) {
    if (const auto* label = dialog.findChild<QLabel*>()) page = label->pixmap().size();
    dialog.reject();
  });
  panel.ShowFullPreview();
  Options()->ClipLib.Preview = true;
  // A page and more (the panel's picture is cut to its room of 240 x 117).
  EXPECT_GT(page.width(), 400);
  EXPECT_GT(page.height(), 400);
}

TEST(ClipPreviewCrop, TheBlankBorderGoes) {
  TBitmap page(100, 100, 24);
  page.Fill(0xFFFFFF);
  for (int y = 40; y < 50; ++y)
    for (int x = 40; x < 50; ++x) page.SetPixelColor(x, y, 0);
  const TRect r = ClipPreviewContentRect(page, 0xFFFFFF);
  EXPECT_EQ(r.left, 35);
  EXPECT_EQ(r.top, 35);
  EXPECT_EQ(r.right, 55);
  EXPECT_EQ(r.bottom, 55);
  // A blank page keeps 10 pixels each way.
  TBitmap blank(100, 100, 24);
  blank.Fill(0xFFFFFF);
  const TRect b = ClipPreviewContentRect(blank, 0xFFFFFF);
  EXPECT_EQ(b.Width(), 10);
  EXPECT_EQ(b.Height(), 10);
}

// A long clip name in list mode loses its end to "..." and shows its whole name as a hint; a
// short one needs no hint.
TEST_F(ClipLibraryPanelTest, ALongNameEndsWithDotsAndHasAHint) {
  const std::string longName = "A clip whose name is far too long for the narrow side panel list";
  std::ofstream(root + "/Alpha/" + longName + ".txt") << "Long";
  panel.show();
  Refresh();
  Select("Alpha");
  QApplication::processEvents();
  QListWidgetItem* shortItem = nullptr;
  QListWidgetItem* longItem = nullptr;
  for (int i = 0; i < panel.List()->count(); ++i) {
    QListWidgetItem* item = panel.List()->item(i);
    (item->data(Qt::UserRole + 3).toString().startsWith(QStringLiteral("A clip")) ? longItem : shortItem) = item;
  }
  ASSERT_NE(longItem, nullptr);
  ASSERT_NE(shortItem, nullptr);
  EXPECT_TRUE(longItem->text().endsWith(QStringLiteral("...")));
  EXPECT_LT(longItem->text().size(), static_cast<int>(longName.size()));
  EXPECT_EQ(longItem->toolTip(), QString::fromStdString(longName));
  EXPECT_EQ(shortItem->text(), QStringLiteral("Greeting"));
  EXPECT_TRUE(shortItem->toolTip().isEmpty());
  const QFontMetrics metrics(panel.List()->font());
  EXPECT_EQ(ElideClipName(QStringLiteral("abc"), metrics, 1000), QStringLiteral("abc"));
  EXPECT_EQ(ElideClipName(QStringLiteral("abcdefgh"), metrics, metrics.horizontalAdvance(QStringLiteral("abc..."))),
            QStringLiteral("abc..."));
}

}  // namespace
