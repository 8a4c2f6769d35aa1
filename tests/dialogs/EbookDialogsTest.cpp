// The Save As eBook dialog and its two small dialogs as a person uses them: the title and date
// checks keep the dialog open, the margins dialog refuses a bad number and stores what it
// takes with a point, the font choice shows the exceptions button, the exceptions dialog keeps
// its ticks in one setting, and the preview writes the book and opens it, or says that no
// reader was found.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "dialogs/EbookDialogs.h"
#include "foundation/Options.h"
#include "foundation/Unicode.h"
#include "foundation/ui/DlgButtons.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/support/ModalDialogs.h"

namespace {

class EbookDialogsTest : public dialogtest::DialogFixture {
 protected:
  // Clicks OK and tells whether the dialog accepted.
  static bool ClickOk(TStdDlgForm& form) {
    form.Buttons()->Buttons[0]->Click();
    return form.result() == mrOk;
  }
};

TEST_F(EbookDialogsTest, TitleAndDateAreChecked) {
  struct {
    const char* Title;
    const char* Date;
    bool Accepted;
    const char* Message;
  } cases[] = {
      {"", "", false, "Please specify book title."},
      {"Book", "2002", true, nullptr},
      {"Book", "2012-07-31", true, nullptr},
      {"Book", "2002-13", false, "Publication date must be in the form YYYY, YYYY-MM, or YYYY-MM-DD."},
      {"Book", "31-07-2012", false, "Publication date must be in the form YYYY, YYYY-MM, or YYYY-MM-DD."},
  };
  for (const auto& c : cases) {
    presenter.Texts.clear();
    TEbookForm form(nullptr);
    EXPECT_EQ(form.windowTitle(), "Save As eBook");
    EXPECT_EQ(form.Buttons()->Buttons[0]->text(), "Save");
    form.TitleEdt->setText(QString::fromUtf8(c.Title));
    form.DateEdt->setText(QString::fromUtf8(c.Date));
    form.show();
    EXPECT_EQ(ClickOk(form), c.Accepted) << c.Title << " " << c.Date;
    if (c.Message != nullptr) {
      ASSERT_EQ(presenter.Texts.size(), 1u);
      EXPECT_EQ(presenter.Texts[0], c.Message);
    } else {
      EXPECT_TRUE(presenter.Texts.empty());
      // The date goes to the book as typed.
      EXPECT_EQ(WideToUtf8(form.GetEbookOptions()[9]), c.Date);
    }
  }
}

TEST_F(EbookDialogsTest, FieldsInTheirOrder) {
  TEbookForm form(nullptr);
  TEbookFields fields;
  for (std::size_t i = 0; i < fields.size(); ++i) fields[i] = AnsiToWide("f" + std::to_string(i));
  form.SetFields(fields);
  EXPECT_EQ(form.PriceEdt->text(), "f8");
  EXPECT_EQ(form.IdEdt->toolTip(), "A unique identifier for the book, such as an ISBN");
  EXPECT_EQ(form.GetEbookOptions(), fields);
}

TEST_F(EbookDialogsTest, MarginsAndFontChoices) {
  Options()->LoadSave.EbookSaveMarg = false;
  Options()->LoadSave.EbookFntSave = 1;
  TEbookForm form(nullptr);
  form.show();
  EXPECT_FALSE(form.MargSetupBtn->isEnabled());
  EXPECT_FALSE(form.EmbedExBtn->isVisible());
  QTest::mouseClick(form.MargChkBx, Qt::LeftButton);
  EXPECT_TRUE(Options()->LoadSave.EbookSaveMarg);
  EXPECT_TRUE(form.MargSetupBtn->isEnabled());
  form.FntCmbBx->setCurrentIndex(2);
  form.FntCmbBxClick();
  EXPECT_EQ(Options()->LoadSave.EbookFntSave, 2);
  EXPECT_TRUE(form.EmbedExBtn->isVisible());
}

TEST_F(EbookDialogsTest, PageMarginsRefuseBadNumbersAndKeepPoints) {
  Options()->LoadSave.EbookMargL = "0.5";
  Options()->LoadSave.EbookMargUnit = 2;
  TEbookPgMargForm form(nullptr);
  EXPECT_EQ(form.windowTitle(), "Page margins");
  EXPECT_EQ(form.UnitCmbBx->count(), 6);
  EXPECT_EQ(form.UnitCmbBx->currentText(), "cm");
  form.show();
  form.LeftEdt->setText("-1");
  presenter.Texts.clear();
  EXPECT_FALSE(ClickOk(form));
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0], "The specified number is invalid.");
  EXPECT_EQ(Options()->LoadSave.EbookMargL, "0.5");
  form.LeftEdt->setText("1,25");
  form.UnitCmbBx->setCurrentIndex(1);
  EXPECT_TRUE(ClickOk(form));
  EXPECT_EQ(Options()->LoadSave.EbookMargL, "1.25");
  EXPECT_EQ(Options()->LoadSave.EbookMargUnit, 1);
}

TEST_F(EbookDialogsTest, EmbeddingExceptionsInOneSetting) {
  Options()->LoadSave.EbookFntEmbedEx = "Zzz Missing Face";
  TEbookEmbedForm form(nullptr);
  EXPECT_EQ(form.windowTitle(), "Font Embedding Exceptions");
  // The exception that is not installed is listed, ticked.
  const auto found = form.LstBx->findItems("Zzz Missing Face", Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found[0]->checkState(), Qt::Checked);
  ASSERT_GE(form.LstBx->count(), 2);
  QListWidgetItem* other = form.LstBx->item(0) == found[0] ? form.LstBx->item(1) : form.LstBx->item(0);
  other->setCheckState(Qt::Checked);
  form.show();
  EXPECT_TRUE(ClickOk(form));
  const AnsiString stored = Options()->LoadSave.EbookFntEmbedEx;
  EXPECT_NE(stored.find("||"), AnsiString::npos) << stored;
  EXPECT_NE(stored.find("Zzz Missing Face"), AnsiString::npos);
  EXPECT_EQ(stored.find('\n'), AnsiString::npos);
}

TEST_F(EbookDialogsTest, PreviewWritesAndOpensOrSaysSo) {
  TEbookForm form(nullptr);
  form.TitleEdt->setText("Book");
  AnsiString written, opened;
  form.WriteBook = [&](const TEbookFields& f, const AnsiString& file) {
    EXPECT_EQ(WideToUtf8(f[0]), "Book");
    written = file;
    return true;
  };
  form.OpenFile = [&](const AnsiString& file) {
    opened = file;
    return true;
  };
  presenter.Texts.clear();
  form.PreviewBtnClick();
  EXPECT_FALSE(written.empty());
  EXPECT_EQ(written.substr(written.size() - 5), ".epub");
  EXPECT_EQ(opened, written);
  EXPECT_TRUE(presenter.Texts.empty());
  form.OpenFile = [](const AnsiString&) { return false; };
  form.PreviewBtnClick();
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0],
            "Sorry, but Quorvell cannot detect an EPUB reader in your system, or there are problems with running it.");
}

}  // namespace
