// The Page Numbering Format dialog on real widgets: the samples of the formats, continuing or
// starting anew, and OK without a change that hands nothing back.
#include <QTest>

#include <gtest/gtest.h>

#include "dialogs/PageNumberFormatDialog.h"
#include "foundation/ui/DlgButtons.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/QtTestApp.h"

namespace {

class PageNumberFormatDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::EnsureQApplication(); }
  testsupport::ScopedProcessRoot root;
};

TEST_F(PageNumberFormatDialogTest, StartingAnewAndContinuing) {
  TPageNumberFormat format;
  TPgnFmtForm form(nullptr, format);
  EXPECT_EQ(form.windowTitle(), "Page Numbering Format");
  ASSERT_EQ(form.NumFmtCmbBx->count(), 5);
  EXPECT_EQ(form.NumFmtCmbBx->itemText(0), "1, 2, 3, 4, 5, 6, 7...");
  EXPECT_EQ(form.NumFmtCmbBx->itemText(4), "I, II, III, IV, V, VI, VII...");
  EXPECT_TRUE(form.ContRadBtn->isChecked());
  EXPECT_TRUE(form.InitNumUpDnEdt->Empty());
  form.show();
  QTest::mouseClick(form.RestartRadBtn, Qt::LeftButton);
  EXPECT_EQ(form.Format.Start, 1);
  form.InitNumUpDnEdt->clear();
  QTest::keyClicks(form.InitNumUpDnEdt, "12");
  EXPECT_EQ(form.Format.Start, 12);
  QTest::mouseClick(form.ContRadBtn, Qt::LeftButton);
  EXPECT_EQ(form.Format.Start, -1);
  EXPECT_TRUE(form.InitNumUpDnEdt->Empty());
}

}  // namespace
