/*
 * Checks the bullet picture size dialog and the size it offers against a document held in memory.
 * The fixture builds a one-level bullet list whose bullet is a 20-pixel-high picture, and Run
 * opens the real modal dialog on that list, lets the test work its controls and then presses OK or
 * Cancel. The list is shared state: each run starts from what the previous one left in level 0's
 * font size, so the order of the runs matters.
 */
#include "dialogs/BulletPictureSizeDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <cstdlib>
#include <functional>

#include "document/Pictures.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/QtTestApp.h"

namespace {

class BulletPictureSizeDialogTest : public ::testing::Test {
 protected:
  BulletPictureSizeDialogTest() {
    testsupport::EnsureQApplication();
    picture.ObjWidth = 300;
    picture.ObjHeight = 300;  // 20 pixels at the screen's 96 dots an inch
    list.Simple = true;
    list.Levels[0].NumberFormat = nfBullet;
    list.Levels[0].Picture = &picture;
  }

  // The action is registered before the dialog opens, because the execute call blocks until the
  // dialog closes. The result is what that call returned: true after OK, false after Cancel.
  bool Run(const std::function<void(QDialog&)>& act, bool ok = true) {
    testsupport::WhenModalShown<QDialog>([act, ok](QDialog& form) {
      act(form);
      form.findChild<QDialogButtonBox*>()->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
    return ExecuteBulletPictureSizeDialog(list, 0, doc);
  }

  testsupport::ScopedProcessRoot root;
  TDoc doc{true};
  // Declared after doc and before list: the picture is built with doc's address and the list holds
  // a plain pointer to the picture, so this order destroys each user before what it points to.
  TDocObject picture{&doc};
  TAutoList list;
};

TEST_F(BulletPictureSizeDialogTest, AVariableSizeOffersTheSizeWhose85PercentFitsThePicture) {
  const std::int32_t pixels = doc.TwipsToScreenPixels(picture.ObjHeight);
  const std::int32_t offered = OfferedBulletPictureSize(doc, pixels);
  // Font sizes here are in half-points and the division drops the remainder. For 18 points, 2 * 18
  // * 85 / 100 gives 30, which is 15 points or 20 pixels at 96 dots an inch; 17 gives 28, or 14
  // points, which is too small. The next check makes sure that the offered size is the smallest
  // that fits.
  EXPECT_GE(std::abs(doc.FontSizeToHeight(2 * offered * 85 / 100)), pixels);
  EXPECT_LT(std::abs(doc.FontSizeToHeight(2 * (offered - 1) * 85 / 100)), pixels);
  // A picture taller than any size: its height in points.
  EXPECT_EQ(OfferedBulletPictureSize(doc, 100000), 2000);

  ASSERT_TRUE(Run([&](QDialog& form) {
    EXPECT_EQ(form.windowTitle(), "Bullet Picture Size");
    EXPECT_TRUE(form.findChild<QRadioButton*>("VariableRdBtn")->isChecked());
    auto* size = form.findChild<QSpinBox*>("SizeUpDnEdt");
    EXPECT_FALSE(size->isEnabled());
    EXPECT_EQ(size->value(), offered);
    form.findChild<QRadioButton*>("FixedRdBtn")->setChecked(true);
    EXPECT_TRUE(size->isEnabled());
    size->setValue(24);
  }));
  // The box works in points and the list in half-points, so 24 is stored as 48.
  EXPECT_EQ(list.Levels[0].CharFormat.FontSize, 48);

  // A fixed size shows its points; going back to a variable size stores none; Cancel keeps it.
  EXPECT_FALSE(Run([](QDialog& form) { form.findChild<QRadioButton*>("VariableRdBtn")->setChecked(true); }, false));
  EXPECT_EQ(list.Levels[0].CharFormat.FontSize, 48);
  ASSERT_TRUE(Run([](QDialog& form) {
    EXPECT_EQ(form.findChild<QSpinBox*>("SizeUpDnEdt")->value(), 24);
    form.findChild<QRadioButton*>("VariableRdBtn")->setChecked(true);
  }));
  EXPECT_EQ(list.Levels[0].CharFormat.FontSize, NotSet);
}

}  // namespace
