// The floating palettes: their sizes from the row tables, the side-by-side palette's place,
// the bullets palette's place beside the caret, and the palettes as tool windows that never
// take the activation.
#include <QToolButton>

#include "shell/ui/FloatingPalettes.h"
#include "foundation/ui/QtText.h"
#include "shell/ui/ToolbarManager.h"
#include "tests/support/ToolbarTestHost.h"
#include "tests/shell_ui/ShellUiTestSupport.h"

namespace {

TEST(FloatingPaletteSizes, PictureRowsGive23PerButtonAndOneRowIs28High) {
  const auto allPictures = [](std::int32_t) { return true; };
  const auto noWidth = [](const AnsiString&) { return 0; };
  EXPECT_EQ(PaletteClientSize(1, allPictures, noWidth), QSize(23 * 6 + 6, 28));
  EXPECT_EQ(PaletteClientSize(0, allPictures, noWidth), QSize(23 * 6 + 6, 2 * 22 + 6));
  // A command without a picture is as wide as its caption and 10 more.
  const auto fixedWidth = [](const AnsiString& t) { return static_cast<int>(t.size()) * 5; };
  EXPECT_EQ(PaletteClientSize(1, [](std::int32_t c) { return c != 90400; }, fixedWidth),
            QSize(23 * 5 + 18 * 5 + 10 + 6, 28));
}

TEST(FloatingPalettePlaces, SideBySideIsCentredSixSeventhsDownOrKeptOnTheScreen) {
  const TRect main{100, 50, 900, 750};
  const QSize palette(200, 28);
  EXPECT_EQ(SideBySidePalettePlace(main, palette, RowBreak, {0, 0}, {1920, 1080}), (TPoint{400, 50 + 700 * 6 / 7}));
  EXPECT_EQ(SideBySidePalettePlace(main, palette, 300 + (200 << 16), {0, 0}, {1920, 1080}), (TPoint{300, 200}));
  // Beyond the right edge: its right edge on the screen's edge.
  EXPECT_EQ(SideBySidePalettePlace(main, palette, 5000 + (200 << 16), {0, 0}, {1920, 1080}), (TPoint{1720, 200}));
}

TEST(FloatingPalettePlaces, BulletsPaletteGoesLeftOfTheLabelOrAboveTheLine) {
  const QSize palette(150, 50);
  EXPECT_EQ(BulletPalettePlace({400, 300}, {100, 80}, palette, false, 0), (TPoint{390 - 150, 300}));
  // So far left that it would start left of the screen: above the line, 10 pixels left of the label.
  EXPECT_EQ(BulletPalettePlace({60, 300}, {20, 80}, palette, false, 0), (TPoint{50, 300 - 60}));
  // Promote and demote never move it right of where it stood.
  EXPECT_EQ(BulletPalettePlace({500, 300}, {100, 80}, palette, true, 200), (TPoint{200, 300}));
}

class FloatingPalettesTest : public shelluitest::ProgramCommandsFixture {};

TEST_F(FloatingPalettesTest, PalettesAreToolWindowsThatNeverTakeTheFocus) {
  TFloatingToolbar* palette = FloatingToolbar(1);
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette, FloatingToolbar(1));  // made once
  EXPECT_EQ(palette->windowTitle(), QStringLiteral("View Side by Side"));
  EXPECT_TRUE(palette->windowFlags() & Qt::Tool);
  EXPECT_TRUE(palette->windowFlags() & Qt::WindowDoesNotAcceptFocus);
  EXPECT_TRUE(palette->testAttribute(Qt::WA_ShowWithoutActivating));
  ASSERT_EQ(palette->ButtonList().size(), 6u);
  EXPECT_EQ(palette->ButtonList().back()->text(), QStringLiteral("Close Side by Side"));
  EXPECT_EQ(palette->height(), 28);
  // Without side by side the buttons are disabled and the palette is not shown.
  form->UpdateUI();
  EXPECT_TRUE(palette->isHidden());
  palette->UpdateButtons();
  EXPECT_FALSE(palette->ButtonList().front()->isEnabled());
  TFloatingToolbar* bullets = FloatingToolbar(0);
  ASSERT_NE(dynamic_cast<TBulletModeForm*>(bullets), nullptr);
  EXPECT_EQ(bullets->windowTitle(), QStringLiteral("Bullets & Numbers"));
  EXPECT_EQ(bullets->ButtonList().size(), 12u);
}

TEST_F(FloatingPalettesTest, PaletteButtonsShowTheToolbarPictures) {
  testsupport::TTestToolbarHost host(-1, -1);
  TToolbarManager manager{CommandManager(), host, nullptr};
  platform::TScopedService<IToolbarManager> registered{ToolbarManagerSlot, manager};
  TFloatingToolbar* chooser = FloatingToolbar(2);
  ASSERT_NE(chooser, nullptr);
  ASSERT_EQ(chooser->ButtonList().size(), 12u);
  int pictures = 0;
  for (QAbstractButton* b : chooser->ButtonList()) {
    const std::int32_t command = b->property("command").toInt();
    const bool has = !manager.CommandIcon(command).isNull();
    EXPECT_EQ(!b->icon().isNull(), has) << command;
    EXPECT_EQ(b->text().isEmpty(), has) << command;
    pictures += has ? 1 : 0;
  }
  EXPECT_GT(pictures, 6);
  // The size follows the pictures: 23 pixels a picture button.
  const QFontMetrics metrics(form->font());
  EXPECT_EQ(chooser->size(), PaletteClientSize(
                                 2, [&](std::int32_t c) { return !manager.CommandIcon(c).isNull(); },
                                 [&](const AnsiString& t) { return metrics.horizontalAdvance(AnsiToQ(t)); }));
  // A mixed button is veiled; a separator is an etched line.
  TPaletteButton button;
  button.setIcon(manager.CommandIcon(4230));
  button.setAutoRaise(true);
  button.resize(23, 22);
  const QImage plain = button.grab().toImage();
  button.Mixed = true;
  EXPECT_NE(button.grab().toImage(), plain);
  TPaletteSeparator separator;
  separator.resize(23, 22);
  const QImage etched = separator.grab().toImage();
  EXPECT_EQ(etched.pixel(10, 10), separator.palette().color(QPalette::Dark).rgb());
  EXPECT_EQ(etched.pixel(11, 10), separator.palette().color(QPalette::Light).rgb());
}

TEST_F(FloatingPalettesTest, BulletsPaletteFollowsTheModeAndCtrlKeepsIt) {
  TDoc* doc = Open("lo-lists.rtf", "lists.rtf");
  ASSERT_NE(doc, nullptr);
  doc->SetFlag(dsBulletSelection, true);
  form->UpdateUI();
  auto* palette = dynamic_cast<TBulletModeForm*>(ExistingFloatingToolbar(0));
  ASSERT_NE(palette, nullptr);
  EXPECT_FALSE(palette->isHidden());
  QTest::keyClick(palette, Qt::Key_Control);
  EXPECT_FALSE(palette->isHidden());
  EXPECT_TRUE(doc->Flag(dsBulletSelection));
  QTest::keyClick(palette, Qt::Key_A);
  EXPECT_TRUE(palette->isHidden());
  EXPECT_FALSE(doc->Flag(dsBulletSelection));
}

}  // namespace

namespace {

TEST(FullListPreview, APreviewPastTheWorkAreaIsMovedBackInside) {
  const QRect area(0, 0, 1000, 800);
  EXPECT_EQ(FitIntoWorkArea(QRect(950, 780, 200, 100), area), QRect(800, 700, 200, 100));
  EXPECT_EQ(FitIntoWorkArea(QRect(-30, -5, 200, 100), area), QRect(0, 0, 200, 100));
  EXPECT_EQ(FitIntoWorkArea(QRect(10, 20, 200, 100), area), QRect(10, 20, 200, 100));
}

TEST_F(FloatingPalettesTest, TheListPreviewButtonFollowsThePointerAndOpensTheFullPreview) {
  form->resize(600, 400);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  auto* list = new QWidget(form->centralWidget());
  list->setGeometry(10, 10, 200, 200);
  list->show();
  int painted = 0;
  TListPreviewSource source;
  source.Control = list;
  source.GetPreviewItem = [&](QPoint, QPoint& button, TListPreviewItem& item, QPoint& anchor) {
    button = list->mapToGlobal(QPoint(180, 20));
    anchor = list->mapToGlobal(QPoint(0, 20));
    item.HasFullPreview = true;
    item.Bounds = TRect{0, 0, 300, 120};
    item.OriginOffset = 10;
    return true;
  };
  source.PaintPreview = [&](QWidget&, QPainter&, const TListPreviewItem&) { ++painted; };
  AddListPreviewSource(&source);
  const QPoint onList = list->mapToGlobal(QPoint(50, 50));
  if (QApplication::widgetAt(onList) != list) {
    RemoveListPreviewSource(&source);
    GTEST_SKIP() << "the platform finds no widget under a point";
  }
  UpdateListPreviewButtonAt(onList);
  TFullListPreviewButtonForm* button = ListPreviewButton();
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->isHidden());
  EXPECT_EQ(button->pos(), list->mapToGlobal(QPoint(180, 20)));
  EXPECT_EQ(button->size(), QSize(23, 23));
  // Off the item and off the button: hidden at the next idle moment.
  UpdateListPreviewButtonAt(form->mapToGlobal(QPoint(400, 300)));
  EXPECT_TRUE(button->isHidden());
  UpdateListPreviewButtonAt(onList);
  button->ShowFullPreview();
  TFullListPreviewForm* preview = FullListPreview();
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(button->isHidden());
  EXPECT_EQ(preview->size(), QSize(302, 122));
  EXPECT_EQ(preview->y(), list->mapToGlobal(QPoint(0, 20)).y() - 10 - 1);
  (void)preview->grab();
  EXPECT_GT(painted, 0);
  // While it is open the idle step leaves the button alone; a key closes it.
  UpdateListPreviewButtonAt(onList);
  EXPECT_TRUE(button->isHidden());
  QTest::keyClick(preview, Qt::Key_Escape);
  EXPECT_EQ(FullListPreview(), nullptr);
  RemoveListPreviewSource(&source);
}

}  // namespace
