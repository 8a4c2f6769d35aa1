// The thesaurus window: meanings and their synonyms from the thesaurus service, a synonym
// chosen as the replacement without its note, Look Up on another word, Replace only when
// replacing is allowed, and damaged data closing the window with its message.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "dialogs/ThesaurusDialog.h"
#include "foundation/ui/DlgButtons.h"
#include "tests/dialogs/DialogTestSupport.h"

namespace {

// Feeds the thesaurus window from a fake service that knows two words and records each word it is
// asked for. The fixture keeps the fake in the service slot while a test runs, so the form and
// ShowThesaurus both read from it. A lookup that succeeds without meanings stands for an unknown
// word, while false with an error text stands for damaged data. Tests build the form directly, or
// queue a handler and let ShowThesaurus run it.
class TFakeThesaurus : public IThesaurusServices {
 public:
  bool Available() override { return true; }
  bool Lookup(const AnsiString& word, std::vector<TThesaurusMeaning>& meanings, AnsiString& error) override {
    looked.push_back(word);
    meanings.clear();
    if (damaged) {
      error = "damaged data";
      return false;
    }
    if (word == "happy") {
      // Both meanings carry the same "(adj)", so the window can tell them apart only by adding the
      // first synonym, as in "(adj) felicitous".
      meanings.push_back({"(adj)", {"blessed (similar term)", "glad (related term)"}});
      meanings.push_back({"(adj)", {"felicitous", "fortunate (similar term)"}});
    } else if (word == "glad") {
      meanings.push_back({"(adj)", {"happy"}});
    }
    return true;
  }
  std::vector<AnsiString> looked;
  bool damaged = false;
};

class ThesaurusDialogTest : public dialogtest::DialogFixture {
 protected:
  TFakeThesaurus thesaurus;
  // Declared after the fake and so destroyed before it, which keeps the slot from outliving the
  // object it points to.
  platform::TScopedService<IThesaurusServices> scope{ThesaurusServicesSlot, thesaurus};
};

TEST_F(ThesaurusDialogTest, MeaningsSynonymsAndTheReplacement) {
  TThesaurusForm form(nullptr, "happy", true);
  EXPECT_EQ(form.windowTitle(), "Thesaurus");
  ASSERT_EQ(form.MeaningsLstBx->count(), 2);
  EXPECT_EQ(form.MeaningsLstBx->item(1)->text(), "(adj) felicitous");
  ASSERT_EQ(form.SynonymsLstBx->count(), 2);
  EXPECT_EQ(form.SynonymsLstBx->item(0)->text(), "blessed (similar term)");
  EXPECT_EQ(form.ReplaceEdt->text(), "blessed");
  form.SynonymsLstBx->setCurrentRow(1);
  EXPECT_EQ(form.Replacement(), "glad");
  form.LookUpBtn->click();
  // The list shows "glad (related term)", but the word looked up must be without the note, as the
  // fake knows only "glad".
  EXPECT_EQ(thesaurus.looked.back(), "glad");
  EXPECT_EQ(form.LookedUpEdt->text(), "glad");
  EXPECT_EQ(form.SynonymsLstBx->item(0)->text(), "happy");
  EXPECT_TRUE(form.Buttons()->Buttons[0]->isEnabled());
}

TEST_F(ThesaurusDialogTest, ReplaceHandsBackTheChoiceOnlyWhenReplacingIsAllowed) {
  WhenModal([](QWidget* w) {
    auto* form = static_cast<TThesaurusForm*>(w);
    // Changing the meaning has to choose its first synonym as well, since "felicitous" is expected
    // and not the "blessed" of the first meaning.
    form->MeaningsLstBx->setCurrentRow(1);
    form->Buttons()->Buttons[0]->Click();
  });
  AnsiString replacement;
  ASSERT_TRUE(ShowThesaurus(nullptr, "happy", true, replacement));
  EXPECT_EQ(replacement, "felicitous");

  TThesaurusForm readOnly(nullptr, "", false);
  EXPECT_FALSE(readOnly.Buttons()->Buttons[0]->isEnabled());
  EXPECT_FALSE(readOnly.MeaningsLstBx->isEnabled());
}

TEST_F(ThesaurusDialogTest, DamagedDataShowsItsMessageAndOpensNoWindow) {
  // No handler is queued here, so a window that opened would leave the test waiting.
  thesaurus.damaged = true;
  AnsiString replacement;
  EXPECT_FALSE(ShowThesaurus(nullptr, "happy", true, replacement));
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0], "damaged data");
}

}  // namespace
