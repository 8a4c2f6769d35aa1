// The spellcheck dialog on real widgets: the word, the replacement and the suggestions shown,
// "(no suggestions)", a suggestion clicked into the replacement, the button hints, and what
// Change All, Ignore All, the two Add buttons (with the offer of a new user dictionary) and
// Cancel do to the spellchecker and the result.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QHelpEvent>
#include <QToolTip>
#include <QApplication>

#include "dialogs/SpellcheckDialog.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "language/AutocorrectOptions.h"
#include "language/Spellcheck.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Every test works with a real spellchecker, read from a small description file in a temporary
// directory, and a real form. Prepare loads the form with a word and its suggestions and can be
// called again on the same form for another round. A test then clicks buttons and reads the
// outcome from the form's Result and Replacement, from the spellchecker itself and from the
// messages caught by the presenter. The directory is declared first and the form last, so the form
// is destroyed before the manager, and the manager before its files.
class SpellcheckDialogTest : public dialogtest::DialogFixture {
 protected:
  SpellcheckDialogTest() {
    // Written before FindSpellcheckers looks in the directory. Language 1033 is the 0x409 asked
    // for below, and the zero counts mean that the tests start without a user dictionary.
    testsupport::WriteFile(dir.File("en.qrvs"),
                           "[General]\r\nLanguage=1033\r\n[Fixed Lexicons]\r\nCount=0\r\n[Editable Lexicons]\r\nCount=0\r\n");
    manager = std::make_unique<TSpellcheckManager>(dir.Path() + "/");
    manager->FindSpellcheckers();
    checker = manager->GetSpellchecker(0x409, true);
  }

  void Prepare(const std::vector<AnsiString>& suggestions, bool doubled = false, bool limited = false) {
    // Checked here because a constructor cannot use ASSERT macros.
    ASSERT_NE(checker, nullptr);
    // The first suggestion is passed as the replacement. An empty list has no front(), so it gives
    // an empty string instead.
    form.Prepare(*checker, doubled ? "the the" : "teh", suggestions, doubled, limited,
                 suggestions.empty() ? AnsiString() : suggestions.front());
    form.show();
  }

  testsupport::TempDir dir;
  std::unique_ptr<TSpellcheckManager> manager;
  // Points to the spellchecker obtained from manager and is not freed here.
  TSpellchecker* checker = nullptr;
  TSpellcheckForm form{nullptr};
};

TEST_F(SpellcheckDialogTest, ShowsTheWordTheReplacementAndTheSuggestions) {
  Prepare({"the", "ten", "tech"});
  EXPECT_TRUE(form.windowTitle().startsWith("Spellcheck - "));
  EXPECT_EQ(form.MisspeltWordLbl->text(), "&Missing from the dictionary:");
  EXPECT_EQ(form.MisspeltWordEdt->text(), "teh");
  EXPECT_TRUE(form.MisspeltWordEdt->isReadOnly());
  EXPECT_EQ(form.RplcWithEdt->text(), "the");
  ASSERT_EQ(form.SuggestLstBx->count(), 3);
  EXPECT_EQ(form.SuggestLstBx->currentRow(), 0);
  EXPECT_EQ(form.ChangeBtn->toolTip(), "Replace current document occurence of \"teh\" with \"the\"");
  EXPECT_EQ(form.AddToLexBtn->toolTip(), "") << "no user dictionary to add to";
  EXPECT_FALSE(form.LexCmbBx->isEnabled());

  // A click on a suggestion makes it the replacement; the hints follow.
  QListWidgetItem* ten = form.SuggestLstBx->item(1);
  // Item views take mouse events on their viewport, and visualItemRect is in the viewport's
  // coordinates.
  QTest::mouseClick(form.SuggestLstBx->viewport(), Qt::LeftButton, {},
                    form.SuggestLstBx->visualItemRect(ten).center());
  EXPECT_EQ(form.RplcWithEdt->text(), "ten");
  EXPECT_EQ(form.ChangeAllBtn->toolTip(), "Replace all document occurences of \"teh\" with \"ten\"");

  Prepare({});
  // The single row is a placeholder, and the list is disabled so that it cannot be clicked into
  // the replacement.
  ASSERT_EQ(form.SuggestLstBx->count(), 1);
  EXPECT_EQ(form.SuggestLstBx->item(0)->text(), "(no suggestions)");
  EXPECT_FALSE(form.SuggestLstBx->isEnabled());

  Prepare({"the"}, true);
  EXPECT_EQ(form.MisspeltWordLbl->text(), "&Doubled words:");
  EXPECT_EQ(form.MisspeltWordEdt->text(), "the the");
}

TEST_F(SpellcheckDialogTest, WordsAreShownAndReadInTheCodePageOfTheLanguage) {
  testsupport::WriteFile(dir.File("ru.qrvs"),
                         "[General]\r\nLanguage=1049\r\n[Fixed Lexicons]\r\nCount=0\r\n[Editable Lexicons]\r\nCount=0\r\n");
  // A manager of its own, because the fixture's one searched the directory before this file was
  // there. Language 1049 is 0x419.
  TSpellcheckManager russian(dir.Path() + "/");
  russian.FindSpellcheckers();
  TSpellchecker* ru = russian.GetSpellchecker(0x419, true);
  ASSERT_NE(ru, nullptr);
  // The words are Windows-1251 bytes, one for each letter: byte EC must appear in the edit as
  // U+043C. Replacement goes the other way, from the edit's Unicode back to bytes.
  form.Prepare(*ru, "\xEC\xE8\xF0\xE0", {"\xEC\xE8\xF0", "\xEC\xE8\xF0\xFB"}, false, false, "\xEC\xE8\xF0");
  EXPECT_EQ(form.MisspeltWordEdt->text(), QString::fromUtf8("\u043C\u0438\u0440\u0430"));
  EXPECT_EQ(form.RplcWithEdt->text(), QString::fromUtf8("\u043C\u0438\u0440"));
  ASSERT_EQ(form.SuggestLstBx->count(), 2);
  EXPECT_EQ(form.SuggestLstBx->item(1)->text(), QString::fromUtf8("\u043C\u0438\u0440\u044B"));
  EXPECT_EQ(form.ChangeBtn->toolTip(),
            QString::fromUtf8("Replace current document occurence of \"\u043C\u0438\u0440\u0430\" with \"\u043C\u0438\u0440\""));
  // A typed replacement comes back as the language's bytes.
  form.RplcWithEdt->setText(QString::fromUtf8("\u043C\u0438\u0440\u0443"));
  EXPECT_EQ(form.Replacement(), "\xEC\xE8\xF0\xF3");
  form.hide();
}

TEST_F(SpellcheckDialogTest, HintsComeSlowerWhileTheDialogIsOpen) {
  // With false the full wait is 1500, so 1000 already passed leaves 500, and 2000 leaves 0 rather
  // than a negative number. With true the wait is shorter: 100 passed leaves 50.
  EXPECT_EQ(TSlowHints::DelayLeft(false, 0), 1500);
  EXPECT_EQ(TSlowHints::DelayLeft(false, 1000), 500);
  EXPECT_EQ(TSlowHints::DelayLeft(false, 2000), 0);
  EXPECT_EQ(TSlowHints::DelayLeft(true, 100), 50);
  EXPECT_EQ(TSlowHints::HidePause, 10000);
  Prepare({"the"});
  // A hint asked for at once waits; without the timings it is Qt's own again.
  QHelpEvent early(QEvent::ToolTip, QPoint(2, 2), form.ChangeBtn->mapToGlobal(QPoint(2, 2)));
  {
    // The slower timing lasts as long as this object. The inner block ends it before the second
    // event is sent.
    TSlowHints hints(&form);
    QApplication::sendEvent(form.ChangeBtn, &early);
    EXPECT_FALSE(QToolTip::isVisible());
  }
  QHelpEvent later(QEvent::ToolTip, QPoint(2, 2), form.ChangeBtn->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(form.ChangeBtn, &later);
  EXPECT_TRUE(QToolTip::isVisible());
  // The tooltip belongs to the whole application, so it is hidden here and not left showing for
  // the next test.
  QToolTip::hideText();
}

TEST_F(SpellcheckDialogTest, ButtonsGiveTheirResults) {
  Prepare({"the"});
  form.RplcWithEdt->setText("tea");
  form.ChangeBtn->click();
  EXPECT_EQ(form.Result(), SpellDlgChange);
  // The only suggestion was "the", so this shows that the edit's text is returned and not the
  // suggestion.
  EXPECT_EQ(form.Replacement(), "tea") << "what the user typed";

  Prepare({"the"});
  form.IgnoreBtn->click();
  EXPECT_EQ(form.Result(), SpellDlgIgnore);

  Prepare({"the"});
  form.CancelBtn->click();
  EXPECT_EQ(form.Result(), SpellDlgCancel);

  Prepare({"the"}, false, true);
  EXPECT_FALSE(form.IgnoreBtn->isEnabled()) << "a run limited to the word at the caret";
}

TEST_F(SpellcheckDialogTest, ChangeAllAndIgnoreAllReachTheSpellchecker) {
  Prepare({"the"});
  form.ChangeAllBtn->click();
  EXPECT_EQ(form.Result(), SpellDlgChange);
  std::vector<AnsiString> suggestions;
  // Change All is remembered by the spellchecker: the next check of the word returns
  // SpellChangeAll, with the chosen replacement as its one suggestion.
  EXPECT_EQ(checker->CheckWord("teh", 0x409, true, &suggestions), SpellChangeAll);
  ASSERT_EQ(suggestions.size(), 1u);
  EXPECT_EQ(suggestions[0], "the");

  // With the AutoCorrect option the pair also joins AutoCorrect.
  TAutocorrectManager autocorrect;
  // Puts autocorrect in the slot before the clicks that may add a pair. It is declared after
  // autocorrect, so the slot is released first.
  platform::TScopedService<ISpacingOptionsSource> source(SpacingOptionsSlot, autocorrect);
  Options()->Autocorrect.SplChkrAdds = false;
  form.Prepare(*checker, "wrods", {"words"}, false, false, "words");
  form.ChangeAllBtn->click();
  // A negative index means that the pair was not found. The second round uses another word, so its
  // pair can only come from the click made with the option on.
  EXPECT_LT(autocorrect.GetLangOptions(0x409).FindPair("wrods"), 0);
  Options()->Autocorrect.SplChkrAdds = true;
  form.Prepare(*checker, "tihs", {"this"}, false, false, "this");
  form.ChangeAllBtn->click();
  EXPECT_GE(autocorrect.GetLangOptions(0x409).FindPair("tihs"), 0);

  form.Prepare(*checker, "qwzxv", {}, false, false, "");
  // Shows that the word is unknown beforehand, so that SpellCorrect after the click is the work of
  // Ignore All.
  EXPECT_EQ(checker->CheckWord("qwzxv", 0x409, true, nullptr), SpellMisspelt);
  form.IgnoreAllBtn->click();
  EXPECT_EQ(form.Result(), SpellDlgIgnore);
  EXPECT_EQ(checker->CheckWord("qwzxv", 0x409, true, nullptr), SpellCorrect);
}

TEST_F(SpellcheckDialogTest, AddingOffersANewUserDictionaryFirst) {
  form.Prepare(*checker, "Quorvellish", {}, false, false, "");
  // Set before the click, because the presenter answers the question while the click is still
  // being handled.
  presenter.Answer = mrNo;
  form.AddToLexBtn->click();
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0].rfind("No custom dictionary is currently available for this language (", 0), 0u);
  EXPECT_TRUE(checker->EditableLexiconNames.empty()) << "No creates nothing";
  // Cancel is also the result as long as no button has ended the dialog.
  EXPECT_EQ(form.Result(), SpellDlgCancel) << "the dialog stays open";

  presenter.Answer = mrYes;
  // The same form is used without another Prepare: after No, the word is still there to be added.
  form.AddToLexBtn->click();
  ASSERT_EQ(checker->EditableLexiconNames.size(), 1u);
  EXPECT_EQ(checker->EditableLexiconNames[0].Path, dir.Path() + "/My Dictionary 1.tlx");
  EXPECT_EQ(form.LexCmbBx->currentText(), "My Dictionary 1");
  EXPECT_TRUE(form.LexCmbBx->isEnabled());
  // An added word stays as it is in the document, so the result is the same as for Ignore.
  EXPECT_EQ(form.Result(), SpellDlgIgnore);
  EXPECT_EQ(checker->CheckWord("Quorvellish", 0x409, true, nullptr), SpellCorrect);
}

TEST_F(SpellcheckDialogTest, AddingAnEmptyReplacementAsksForOne) {
  form.Prepare(*checker, "qwzxv", {}, false, false, "");
  form.AddReplacementToLexBtn->click();
  // The single message is the request for a word. No new dictionary is offered, although this
  // language has none, so the empty replacement is caught first.
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0], "Please specify the word you want added to the dictionary.");
  EXPECT_EQ(form.Result(), SpellDlgCancel) << "the dialog stays open";
}

}  // namespace
