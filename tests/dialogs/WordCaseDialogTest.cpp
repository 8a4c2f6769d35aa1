// The case choice when a word goes into a user dictionary: which words are asked about, the
// forms each choice shows, the preselected choice, and the form the chosen button gives.
#include <gtest/gtest.h>

#include <QLabel>
#include <QRadioButton>
#include <QTest>

#include "dialogs/WordCaseDialog.h"
#include "foundation/ui/DlgButtons.h"
#include "language/Collation.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/support/ModalDialogs.h"

namespace {

// Checks the choice of letter case first as plain data from WordCaseForms, then through the dialog
// ChooseWordCase shows for a word that needs the question. The rules depend on the language as
// well as the word, so each row of the table gets its own collation. ChooseWordCase changes the
// word in place and returns true without a dialog when there is nothing to ask.
class WordCaseTest : public dialogtest::DialogFixture {};

TEST_F(WordCaseTest, WhichWordsAreAskedAboutAndTheirForms) {
  // O'brien is listed twice because the language decides: 0x409 capitalises the letter after the
  // apostrophe, giving O'Brien, and 0x407 leaves it small.
  struct Case {
    const char* Word;
    std::int32_t Language;
    bool Ask;
    const char* Capital;
    int Preselected;
  } cases[] = {
      {"hello", 0x409, false, "", 0},      {"A", 0x409, false, "", 0},
      {"McDonald", 0x409, false, "", 0},   {"jean-luc", 0x40C, false, "", 0},
      {"NASA", 0x409, true, "Nasa", 3},    {"Jean-luc", 0x40C, true, "Jean-Luc", 2},
      {"O'brien", 0x409, true, "O'Brien", 2}, {"O'brien", 0x407, true, "O'brien", 2},
  };
  for (const Case& c : cases) {
    const TLexiconCollation collation(c.Language);
    const TWordCaseForms f = WordCaseForms(collation, c.Word, c.Language);
    EXPECT_EQ(f.Ask, c.Ask) << c.Word;
    // For words that are not asked about, the empty form and the 0 in the table are fillers and
    // are not compared.
    if (!c.Ask) continue;
    EXPECT_EQ(f.Capital, c.Capital) << c.Word;
    EXPECT_EQ(f.Preselected, c.Preselected) << c.Word;
  }
}

TEST_F(WordCaseTest, TheDialogShowsTheFormsAndGivesTheChosenOne) {
  AnsiString word = "NASA";
  bool shown = false;
  testsupport::WhenModalShown<TAdjustWordCaseFrm>([&](TAdjustWordCaseFrm& form) {
    shown = true;
    EXPECT_EQ(form.windowTitle(), "Add Word To Dictionary");
    EXPECT_TRUE(form.RadBtn3->isChecked()) << "an all-caps word preselects the third choice";
    // Each choice shows its own form and those with more capitals, hence three lines, two and one.
    EXPECT_EQ(form.L1->text(), "nasa\nNasa\nNASA");
    EXPECT_EQ(form.L2->text(), "Nasa\nNASA");
    EXPECT_EQ(form.L3->text(), "NASA");
    // A click on a label checks its button.
    QTest::mouseClick(form.L1, Qt::LeftButton);
    EXPECT_TRUE(form.RadBtn1->isChecked());
    // Called without a button, so the result has to come from the radio button that the click on
    // the label checked.
    form.DlgButtonsClick(nullptr);
  });
  EXPECT_TRUE(ChooseWordCase(nullptr, word, 0x409));
  EXPECT_TRUE(shown);
  EXPECT_EQ(word, "nasa");

  word = "Jean-luc";
  // Cancel must leave the word alone even though Jean-Luc is the preselected form.
  testsupport::WhenModalShown<TAdjustWordCaseFrm>([](TAdjustWordCaseFrm& form) { form.reject(); });
  EXPECT_FALSE(ChooseWordCase(nullptr, word, 0x40C)) << "Cancel";
  EXPECT_EQ(word, "Jean-luc");

  word = "hello";
  // No handler is queued, so a dialog opening here would block the test.
  EXPECT_TRUE(ChooseWordCase(nullptr, word, 0x409)) << "no question";
  EXPECT_EQ(word, "hello");
}

}  // namespace
