// "Spellcheckers & Dictionaries" on real widgets: the spellcheckers by language and the selected
// one's dictionaries, a damaged dictionary refused with the file dialog offered again, a new
// user dictionary (a name outside the folder or with control characters refused), removing,
// and Uninstall undone by Cancel.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QListWidget>
#include <QPushButton>

#include "dialogs/SpellcheckersDialog.h"
#include "foundation/MessageBox.h"
#include "language/Spellcheck.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/TestSupport.h"

namespace {

// Drives the spellchecker dialog against a real manager whose files lie in a temporary folder. The
// fixture writes an English and a German description and one user dictionary before the manager
// looks for them, so each test starts from the same two spellcheckers. The tests put lambdas in
// place of the form's file choosers, click the real buttons, and compare the list boxes, the
// recorded messages and the files on disk.
bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// An empty name gives Count=0 and no Lexicon1 line; "mine.tlx" gives Count=1 and
// Lexicon1=mine.tlx. The fixed section is always empty, so the main dictionary list starts with no
// rows.
std::string Description(int language, const std::string& editable) {
  return "[General]\r\nLanguage=" + std::to_string(language) +
         "\r\n[Fixed Lexicons]\r\nCount=0\r\n[Editable Lexicons]\r\nCount=" + (editable.empty() ? "0" : "1") +
         "\r\n" + (editable.empty() ? "" : "Lexicon1=" + editable + "\r\n");
}

class SpellcheckersDialogTest : public dialogtest::DialogFixture {
 protected:
  SpellcheckersDialogTest() {
    testsupport::WriteFile(dir.File("en.qrvs"), Description(1033, "mine.tlx"));
    testsupport::WriteFile(dir.File("de.qrvs"), Description(1031, ""));
    testsupport::WriteFile(dir.File("mine.tlx"), "quorvellish\r\n");
    manager = std::make_unique<TSpellcheckManager>(dir.Path() + "/");
    manager->FindSpellcheckers();
  }
  // The row of the English spellchecker.
  int English(TSpellcheckEditForm& form) {
    // Matched by the start of the row's text, so the tests do not depend on the order in which the
    // two spellcheckers are listed.
    for (int i = 0; i < form.SystemLstBx->count(); ++i)
      if (form.SystemLstBx->item(i)->text().startsWith("English")) return i;
    return -1;
  }
  static std::vector<std::string> Items(QListWidget* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
    return out;
  }

  testsupport::TempDir dir;
  // Declared after dir, so it is destroyed first, while the folder object still exists.
  std::unique_ptr<TSpellcheckManager> manager;
};

TEST_F(SpellcheckersDialogTest, ListsTheSpellcheckersAndTheirDictionaries) {
  TSpellcheckEditForm form(nullptr, *manager);
  EXPECT_EQ(form.windowTitle(), "Spellcheckers & Dictionaries");
  ASSERT_EQ(form.SystemLstBx->count(), 2);
  ASSERT_GE(English(form), 0);
  form.SystemLstBx->setCurrentRow(English(form));
  EXPECT_EQ(Items(form.UsrLexLstBx), std::vector<std::string>{"mine.tlx"});
  EXPECT_EQ(form.MainLexLstBx->count(), 0);
  // The remove buttons follow the lists: no main dictionary leaves the first disabled, one user
  // dictionary enables the second.
  EXPECT_FALSE(form.RmvMainLexBtn->isEnabled());
  EXPECT_TRUE(form.RmvUsrLexBtn->isEnabled());
  EXPECT_TRUE(form.AddMainLexBtn->isEnabled());
  form.RmvUsrLexBtn->click();
  EXPECT_EQ(form.UsrLexLstBx->count(), 0);
}

TEST_F(SpellcheckersDialogTest, ADamagedDictionaryIsRefusedAndTheChoiceOfferedAgain) {
  testsupport::WriteFile(dir.File("bad.zlx"), std::string(80, 'x'));
  TSpellcheckEditForm form(nullptr, *manager);
  form.SystemLstBx->setCurrentRow(English(form));
  int asked = 0;
  form.ChooseDictionary = [&](bool main) -> AnsiString {
    EXPECT_TRUE(main);
    // The first call offers the damaged file and the second returns an empty name, which ends the
    // asking. Two calls from one click therefore prove that the choice came back after the
    // refusal.
    return ++asked == 1 ? dir.File("bad.zlx") : "";
  };
  form.AddMainLexBtn->click();
  EXPECT_EQ(asked, 2);
  ASSERT_EQ(presenter.Texts.size(), 1u);
  // rfind with position 0 can match only at the start, so a result of 0 means "begins with".
  EXPECT_EQ(presenter.Texts[0].rfind("The dictionary \"bad.zlx\" is damaged", 0), 0u) << presenter.Texts[0];
  EXPECT_EQ(form.MainLexLstBx->count(), 0) << "nothing installed";
  EXPECT_EQ(Items(form.UsrLexLstBx), std::vector<std::string>{"mine.tlx"}) << "nothing lost";
}

TEST_F(SpellcheckersDialogTest, NewUserDictionaryNamesAreChecked) {
  testsupport::TempDir elsewhere;
  TSpellcheckEditForm form(nullptr, *manager);
  form.SystemLstBx->setCurrentRow(English(form));
  std::vector<AnsiString> answers = {elsewhere.File("out.tlx"), dir.File("bell\a.tlx"), dir.File("Work.tlx")};
  std::size_t next = 0;
  form.ChooseNewDictionary = [&]() -> AnsiString { return next < answers.size() ? answers[next++] : ""; };
  // One click uses up all three answers, because each refused name makes the form ask again. Two
  // messages for three answers show that Work.tlx passed without one.
  form.NewUsrLexBtn->click();
  ASSERT_EQ(presenter.Texts.size(), 2u);
  EXPECT_EQ(presenter.Texts[0].rfind("Spellchecker files should be stored under this folder:", 0), 0u);
  EXPECT_NE(presenter.Texts[1].find("cannot be the name of a dictionary file"), AnsiString::npos);
  EXPECT_EQ(Items(form.UsrLexLstBx), (std::vector<std::string>{"mine.tlx", "Work.tlx"}));
  EXPECT_TRUE(Exists(dir.File("Work.tlx")));
  EXPECT_FALSE(Exists(elsewhere.File("out.tlx")));
}

TEST_F(SpellcheckersDialogTest, UninstallThenCancelPutsTheSpellcheckerBack) {
  presenter.Answer = mrYes;
  // Set up before the dialog is executed, since that call does not return until the dialog is
  // closed.
  testsupport::WhenModalShown<TSpellcheckEditForm>([this](TSpellcheckEditForm& form) {
    form.SystemLstBx->setCurrentRow(English(form));
    form.UninstallBtn->click();
    EXPECT_EQ(form.SystemLstBx->count(), 1);
    // The files are gone while the dialog is still open, so the cancel below has to bring back
    // both the description and its user dictionary.
    EXPECT_FALSE(Exists(dir.File("en.qrvs")));
    EXPECT_FALSE(Exists(dir.File("mine.tlx")));
    form.reject();
  });
  EXPECT_FALSE(ExecuteSpellcheckEditDialog(nullptr, *manager));
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0].rfind("Are you sure that you want to remove the English", 0), 0u) << presenter.Texts[0];
  EXPECT_TRUE(Exists(dir.File("en.qrvs")));
  EXPECT_TRUE(Exists(dir.File("mine.tlx")));
  EXPECT_EQ(manager->Spellcheckers.size(), 2u);
}

}  // namespace
