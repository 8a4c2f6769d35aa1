// The Footnote & Endnote dialog on real widgets: the numbering rules of each kind, the start
// number in the chosen number style and its range, the custom mark (typed or a symbol) and the
// options-only form.
#include <QTest>

#include <gtest/gtest.h>

#include "dialogs/FontDialog.h"
#include "dialogs/FontPreview.h"
#include "dialogs/FootnoteDialog.h"
#include "document/ApplyTo.h"
#include "foundation/Options.h"
#include "tests/dialogs/DialogsTestSupport.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/support/ModalDialogs.h"

namespace {

class FootnoteDialogTest : public dialogstest::DialogFixture {
 protected:
  std::unique_ptr<TDoc> doc = editingtest::NewDoc({"one two three"});
  TNoteOptions foot = DefaultFootnoteOptions();
  TNoteOptions end = DefaultEndnoteOptions();
  TInsertNote_Options insert;
};

std::vector<QString> Items(QComboBox* box) {
  std::vector<QString> out;
  for (int i = 0; i < box->count(); ++i) out.push_back(box->itemText(i));
  return out;
}

TEST_F(FootnoteDialogTest, EachKindHasItsOwnNumbering) {
  foot.Restart = nrEachPage;
  TFootnoteFrm form(nullptr, doc.get(), foot, end, false, insert);
  form.show();
  EXPECT_EQ(form.windowTitle(), "Footnote & Endnote");
  EXPECT_TRUE(form.FootRadBtn->isChecked());
  EXPECT_EQ(Items(form.NumberingCmbBx), (std::vector<QString>{"Continuous", "Restart each section", "Restart each page"}));
  EXPECT_EQ(form.NumberingCmbBx->currentText(), "Restart each page");
  EXPECT_TRUE(form.FootLocatCmbBx->isEnabled());
  EXPECT_FALSE(form.EndLocatCmbBx->isEnabled());
  EXPECT_EQ(form.NumFmtCmbBx->itemText(0), "1, 2, 3, 4, 5, 6, 7...");
  EXPECT_FALSE(form.ConvertBtn->isEnabled());  // no notes yet

  QTest::mouseClick(form.EndRadBtn, Qt::LeftButton);
  EXPECT_EQ(form.Kind, 2);
  EXPECT_EQ(Items(form.NumberingCmbBx), (std::vector<QString>{"Continuous", "Restart each section"}));
  EXPECT_FALSE(form.FootLocatCmbBx->isEnabled());
  EXPECT_EQ(form.EndLocatCmbBx->currentText(), "End of document");
  // Endnotes number in lower-case roman: the start shows in it.
  EXPECT_EQ(form.StartAtUpDnEdt->text(), "i");
  QTest::mouseClick(form.FootRadBtn, Qt::LeftButton);
  EXPECT_EQ(form.NumberingCmbBx->currentText(), "Restart each page");

  // The note symbols show the start as a symbol.
  form.NumFmtCmbBx->setCurrentIndex(form.NumFmtCmbBx->findData(nnNoteSymbols));
  emit form.NumFmtCmbBx->activated(form.NumFmtCmbBx->currentIndex());
  EXPECT_EQ(form.Footnotes.NumberFormat, nnNoteSymbols);
  EXPECT_EQ(form.StartAtUpDnEdt->text(), "*");
}

// Start numbers outside 1..16383 keep the dialog open with the edit's message.
TEST_F(FootnoteDialogTest, AStartOutsideTheRangeKeepsTheDialogOpen) {
  for (const char* typed : {"0", "16384"}) {
    TFootnoteFrm form(nullptr, doc.get(), foot, end, false, insert);
    form.show();
    form.StartAtUpDnEdt->clear();
    QTest::keyClicks(form.StartAtUpDnEdt, typed);
    const std::size_t shown = presenter.Texts.size();
    QTest::mouseClick(form.InsertBtn, Qt::LeftButton);
    EXPECT_TRUE(form.isVisible()) << typed;
    ASSERT_EQ(presenter.Texts.size(), shown + 1) << typed;
    EXPECT_EQ(presenter.Texts.back(), "The number must be between 1 and 16383.") << typed;
    EXPECT_EQ(form.Result, fnCancel);
  }
}

TEST_F(FootnoteDialogTest, ACustomMarkIsTypedOrASymbol) {
  TFootnoteFrm form(nullptr, doc.get(), foot, end, false, insert);
  form.show();
  EXPECT_EQ(form.CustomMarkEdtW->maxLength(), 10);
  QTest::keyClicks(form.CustomMarkEdtW, "abcdefghijk");
  EXPECT_EQ(form.CustomMarkEdtW->text(), "abcdefghij");
  AnsiString offeredFont;
  form.ChooseSymbol = [&](AnsiString& font, std::int32_t& character) {
    offeredFont = font;
    font = "Symbol";
    character = 0xF0A7;
    return true;
  };
  QTest::mouseClick(form.SymbBtn, Qt::LeftButton);
  EXPECT_EQ(offeredFont, "Wingdings");  // the remembered font
  EXPECT_EQ(Options()->Internal.Ftn_CustomMarkFont, "Symbol");
  EXPECT_EQ(Options()->Internal.Ftn_CustMarkSymb, 0xF0A7);
  EXPECT_TRUE(form.CustomMarkIsSymbol);
  QTest::mouseClick(form.InsertBtn, Qt::LeftButton);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.Result, fnInsert);
  EXPECT_EQ(form.Insert.CustomMark, u"\uF0A7");
  EXPECT_EQ(form.Insert.SymbolFont, "Symbol");
  EXPECT_NE(form.Insert.MarkLanguage, 0);
  EXPECT_NE(form.ApplyTo, 255);

  // Typing again makes it a plain text mark.
  TFootnoteFrm typed(nullptr, doc.get(), foot, end, false, insert);
  typed.show();
  QTest::keyClicks(typed.CustomMarkEdtW, "#");
  QTest::mouseClick(typed.ApplyBtn, Qt::LeftButton);
  EXPECT_EQ(typed.Result, fnApply);
  EXPECT_EQ(typed.Insert.CustomMark, u"#");
  EXPECT_TRUE(typed.Insert.SymbolFont.empty());
}

// The Sections panel's form: "OK" only, no custom mark or apply-to, and the mark stays as given.
TEST_F(FootnoteDialogTest, TheOptionsOnlyFormNeverTouchesTheCustomMark) {
  insert.CustomMark = u"$";
  TFootnoteFrm form(nullptr, doc.get(), foot, end, true, insert);
  form.show();
  EXPECT_FALSE(form.InsertBtn->isVisible());
  EXPECT_FALSE(form.ConvertBtn->isVisible());
  EXPECT_FALSE(form.CustomMarkEdtW->isVisible());
  EXPECT_FALSE(form.ApplyCmbBx->isVisible());
  EXPECT_EQ(form.ApplyBtn->text(), "OK");
  form.StartAtUpDnEdt->clear();
  QTest::keyClicks(form.StartAtUpDnEdt, "5");
  QTest::mouseClick(form.ApplyBtn, Qt::LeftButton);
  EXPECT_EQ(form.Result, fnApply);
  EXPECT_EQ(form.Footnotes.StartAt, 5);
  EXPECT_EQ(form.Insert.CustomMark, u"$");
  EXPECT_EQ(form.ApplyTo, 255);
}

// The Font dialog of the marks previews the mark: the start number in its style, or the typed
// custom mark; the sample goes afterwards.
TEST_F(FootnoteDialogTest, TheMarkFontPreviewShowsTheMark) {
  end.NumberFormat = nnLowerRoman;
  end.StartAt = 4;
  insert.Kind = 2;
  TFootnoteFrm form(nullptr, doc.get(), foot, end, false, insert);
  form.show();
  AnsiString sample;
  auto cancel = [&](TFontFormatForm& font) {
    sample = FontPreviewSample();
    font.reject();
  };
  testsupport::WhenModalShown<TFontFormatForm>(cancel);
  QTest::mouseClick(form.FntBtn, Qt::LeftButton);
  EXPECT_EQ(sample, "iv");
  EXPECT_TRUE(FontPreviewSample().empty());
  QTest::keyClicks(form.CustomMarkEdtW, "**");
  testsupport::WhenModalShown<TFontFormatForm>(cancel);
  QTest::mouseClick(form.FntBtn, Qt::LeftButton);
  EXPECT_EQ(sample, "**");
}

// A double click on a kind chooses it and inserts; in the options-only form it only chooses.
TEST_F(FootnoteDialogTest, ADoubleClickOnTheKindInserts) {
  TFootnoteFrm form(nullptr, doc.get(), foot, end, false, insert);
  form.show();
  QTest::mouseDClick(form.EndRadBtn, Qt::LeftButton);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.Result, fnInsert);
  EXPECT_EQ(form.Insert.Kind, 2);

  TFootnoteFrm options(nullptr, doc.get(), foot, end, true, insert);
  options.show();
  QTest::mouseDClick(options.EndRadBtn, Qt::LeftButton);
  EXPECT_TRUE(options.isVisible());
  EXPECT_EQ(options.Kind, 2);
  EXPECT_EQ(options.Result, fnCancel);
}

}  // namespace
