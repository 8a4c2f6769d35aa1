// "Specify Password": at most 64 characters, an empty password refused with the dialog left
// open, the typed password remembered (obscured) on OK, the reuse box switching the setting
// at once and turning Cancel into Close.
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include "dialogs/PasswordDialog.h"
#include "docfiles/Encrypt.h"
#include "foundation/Options.h"
#include "foundation/ui/DlgButtons.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/support/ModalDialogs.h"

namespace {

// Runs the modal password dialog through ExecuteEncPswdForOpeningDialog, with a handler registered
// beforehand that fills in and closes the form while the call blocks. Results are read from the
// caller's string, the remembered password and the reuse setting. The last two outlive a dialog,
// so they are reset before and after each test.
class PasswordDialogTest : public dialogtest::DialogFixture {
 protected:
  void SetUp() override {
    ForgetRememberedPassword();
    Options()->LoadSave.ReuseEncPass = 0;
  }
  void TearDown() override {
    ForgetRememberedPassword();
    Options()->LoadSave.ReuseEncPass = 0;
  }
  // Turns the stored form back into plain text, so tests can compare it with what was typed.
  static AnsiString Remembered() { return GetEncryptionManager().RevealText(RememberedPassword()); }
};

TEST_F(PasswordDialogTest, AtMost64CharactersAndNoEmptyPassword) {
  bool stayedOpen = false;
  int typed = 0;
  testsupport::WhenModalShown<TEncPswdForOpeningForm>([&](TEncPswdForOpeningForm& form) {
    form.Buttons()->Buttons[0]->Click();
    stayedOpen = form.isVisible();
    // 70 keys are sent and 64 stay in the edit.
    QTest::keyClicks(form.PasswordEdt, QString(70, QLatin1Char('k')));
    typed = static_cast<int>(form.PasswordEdt->text().size());
    form.PasswordEdt->setText("s3cret");
    form.Buttons()->Buttons[0]->Click();
  });
  // The starting value shows whether the dialog wrote to the caller's string: OK replaces it,
  // Cancel leaves it.
  AnsiString password = "before";
  ASSERT_TRUE(ExecuteEncPswdForOpeningDialog(password));
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0], "Please specify a non-blank password.");
  EXPECT_EQ(typed, 64);
  EXPECT_EQ(password, "s3cret");
  // Kept obscured, never as typed.
  EXPECT_NE(RememberedPassword(), "s3cret");
  EXPECT_EQ(Remembered(), "s3cret");
  // Bit 0 is the reuse choice; OK remembers the password but does not switch it on.
  EXPECT_EQ(Options()->LoadSave.ReuseEncPass & 1, 0);
}

TEST_F(PasswordDialogTest, CancelStoresNothingAndCloseKeepsTheBoxAndTheText) {
  testsupport::WhenModalShown<TEncPswdForOpeningForm>([](TEncPswdForOpeningForm& form) {
    form.PasswordEdt->setText("typed");
    form.Buttons()->Buttons[1]->Click();
  });
  AnsiString password = "before";
  EXPECT_FALSE(ExecuteEncPswdForOpeningDialog(password));
  EXPECT_EQ(password, "before");
  EXPECT_TRUE(RememberedPassword().empty());

  QString cancelCaption;
  testsupport::WhenModalShown<TEncPswdForOpeningForm>([&](TEncPswdForOpeningForm& form) {
    EXPECT_FALSE(form.MemChkBx->isChecked());
    form.PasswordEdt->setText("other");
    form.MemChkBx->click();
    cancelCaption = form.Buttons()->Buttons[1]->text();
    // The same second button is pressed as for Cancel, so the call still returns false and the
    // caller's password stays. Since the box was ticked, the typed text is remembered all the
    // same, unlike in the first run.
    form.Buttons()->Buttons[1]->Click();
  });
  EXPECT_FALSE(ExecuteEncPswdForOpeningDialog(password));
  EXPECT_EQ(cancelCaption, "Close");
  EXPECT_EQ(Options()->LoadSave.ReuseEncPass & 1, 1);
  EXPECT_EQ(Remembered(), "other");
  EXPECT_EQ(password, "before");

  // The box starts ticked from the setting.
  testsupport::WhenModalShown<TEncPswdForOpeningForm>([](TEncPswdForOpeningForm& form) {
    EXPECT_TRUE(form.MemChkBx->isChecked());
    form.reject();
  });
  ExecuteEncPswdForOpeningDialog(password);
}

}  // namespace
