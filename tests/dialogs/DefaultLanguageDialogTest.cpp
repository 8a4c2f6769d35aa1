// The Default Language dialog on a document: its list, setting and clearing the document's
// language as one undo step, and the recently used languages.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>

#include "dialogs/DefaultLanguageDialog.h"
#include "document/Document.h"
#include "foundation/Languages.h"
#include "foundation/ui/DlgButtons.h"
#include "tests/dialogs/DialogTestSupport.h"

namespace {

// Each test gets a new document and a known history of recent languages, 0x0407 before 0x040C; the
// order matters, since the list boxes show them in it.
class DefaultLanguageDialogTest : public dialogtest::DialogFixture {
 protected:
  DefaultLanguageDialogTest() {
    doc.InitAsNewDocument();
    GetLangManager().History = {0x0407, 0x040C};
  }
  TDoc doc{true};
};

TEST_F(DefaultLanguageDialogTest, ListsTheRecentLanguagesFirstThenNoneThenAll) {
  // This language isn't in the history, so the box has to find it among the full list that follows
  // the "none" entry.
  doc.DefaultLanguage = 0x0410;
  TDefLangForm form(nullptr, doc);
  EXPECT_TRUE(form.DefLangChkBx->isChecked());
  EXPECT_TRUE(form.LangCmbBx->isEnabled());
  EXPECT_EQ(form.LangCmbBx->itemData(0).toInt(), 0x0407);
  EXPECT_EQ(form.LangCmbBx->itemData(1).toInt(), 0x040C);
  EXPECT_EQ(form.LangCmbBx->itemData(2).toInt(), NeutralLanguage);
  EXPECT_EQ(form.LangCmbBx->itemText(2), QStringLiteral("<none>"));
  EXPECT_EQ(form.LangCmbBx->currentData().toInt(), 0x0410);
  form.DefLangChkBx->setChecked(false);
  EXPECT_FALSE(form.LangCmbBx->isEnabled());
}

TEST_F(DefaultLanguageDialogTest, OkSetsTheLanguageAndUncheckedClearsIt) {
  {
    TDefLangForm form(nullptr, doc);
    EXPECT_FALSE(form.DefLangChkBx->isChecked());
    form.DefLangChkBx->setChecked(true);
    // Found by language code, since the row depends on the history and on the order of the full
    // list.
    form.LangCmbBx->setCurrentIndex(form.LangCmbBx->findData(0x0410));
    // The form is never shown, so the OK button is passed straight to the click handler, which
    // stores the language in the document.
    form.DlgButtonsClick(form.Buttons()->Buttons[0]);
  }
  EXPECT_EQ(doc.DefaultLanguage, 0x0410);
  // Accepting a language puts it at the front of the recent ones.
  EXPECT_EQ(GetLangManager().History.front(), 0x0410);
  // A copy, not a reference: it must keep the state before the second dialog to show that clearing
  // the language leaves the history alone.
  const auto history = GetLangManager().History;
  {
    TDefLangForm form(nullptr, doc);
    form.DefLangChkBx->setChecked(false);
    form.DlgButtonsClick(form.Buttons()->Buttons[0]);
  }
  // Zero in the document means that it has no default language, the state in which the box opened
  // unchecked above.
  EXPECT_EQ(doc.DefaultLanguage, 0);
  EXPECT_EQ(GetLangManager().History, history);
}

TEST_F(DefaultLanguageDialogTest, LanguageChooserGivesTheChosenLanguage) {
  std::int32_t language = 0x040C;
  WhenModal([](QWidget* w) {
    auto* form = static_cast<TLanguageChooserForm*>(w);
    EXPECT_EQ(form->LangCmbBx->currentData().toInt(), 0x040C);
    // The chooser opens on the language passed in, the second recent one; row 0 is the first
    // recent one, so OK must return 0x0407 through the same variable.
    form->LangCmbBx->setCurrentIndex(0);
    form->Buttons()->Buttons[0]->Click();
  });
  EXPECT_TRUE(RunLanguageChooser(nullptr, "Language", 16000, language));
  EXPECT_EQ(language, 0x0407);
}

}  // namespace
