// The Picture dialog on real widgets: sizes and scales with and without the aspect lock,
// pictures of different sizes, zoom to fit the page and a size below the edit's range.
#include <QTest>

#include <gtest/gtest.h>

#include "dialogs/PictureFormatDialog.h"
#include "foundation/ui/DlgButtons.h"
#include "tests/dialogs/DialogsTestSupport.h"

namespace {

class PictureFormatDialogTest : public dialogstest::DialogFixture {};

TObjectGeometry Picture(std::int32_t width, std::int32_t height, bool locked) {
  TObjectGeometry g;
  g.ObjWidth = width;
  g.ObjHeight = height;
  g.ObjectFlag = locked ? 1 : 0;
  g.FitToPage = 0;
  return g;
}

void Type(TUpDownEdit* edit, const char* text) {
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

TEST_F(PictureFormatDialogTest, PicturesOfDifferentSizesTakeOnlyScales) {
  TObjectFormatForm form(nullptr, {Picture(2880, 1440, true), Picture(1440, 1440, false)});
  form.show();
  EXPECT_EQ(form.windowTitle(), "Picture");
  EXPECT_FALSE(form.SameSize);
  EXPECT_TRUE(form.WidthEdt->Empty());
  EXPECT_FALSE(form.WidthEdt->isEnabled());
  EXPECT_FALSE(form.HeightEdt->isEnabled());
  Type(form.ZoomWidthEdt, "50");
  EXPECT_EQ(form.ZoomHeightEdt->Value(), 50);
  const std::vector<TObjectGeometry> result = form.Result();
  ASSERT_EQ(result.size(), 2u);
  for (const TObjectGeometry& g : result) {
    EXPECT_EQ(g.ScaleX, 50);
    EXPECT_EQ(g.ScaleY, 50);
    EXPECT_EQ(g.ObjectFlag, 1);
  }
  EXPECT_EQ(result[1].ObjWidth, 1440);
}

TEST_F(PictureFormatDialogTest, SizesFollowTheLock) {
  TObjectFormatForm form(nullptr, {Picture(2880, 1440, false)});
  form.show();
  EXPECT_EQ(form.WidthEdt->text(), "2\"");
  // Unlocked: a height changes only the height's scale.
  Type(form.HeightEdt, "0.5");
  EXPECT_DOUBLE_EQ(form.ScaleY, 50);
  EXPECT_DOUBLE_EQ(form.ScaleX, 100);
  EXPECT_EQ(form.ZoomHeightEdt->Value(), 50);
  EXPECT_EQ(form.ZoomWidthEdt->Value(), 100);
  // Locked: a width scale sets both, and the size edits show the scaled size.
  QTest::mouseClick(form.LockAspectChkBx, Qt::LeftButton);
  Type(form.ZoomWidthEdt, "25");
  EXPECT_DOUBLE_EQ(form.ScaleY, 25);
  EXPECT_EQ(form.WidthEdt->text(), "0.5\"");
  EXPECT_EQ(form.HeightEdt->text(), "0.25\"");
  EXPECT_EQ(form.Result().front().ObjectFlag, 1);
}

TEST_F(PictureFormatDialogTest, ZoomToFitKeepsTheTypedScales) {
  TObjectFormatForm form(nullptr, {Picture(2880, 1440, false)});
  form.show();
  Type(form.ZoomWidthEdt, "150");
  QTest::mouseClick(form.FitPageChkBx, Qt::LeftButton);
  for (QWidget* w : std::initializer_list<QWidget*>{form.WidthEdt, form.HeightEdt, form.ZoomWidthEdt,
                                                    form.ZoomHeightEdt, form.LockAspectChkBx})
    EXPECT_FALSE(w->isEnabled());
  const TObjectGeometry g = form.Result().front();
  EXPECT_EQ(g.FitToPage, 1);
  EXPECT_EQ(g.ScaleX, 150);
  EXPECT_EQ(g.ScaleY, 100);
}

// 4 % of the natural width is below the edit's range: OK shows the message and stays.
TEST_F(PictureFormatDialogTest, ASizeBelowFivePercentIsRefused) {
  TObjectFormatForm form(nullptr, {Picture(2880, 1440, false)});
  form.show();
  Type(form.WidthEdt, "0.08");
  EXPECT_DOUBLE_EQ(form.ScaleX, 100);
  const std::size_t shown = presenter.Texts.size();
  QTest::mouseClick(form.Buttons()->Buttons[0], Qt::LeftButton);
  EXPECT_TRUE(form.isVisible());
  ASSERT_EQ(presenter.Texts.size(), shown + 1);
  EXPECT_EQ(presenter.Texts.back().substr(0, 26), "The number must be between");
}

}  // namespace
