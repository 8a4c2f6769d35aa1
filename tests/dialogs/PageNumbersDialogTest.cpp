// The Insert Page Numbers dialog on real widgets: the choices handed back, the preview's number
// mark on the inner edge of each facing page for "Inside", and "&Format..." that changed the
// numbering turning Cancel into "Close".
#include <QTest>

#include <gtest/gtest.h>

#include "dialogs/PageNumbersDialog.h"
#include "foundation/ui/DlgButtons.h"
#include "tests/dialogs/DialogsTestSupport.h"

namespace {

class PageNumbersDialogTest : public dialogstest::DialogFixture {};

// The x of the number mark (black inside the page, where the frame is not) on each page.
std::vector<int> MarkColumns(const QImage& image, const TPageSetup& setup) {
  const TThumbnailGeometry g = ThumbnailGeometry(TRect{0, 0, image.width(), image.height() + 10}, setup, true);
  std::vector<int> out;
  for (int k = 0; k < g.PageCount; ++k) {
    const TRect page = g.Pages[k];
    int found = -1;
    for (int y = page.top + 1; y < page.bottom - 1 && found < 0; ++y)
      for (int x = page.left + 1; x < page.right - 1 && found < 0; ++x)
        if (y - 10 >= 0 && image.pixelColor(x, y - 10) == QColor(0, 0, 0)) found = x - page.left;
    out.push_back(found * 2 < page.Width() ? 0 : 1);  // 0 left half, 1 right half
  }
  return out;
}

TEST_F(PageNumbersDialogTest, InsideMirrorsTheNumberOnFacingPages) {
  TPageNumberSettings settings;
  TPageSetup setup;
  TPageNumForm form(nullptr, settings, setup);
  form.show();
  EXPECT_EQ(form.windowTitle(), "Insert Page Numbers");
  EXPECT_EQ(form.PosCmbBx->currentText(), "Bottom of page (Footer)");
  EXPECT_EQ(form.AlignCmbBx->currentText(), "Center");
  form.AlignCmbBx->setCurrentIndex(3);
  form.PosCmbBx->setCurrentIndex(0);
  form.FirstPageChkBx->setChecked(false);
  EXPECT_EQ(form.Settings.Alignment, 3);
  EXPECT_EQ(form.Settings.Position, 0);
  EXPECT_FALSE(form.Settings.ShowOnFirstPage);
  // The first page is a right-hand page: inside is its left edge, the facing page's right.
  EXPECT_EQ(MarkColumns(form.PreviewImage(), setup), (std::vector<int>{0, 1}));
  form.AlignCmbBx->setCurrentIndex(4);
  EXPECT_EQ(MarkColumns(form.PreviewImage(), setup), (std::vector<int>{1, 0}));
}

TEST_F(PageNumbersDialogTest, AFormatChangeMakesCancelClose) {
  TPageNumberSettings settings;
  TPageNumForm form(nullptr, settings, TPageSetup{});
  form.show();
  bool changed = false;
  form.OnFormat = [&] { return changed; };
  QTest::mouseClick(form.FormatBtn, Qt::LeftButton);
  EXPECT_EQ(form.Buttons()->Buttons[1]->text(), "Cancel");
  changed = true;
  QTest::mouseClick(form.FormatBtn, Qt::LeftButton);
  EXPECT_EQ(form.Buttons()->Buttons[1]->text(), "Close");
}

}  // namespace
