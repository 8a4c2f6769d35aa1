// "Specify Password" for saving: the checks of OK in their order with the dialog left open, the
// password returned and remembered obscured, the suggestion box turning Cancel into Close and
// filling both edits the next time.
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include "docfiles/Encrypt.h"
#include "foundation/Options.h"
#include "foundation/ui/DlgButtons.h"
#include "services/ui/EncPswdForSavingDialog.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/support/ModalDialogs.h"

namespace {

// Drives the modal password dialog from a callback that types, clicks and records, then checks the
// records after ExecuteEncPswdForSavingDialog has returned. The suggested password and the
// ReuseEncPass option outlive a dialog, which is what lets one dialog fill the next. For the same
// reason the fixture clears both before and after each test.
class EncPswdForSavingDialogTest : public dialogtest::DialogFixture {
 protected:
  void SetUp() override {
    ForgetSuggestedSavingPassword();
    Options()->LoadSave.ReuseEncPass = 0;
  }
  void TearDown() override { SetUp(); }
};

TEST_F(EncPswdForSavingDialogTest, OkRefusesBlankShortMissingAndDifferentEntries) {
  struct Step {
    const char* first;
    const char* second;
    const char* message;
    const char* focused;
    const char* firstAfter;
  };
  // The rows follow the order of the checks. "seven77" has seven characters and "eight888" exactly
  // eight, so both sides of the minimum length are tried. Only the missing second entry keeps the
  // first edit's text.
  const Step steps[] = {
      {"", "", "Please specify a non-blank password.", "PasswordEdt", ""},
      {"seven77", "seven77", "The password cannot be shorter than 8 characters.", "PasswordEdt", ""},
      {"eight888", "", "Please reenter password.", "RetypePasswordEdt", "eight888"},
      {"eight888", "eight889", "Both password entries must match.", "PasswordEdt", ""},
  };
  std::vector<std::string> focus, after;
  std::vector<bool> open;
  int typed = 0;
  testsupport::WhenModalShown<TEncPswdForSavingForm>([&](TEncPswdForSavingForm& form) {
    for (const Step& s : steps) {
      form.PasswordEdt->setText(s.first);
      form.RetypePasswordEdt->setText(s.second);
      // Buttons[0] is OK and Buttons[1] is Cancel. A refused OK returns here with the form still
      // open, so the loop can go on with the next row.
      form.Buttons()->Buttons[0]->Click();
      open.push_back(form.isVisible());
      // focusWidget() of the form names its focused child even when the window itself is not
      // active.
      focus.push_back(form.focusWidget() ? form.focusWidget()->objectName().toStdString() : "");
      after.push_back(form.PasswordEdt->text().toStdString());
    }
    form.PasswordEdt->clear();
    // Of the 70 keys typed 64 are kept, the length limit checked below.
    QTest::keyClicks(form.PasswordEdt, QString(70, QLatin1Char('k')));
    typed = static_cast<int>(form.PasswordEdt->text().size());
    form.PasswordEdt->setText("Tulip-42x");
    form.RetypePasswordEdt->setText("Tulip-42x");
    form.Buttons()->Buttons[0]->Click();
  });
  AnsiString password;
  ASSERT_TRUE(ExecuteEncPswdForSavingDialog(password));
  EXPECT_EQ(password, "Tulip-42x");
  EXPECT_EQ(typed, 64);
  // One message for each refused row and none for the final, accepted OK. The exact count also
  // makes the indexing below valid.
  ASSERT_EQ(presenter.Texts.size(), std::size(steps));
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    EXPECT_EQ(presenter.Texts[i], steps[i].message);
    EXPECT_TRUE(open[i]) << i;
    EXPECT_EQ(after[i], steps[i].firstAfter) << i;
    EXPECT_EQ(focus[i], steps[i].focused) << i;
  }
  // The remembered text must differ from the password itself, yet RevealText has to bring the
  // password back.
  EXPECT_NE(SuggestedSavingPassword(), "Tulip-42x");
  EXPECT_EQ(GetEncryptionManager().RevealText(SuggestedSavingPassword()), "Tulip-42x");
}

TEST_F(EncPswdForSavingDialogTest, TheSuggestionBoxTurnsCancelIntoCloseAndFillsTheNextDialog) {
  QString caption;
  testsupport::WhenModalShown<TEncPswdForSavingForm>([&](TEncPswdForSavingForm& form) {
    EXPECT_FALSE(form.MemChkBx->isChecked());
    form.PasswordEdt->setText("remember-me");
    form.MemChkBx->click();
    caption = form.Buttons()->Buttons[1]->text();
    // Although the button now says Close, the dialog still ends as cancelled: the caller gets
    // false and its password stays "before". The entry is remembered all the same.
    form.Buttons()->Buttons[1]->Click();
  });
  AnsiString password = "before";
  EXPECT_FALSE(ExecuteEncPswdForSavingDialog(password));
  EXPECT_EQ(password, "before");
  EXPECT_EQ(caption, "Close");
  EXPECT_EQ(Options()->LoadSave.ReuseEncPass & 2, 2);

  QString first, second;
  testsupport::WhenModalShown<TEncPswdForSavingForm>([&](TEncPswdForSavingForm& form) {
    EXPECT_TRUE(form.MemChkBx->isChecked());
    first = form.PasswordEdt->text();
    second = form.RetypePasswordEdt->text();
    // Nothing is typed this time, so OK accepts the two filled edits as they are, and the caller's
    // "before" is replaced.
    form.Buttons()->Buttons[0]->Click();
  });
  EXPECT_TRUE(ExecuteEncPswdForSavingDialog(password));
  EXPECT_EQ(first, "remember-me");
  EXPECT_EQ(second, "remember-me");
  EXPECT_EQ(password, "remember-me");
}

}  // namespace
